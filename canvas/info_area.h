// The info area of the main frame: a strip with two sunken panes, the readout pane (pointer position
// or colour) on the left and the hint pane on the right.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

struct InfoAreaWindows {
    platform::HWND area;
    platform::HWND readout;
    platform::HWND hint;
};

// Makes the three windows over the main frame once at start-up; false when one cannot be made.
bool CreateInfoArea();
InfoAreaWindows InfoArea();

// Draws text in the window's rectangle moved by (dx, dy).
void DrawTextInWindow(platform::HWND window, const char* text, int32_t foreground, int32_t background,
                      int32_t dx, int32_t dy, uint32_t flags, int32_t backMix, int32_t length);

// The colour under the pointer in the readout model; window 0 blanks the pane.
void ShowColorReadout(platform::HWND window, uint8_t red, uint8_t green, uint8_t blue);
// The same for color given as 0x00RRGGBB.
void ShowPackedColorReadout(platform::HWND window, uint32_t color);
// The Color Picker's swatch of color (0x00RRGGBB) at the start of the hint pane.
void ShowPickerSwatch(uint32_t color);
// The pointer's window position over a canvas, in the canvas's unit.
void ShowPointerPosition(int16_t x, int16_t y, const CanvasRecord& canvas);
// The hint of a tool button or palette swatch; tool id 0 blanks the pane.
void ShowToolButtonHint(int32_t toolId, platform::HWND window);

// The window whose readout or hint the panes show now (0 after a blank).
platform::HWND LastReportedWindow();

// The current tool's instruction while the pointer is over a canvas; x or y of -1 blanks the pane.
void ShowCanvasToolHint(int16_t x, int16_t y, platform::HWND window);

}  // namespace canvas
