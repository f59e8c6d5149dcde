// Small window, device, drawing and menu routines shared by many dialogs and windows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win.h"

namespace shell {

// Owner-drawn menu items: the 200 drawing-palette entries and the current colour.
constexpr uint16_t kFirstPaletteItem = 235;
constexpr uint16_t kLastPaletteItem = 434;
constexpr uint16_t kCurrentColorItem = 217;

// The text of string resource id of the program; empty when there is none.
std::string LoadResourceText(uint32_t id);
// Moves and sizes window to the dialog item's position and size, on top.
void PlaceWindowOverItem(platform::HWND window, platform::HWND dialog, uint16_t itemId);
// A memory device context compatible with the display, or 0 in *dc when it cannot be opened.
void OpenDisplayMemoryDC(platform::HDC* dc);
// A one-row bitmap, width pels wide, of the device's first bitmap format (resolution 70 x 70),
// created on ps; 0 when the format cannot be queried or the bitmap cannot be made.
platform::HBITMAP CreateDisplayRowBitmap(platform::HDC dc, platform::HPS ps, int32_t width);
// True when the workspace holds at least one canvas window.
bool IsAnyCanvasOpen(platform::HWND workspace);
// The answer to the menu's measure-item message: 15 for the palette swatches (235 to 434, right
// -5, top 15) and the current colour (217, right -5, top 25); 0 for every other item.
platform::MRESULT MeasureMenuItem(platform::OWNERITEM* item);
// True while a Shift key is held down.
bool IsShiftDown();

// Sets the mouse pointer to system pointer n for n in {1, 2, 3, 5, 6, 7, 8, 9, 13}; any other n
// does nothing.
void SetSystemPointer(int32_t n);
// A bevel on the window's rectangle (window given) or on rect: top and left white when raised,
// dark grey when pressed, right and bottom the other colour; right and top edges one pel in.
void Draw3DFrame(platform::HWND window, platform::HPS ps, bool pressed, const platform::RECTL* rect);
// A black outline one pel inside rect, then a white outline on it.
void DrawEtchedBox(platform::HPS ps, const platform::RECTL& rect);

}  // namespace shell
