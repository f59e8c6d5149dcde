// The command dispatcher: every menu command, accelerator and pop-up choice reaches the main
// window as WM_COMMAND and is handed here. One flat decision over the command table: the
// plug-in range first, then one entry per id or id range, each naming a short handler.
#pragma once

#include <cstdint>
#include <span>

#include "canvas/canvas_record.h"
#include "platform/types.h"
#include "platform/win/messages.h"

namespace shell {

// One menu command as its handler sees it.
struct CommandCall {
    platform::HWND window = 0;  // the main window
    uint16_t id = 0;
    platform::MPARAM mp1 = 0;
    platform::MPARAM mp2 = 0;
    platform::HWND canvasClient = 0;         // the active canvas's client window, or 0
    canvas::CanvasRecord* canvas = nullptr;  // the active canvas, or null
};
using CommandHandler = void (*)(const CommandCall& call);

// Ids first to last run the handler. A command that acts on the active canvas does nothing
// while no canvas is active (the menu state disables it then).
struct CommandEntry {
    uint16_t first;
    uint16_t last;
    CommandHandler handler;
    bool needsCanvas;
};

constexpr uint16_t kFirstPluginCommand = 30000;
constexpr uint16_t kLastPluginCommand = 31000;

// Carries out the command of a WM_COMMAND message and answers 0; ids the table does not name
// get default window processing.
platform::MRESULT DispatchMenuCommand(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                      platform::MPARAM mp2);
// The table's entry for id, or null.
const CommandEntry* FindCommandEntry(std::span<const CommandEntry> table, uint16_t id);
// Runs the command through a table; false when the table has no entry for its id.
bool RunCommand(std::span<const CommandEntry> table, const CommandCall& call);
// Makes DispatchMenuCommand use another table (tests swap in recording fakes); returns the
// table used before.
std::span<const CommandEntry> SetCommandTable(std::span<const CommandEntry> table);

// The whole-canvas path of the geometric commands and image-effect plug-ins: selects the whole
// image, runs the command's dialog and hands the work to the canvas operation thread, in a new
// canvas when the size changes.
void TransformIntoNewCanvas(platform::HWND window, canvas::CanvasRecord* canvas, uint16_t commandId);

}  // namespace shell
