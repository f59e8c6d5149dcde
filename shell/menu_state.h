// Menu state: each submenu is brought up to date from the program's state when it is about to
// open, and File, Edit and Image also when an operation ends. The updaters work on the pop-up
// menu while it is shown, else on the main frame's menu bar.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace canvas {
struct CanvasRecord;
}

namespace shell {

// Runs the updater of the submenu about to open (none for other ids).
void RouteMenuInitialization(uint16_t submenuId);

void UpdateFileMenuItems();
void UpdateEditMenuItems();
void UpdateImageMenuItems();
void UpdateViewMenuItems();
void UpdateEffectCheckMarks();

// Once the active canvas's paints are done: when they left Actual Size disabled, the canvas's
// zoom and view items are enabled again and their check marks brought up to date.
void UpdateCanvasViewItems(canvas::CanvasRecord* canvas);
// Gives the canvas library its menu refreshes: the effect and View items after the last canvas
// closes, the canvas's view items, and the drawing options.
void InstallMenuState();

// 1 when a live effect of the main engine context is armed, or hold undo is on; Channel Mask
// does not count. ClearAllEffects (builtin_defaults.h) disarms them.
int AnyEffectArmed();

// MIA_DISABLED when a zoom factor would make the active canvas smaller than its frame allows,
// or, in mode 0, would make its frame larger than the workspace; else 0.
uint16_t GetZoomItemState(const platform::RECTL& workspace, float factor, int mode);

}  // namespace shell
