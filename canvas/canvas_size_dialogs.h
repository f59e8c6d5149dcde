// Canvas size, units and resize dialogs: Create New Canvas, Set Units of Measure and Resize Canvas,
// with the resolution conversions every part uses. One inch counts as 25.6 millimetres throughout.
#pragma once

#include <cstdint>
#include <string>

#include "canvas/canvas_record.h"

namespace canvas {

float ConvertPerMillimetreToPerCentimetre(float value);
float ConvertPerMillimetreToPerInch(float value);
float ConvertPerCentimetreToPerMillimetre(float value);
float ConvertPerCentimetreToPerInch(float value);
float ConvertPerInchToPerCentimetre(float value);
float ConvertPerInchToPerMillimetre(float value);

// A resolution per unit converted to the same resolution per another unit; pixels and inches share
// the per-inch resolution.
float ConvertResolutionBetweenUnits(float value, uint8_t fromUnit, uint8_t toUnit);

// "Pixels Per Inch", "Pixels Per Centimeter" or "Pixels Per Millimeter".
const char* ResolutionLabel(uint8_t unit);

// A number as the dialogs show it, "%-5.2f", and read back.
std::string FormatSizeValue(float value);
float RoundToShownValue(float value);
// "(minimum...maximum)", both shown as sizes.
std::string FormatSizeRange(float minimum, float maximum);

// The sizes Create New Canvas accepts in its unit.
struct CanvasSizeRange {
    float minimumWidth;
    float maximumWidth;
    float minimumHeight;
    float maximumHeight;
};

// The ranges for a unit and whole-number resolutions: just inside 100 to 12,000 pixels. False, with the
// ranges left as they are, when either resolution is 0.
bool ComputeCreateCanvasRanges(uint8_t unit, int32_t resolutionX, int32_t resolutionY,
                               CanvasSizeRange& range);
// Accepts sizes inside the ranges and resolutions of 1 to 9,999, the range the dialog shows (the
// canvas keeps them in 16 bits).
bool AcceptCreateCanvasSize(int32_t resolutionX, int32_t resolutionY, float width, float height,
                            const CanvasSizeRange& range);

// Set Units of Measure stores only resolutions above 0.
bool AcceptUnitsResolution(float resolutionX, float resolutionY);

// One range for both sides of Resize Canvas: 2 to 12,000 pixels in the canvas's unit.
struct ResizeRange {
    float minimum;
    float maximum;
};
ResizeRange ComputeResizeRange(uint8_t unit, float resolutionX, float resolutionY);
bool AcceptResizeSize(float width, float height, const ResizeRange& range);

// Resize Canvas: 1 when a valid size was applied (the canvas's transform fields then
// hold the new size in pixels and the chosen position box), 2 on Cancel.
int32_t ShowResizeCanvasDialog(platform::HWND owner, CanvasRecord* canvas);

}  // namespace canvas
