// The program's pop-up menu (menu resource 1), opened over the main client at the pointer.
#pragma once

#include "platform/types.h"

namespace canvas {

// Opens the pop-up menu where the pointer is (with the pop-up lock on, where it last opened);
// sounds the alarm instead while any window holds the pointer capture.
void ShowPopupMenuAtPointer();

// The pop-up menu window, 0 until it is first shown or loaded.
platform::HWND PopupMenuWindow();
// The pop-up menu window, loaded (owned by the main client) when there is none; 0 when it cannot be.
platform::HWND LoadPopupMenu();

}  // namespace canvas
