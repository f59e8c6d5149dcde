// The main window: the program's one top-level frame, whose client (class "MainClass") is the
// workspace, the parent of every canvas frame. Its procedure routes commands to the dispatcher
// and the help commands to the help instance, draws the owner-drawn colour items of the menus
// and turns a close of the frame into the Exit command.
#pragma once

#include <cstdint>

#include "platform/win/win.h"
#include "shell/window_services.h"

namespace shell {

constexpr const char* kMainClass = "MainClass";

// Commands the main window handles itself.
constexpr uint16_t kExitCommand = 232;
constexpr uint16_t kUsingHelpCommand = 823;
constexpr uint16_t kGeneralHelpCommand = 839;
constexpr uint16_t kHelpContentsCommand = 838;
constexpr platform::MRESULT kKeysHelpPanel = 9070;

platform::MRESULT MainWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                      platform::MPARAM mp2);

// Places the workspace in the main frame's client area.
void LayoutMainWindow();
// Puts the main frame over the whole desktop less its bottom row; flags are added to the move
// and size (start-up brings it to the top, shows and activates it).
void PlaceMainFrame(platform::HWND frame, uint32_t flags);

}  // namespace shell
