// Texts of the info area's two panes: the colour and pointer readouts and the tool-button hints.
#pragma once

#include <cstdint>
#include <string>

namespace canvas {

// Colour models of the readout.
constexpr uint8_t kReadoutRgb = 0;
constexpr uint8_t kReadoutHsb = 2;
constexpr uint8_t kReadoutCmy = 3;
constexpr uint8_t kReadoutHls = 4;
constexpr uint8_t kReadoutCmyk = 5;

// "r=12,g=200,b=0" and nine spaces (which cover the rest of a longer earlier text); empty for a model
// whose conversion is not available.
std::string FormatColorReadout(uint8_t model, uint8_t red, uint8_t green, uint8_t blue);

// "Pixels: 12,34     ", or the unit's name with whole units and tenths, "Inches: 1.5,0.2     ",
// from a position in image pixels and the canvas's unit and resolutions.
std::string FormatPointerPosition(uint8_t unit, int32_t x, int32_t y, float resolutionX, float resolutionY);

// The readout label of a unit: "Pixels: ", "Inches: ", "Centimeters: " or "Millimeters: ".
const char* UnitReadoutLabel(uint8_t unit);

// Ids of the hints that are not tools.
constexpr int32_t kHintColorSwatch = 95;
constexpr int32_t kHintFullCanvas = 96;
constexpr int32_t kHintPaletteCell = 98;

// The hint of a tool button or palette swatch; empty for ids without one.
std::string ToolButtonHintText(int32_t toolId, bool maskMode);

// The current tool's instruction over a canvas and which of the tool's texts it is (1, 2 or 3; 0 for
// tools whose text is drawn every time). captured: this canvas holds the pointer capture; advanced:
// the Triangle's or Parallelogram's base is set, or the Text tool's angle stage is reached.
struct CanvasToolHint {
    std::string text;
    int32_t state;
};
CanvasToolHint CanvasToolHintText(int32_t toolId, bool captured, bool advanced);

// The float-mode hint while the float is resized or moved.
const char* FloatModeHintText(bool resizing);

}  // namespace canvas
