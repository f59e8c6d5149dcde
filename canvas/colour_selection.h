// The drawing palette's selection and the current colour as the windows show them: choosing an
// entry, making a colour current, searching the table, and the floating colour palette window.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace canvas {

// The index of an entry equal to color: the lowest (last false) or the highest, or -1.
int32_t FindPaletteEntry(uint32_t color, bool last);
// Selects entry index (0 to 199) and makes it current; an index outside the table does nothing.
void SelectPaletteEntry(int32_t index);
// Makes color current and selects the lowest equal entry (-1 when none).
void MakeColorCurrent(uint32_t color);
// Selects the highest entry equal to the engine's packed paint colour, or none.
void SelectPaletteEntryOfColor();
// Repaints the colour palette window's grid.
void RepaintPaletteWindow();

// What the colour-choosing windows share: red, green and blue as 0x00RRGGBB; the Color Picker's
// pointer over their cells; the focus handed back to the active canvas's client (the main frame
// when no canvas is open) after a click; and the active look the canvas and the main frame keep
// while a floating colour window is used.
constexpr uint32_t PackRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}
void ShowPickerPointer();
void ReturnFocusFromColourWindow();
void KeepCanvasAndMainFrameActive();

// The floating colour palette window: made once at start-up (its layout restored from TN.INI),
// shown or hidden by command 438 and by its own close, destroyed at exit.
bool CreatePaletteWindow();
void ToggleColorPaletteWindow();
void DestroyPaletteWindow();
platform::HWND PaletteWindowFrame();

// Whether the window is visible, and its frame's position, for TN.INI at exit.
void QueryPaletteWindowLayout(int32_t* visible, platform::SWP* position);

}  // namespace canvas
