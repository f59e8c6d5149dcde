// The main window: the program's one top-level frame, whose client (class "MainClass") is the
// workspace, the parent of every canvas frame. Its procedure routes commands to the dispatcher
// and the help commands to the help instance, draws the owner-drawn colour items of the menus
// and turns a close of the frame into the Exit command. Beside it, the small window routines the
// rest of the program uses.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/win/win.h"

namespace shell {

constexpr const char* kMainClass = "MainClass";

// Commands the main window handles itself.
constexpr uint16_t kExitCommand = 232;
constexpr uint16_t kUsingHelpCommand = 823;
constexpr uint16_t kGeneralHelpCommand = 839;
constexpr uint16_t kHelpContentsCommand = 838;
constexpr platform::MRESULT kKeysHelpPanel = 9070;

// Owner-drawn menu items: the 200 drawing-palette entries and the current colour.
constexpr uint16_t kFirstPaletteItem = 235;
constexpr uint16_t kLastPaletteItem = 434;
constexpr uint16_t kCurrentColorItem = 217;

platform::MRESULT MainWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                      platform::MPARAM mp2);

// Places the workspace in the main frame's client area.
void LayoutMainWindow();

// The canvas of the workspace's topmost canvas frame, or null.
canvas::CanvasRecord* GetActiveCanvas();
// Sets the mouse pointer to system pointer n for n in {1, 2, 3, 5, 6, 7, 8, 9, 13}; any other n
// does nothing.
void SetSystemPointer(int32_t n);
// A bevel on the window's rectangle (window given) or on rect: top and left white when raised,
// dark grey when pressed, right and bottom the other colour; right and top edges one pel in.
void Draw3DFrame(platform::HWND window, platform::HPS ps, bool pressed, const platform::RECTL* rect);
// A black outline one pel inside rect, then a white outline on it.
void DrawEtchedBox(platform::HPS ps, const platform::RECTL& rect);

}  // namespace shell
