/*
 * Converts resolutions between units, formats sizes as the dialogs show them, and computes and
 * checks the limits on what a user may enter. ConvertResolutionBetweenUnits chooses a helper by
 * the target unit, and the helper chooses the conversion by the source unit. The range functions
 * turn pixel limits into the chosen unit, and the size checks compare entries with a range
 * computed beforehand. No state is kept here, so the caller holds the range between the two steps.
 */
#include "canvas/canvas_size_dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "canvas/canvas_record.h"

namespace canvas {

namespace {

// Both directions use this one factor, so converting there and back gives the first value apart
// from float rounding: 256 per inch is 10 per millimetre.
constexpr float kMillimetresPerInch = 25.6f;
constexpr float kMillimetresPerCentimetre = 10.0f;
constexpr float kSmallestNewSide = 100.0f;
constexpr float kLargestSide = 12000.0f;
constexpr int32_t kLargestNewResolution = 9999;
constexpr float kSmallestResizedSide = 2.0f;
// Larger than the 0.005 that rounding to two decimals can add or take away, so a rounded limit
// does not step outside the pixel limits.
constexpr float kInsideMargin = 0.01f;

bool IsPerInch(uint8_t unit) {
    return unit == kUnitPixels || unit == kUnitInches;
}

float ConvertToPerInch(float value, uint8_t fromUnit) {
    if (fromUnit == kUnitCentimetres) {
        return ConvertPerCentimetreToPerInch(value);
    }
    return fromUnit == kUnitMillimetres ? ConvertPerMillimetreToPerInch(value) : value;
}

float ConvertToPerCentimetre(float value, uint8_t fromUnit) {
    if (IsPerInch(fromUnit)) {
        return ConvertPerInchToPerCentimetre(value);
    }
    return fromUnit == kUnitMillimetres ? ConvertPerMillimetreToPerCentimetre(value) : value;
}

float ConvertToPerMillimetre(float value, uint8_t fromUnit) {
    if (IsPerInch(fromUnit)) {
        return ConvertPerInchToPerMillimetre(value);
    }
    return fromUnit == kUnitCentimetres ? ConvertPerCentimetreToPerMillimetre(value) : value;
}

// Both ends count as inside. A NaN fails the comparisons and is refused.
bool Within(float value, float minimum, float maximum) {
    return value >= minimum && value <= maximum;
}

}  // namespace

float ConvertPerMillimetreToPerCentimetre(float value) {
    return value * kMillimetresPerCentimetre;
}
float ConvertPerMillimetreToPerInch(float value) {
    return value * kMillimetresPerInch;
}
float ConvertPerCentimetreToPerMillimetre(float value) {
    return value / kMillimetresPerCentimetre;
}
// Goes by way of millimetres: 50 per centimetre is 5 per millimetre, which is 128 per inch.
float ConvertPerCentimetreToPerInch(float value) {
    const float perMillimetre = value / kMillimetresPerCentimetre;
    return perMillimetre * kMillimetresPerInch;
}
float ConvertPerInchToPerCentimetre(float value) {
    const float perMillimetre = value / kMillimetresPerInch;
    return perMillimetre * kMillimetresPerCentimetre;
}
float ConvertPerInchToPerMillimetre(float value) {
    return value / kMillimetresPerInch;
}

float ConvertResolutionBetweenUnits(float value, uint8_t fromUnit, uint8_t toUnit) {
    if (IsPerInch(toUnit)) {
        return ConvertToPerInch(value, fromUnit);
    }
    return toUnit == kUnitCentimetres ? ConvertToPerCentimetre(value, fromUnit)
                                      : ConvertToPerMillimetre(value, fromUnit);
}

const char* ResolutionLabel(uint8_t unit) {
    if (unit == kUnitCentimetres) {
        return "Pixels Per Centimeter";
    }
    return unit == kUnitMillimetres ? "Pixels Per Millimeter" : "Pixels Per Inch";
}

// Short numbers are padded on the right to five characters, so 2 gives "2.00" and a space.
std::string FormatSizeValue(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%-5.2f", static_cast<double>(value));
    return text;
}

// Gives the very number the user sees, so that typing a shown limit passes the inclusive check.
float RoundToShownValue(float value) {
    return std::strtof(FormatSizeValue(value).c_str(), nullptr);
}

std::string FormatSizeRange(float minimum, float maximum) {
    return "(" + FormatSizeValue(minimum) + "..." + FormatSizeValue(maximum) + ")";
}

bool ComputeCreateCanvasRanges(uint8_t unit, int32_t resolutionX, int32_t resolutionY,
                               CanvasSizeRange& range) {
    // Tested before the unit, so a zero is refused even for pixels, where nothing is divided.
    // Negative resolutions pass here and are stopped by AcceptCreateCanvasSize.
    if (resolutionX == 0 || resolutionY == 0) {
        return false;
    }
    if (unit == kUnitPixels) {
        range = {kSmallestNewSide, kLargestSide, kSmallestNewSide, kLargestSide};
        return true;
    }
    auto side = [](int32_t resolution, float& minimum, float& maximum) {
        const auto r = static_cast<float>(resolution);
        // At 133 per inch the smallest side is 0.7519 + 0.01, shown as 0.76 (about 101 pixels),
        // and the largest 90.2256 - 0.01, shown as 90.22 (about 11,999 pixels).
        minimum = RoundToShownValue(kSmallestNewSide / r + kInsideMargin);
        maximum = RoundToShownValue(kLargestSide / r - kInsideMargin);
    };
    side(resolutionX, range.minimumWidth, range.maximumWidth);
    side(resolutionY, range.minimumHeight, range.maximumHeight);
    return true;
}

bool AcceptCreateCanvasSize(int32_t resolutionX, int32_t resolutionY, float width, float height,
                            const CanvasSizeRange& range) {
    const auto resolutionFits = [](int32_t r) { return r > 0 && r <= kLargestNewResolution; };
    return resolutionFits(resolutionX) && resolutionFits(resolutionY) &&
           Within(width, range.minimumWidth, range.maximumWidth) &&
           Within(height, range.minimumHeight, range.maximumHeight);
}

bool AcceptUnitsResolution(float resolutionX, float resolutionY) {
    // Infinity is above 0, so the comparisons alone would let it through.
    return std::isfinite(resolutionX) && std::isfinite(resolutionY) && resolutionX > 0.0f &&
           resolutionY > 0.0f;
}

ResizeRange ComputeResizeRange(uint8_t unit, float resolutionX, float resolutionY) {
    if (unit == kUnitPixels) {
        return {kSmallestResizedSide, kLargestSide};
    }
    return {kSmallestResizedSide / resolutionX, kLargestSide / resolutionY};
}

// Both sides are held to the same pair of limits, and one side outside refuses the whole size.
bool AcceptResizeSize(float width, float height, const ResizeRange& range) {
    return Within(width, range.minimum, range.maximum) && Within(height, range.minimum, range.maximum);
}

}  // namespace canvas
