// Small window, device and menu routines shared by many dialogs and windows.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace shell {

// Moves and sizes window to the dialog item's position and size, on top.
void PlaceWindowOverItem(platform::HWND window, platform::HWND dialog, uint16_t itemId);
// A memory device context compatible with the display, or 0 in *dc when it cannot be opened.
void OpenDisplayMemoryDC(platform::HDC* dc);
// True when the workspace holds at least one canvas window.
bool IsAnyCanvasOpen(platform::HWND workspace);
// The answer to the menu's measure-item message: 15 for the palette swatches (235 to 434, right
// -5, top 15) and the current colour (217, right -5, top 25); 0 for every other item.
platform::MRESULT MeasureMenuItem(platform::OWNERITEM* item);
// True while a Shift key is held down.
bool IsShiftDown();

}  // namespace shell
