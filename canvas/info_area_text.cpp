/*
 * Turns colours, positions and tool ids into the strings shown in the info area, without touching
 * a window or keeping any state. Each formatter chooses its wording by colour model, unit or id,
 * and the caller does the drawing. Canvas hints also carry a state number, by which the caller can
 * tell whether a staged tool's text has changed since it was last drawn. Button hints and canvas
 * hints take shape names from one shared lookup, so a renamed tool changes in both.
 */
#include "canvas/info_area_text.h"

#include <cstdio>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

// A readout runs from 11 characters, as in "r=0,g=0,b=0", to 17, as in "r=255,g=255,b=255", so up
// to six old characters may need covering.
constexpr const char* kReadoutTail = "         ";
constexpr const char* kSelectHint = ".  Click button 1 to select, double click for Settings.";

// The array bound is not enforced by the compiler, so callers must really pass three labels. The
// labels bring their own equals signs.
std::string LabelledValues(const char* const labels[3], int32_t first, int32_t second, int32_t third) {
    return std::string(labels[0]) + std::to_string(first) + "," + labels[1] + std::to_string(second) + "," +
           labels[2] + std::to_string(third) + kReadoutTail;
}

// Whole units and tenths of a pixel position: tenths = trunc(trunc((x - w x r) x 10) / r).
std::string UnitsAndTenths(int32_t position, float resolution) {
    const auto p = static_cast<float>(position);
    // Resolution is in pixels per unit and must not be zero, as it is a divisor. Position 100 at
    // resolution 72 gives 1 whole unit.
    const int32_t whole = position > 0 ? static_cast<int32_t>(p / resolution) : 0;
    // Digits are cut, not rounded: for 100 at 72 the remainder 28 becomes 280, and 280 / 72 is
    // 3.88, so the result is "1.3".
    const auto tenths = static_cast<int32_t>(
        static_cast<float>(static_cast<int32_t>((p - static_cast<float>(whole) * resolution) * 10.0f)) /
        resolution);
    return std::to_string(whole) + "." + std::to_string(tenths);
}

// Null sends ToolButtonHintText on to its second switch. CanvasToolHintText builds a string from
// the result unchecked, so the shapes it names must have an entry here.
const char* ToolName(int32_t toolId) {
    switch (toolId) {
        case shell::kToolCircle:
            return "Circle";
        case shell::kToolTriangle:
            return "Triangle";
        case shell::kToolLine:
            return "Line";
        case shell::kToolPolygon:
            return "Polygon";
        case shell::kToolFill:
            return "Fill";
        case shell::kToolParallelogram:
            return "Parallelogram";
        case shell::kToolFreeDraw:
            return "Free Draw";
        case shell::kToolEllipse:
            return "Ellipse";
        case shell::kToolRectangle:
            return "Rectangle";
        case shell::kToolCurve:
            return "Curve";
        case shell::kToolText:
            return "Text";
        case shell::kToolZoom:
            return "Zoom";
        case shell::kToolColorPicker:
            return "Color Picker";
        default:
            return nullptr;
    }
}

}  // namespace

std::string FormatColorReadout(uint8_t model, uint8_t red, uint8_t green, uint8_t blue) {
    static const char* const kRgb[3] = {"r=", "g=", "b="};
    static const char* const kCmy[3] = {"c=", "m=", "y="};
    switch (model) {
        case kReadoutRgb:
            return LabelledValues(kRgb, red, green, blue);
        case kReadoutCmy:
            // Each value is the complement of its channel: red 12, green 200, blue 0 reads
            // "c=243,m=55,y=255". The subtraction is done in int and stays within 0 to 255.
            return LabelledValues(kCmy, 255 - red, 255 - green, 255 - blue);
        // HSB and HLS readouts ("UNDF" hue at saturation 0) come with the colour-model conversions;
        // the CMYK readout comes with the separation's row conversion.
        default:
            return {};
    }
}

const char* UnitReadoutLabel(uint8_t unit) {
    switch (unit) {
        case kUnitInches:
            return "Inches: ";
        case kUnitCentimetres:
            return "Centimeters: ";
        case kUnitMillimetres:
            return "Millimeters: ";
        // Pixels and unknown units share this label.
        default:
            return "Pixels: ";
    }
}

std::string FormatPointerPosition(uint8_t unit, int32_t x, int32_t y, float resolutionX, float resolutionY) {
    if (unit == kUnitPixels) {
        // Two 32-bit numbers of up to 11 characters, the label, the comma and the spaces come to
        // 36 characters, so the text fits with its terminator.
        char text[48];
        std::snprintf(text, sizeof text, "Pixels: %d,%d     ", x, y);
        return text;
    }
    return std::string(UnitReadoutLabel(unit)) + UnitsAndTenths(x, resolutionX) + "," +
           UnitsAndTenths(y, resolutionY) + "     ";
}

std::string ToolButtonHintText(int32_t toolId, bool maskMode) {
    // Named tools share one sentence; ids without a name are handled below with complete texts of
    // their own.
    if (const char* name = ToolName(toolId)) {
        return std::string(name) + kSelectHint;
    }
    switch (toolId) {
        case shell::kToolMasking:
            return maskMode
                       ? "Masking.  Click button 2 to exit mask mode, double click button 1 for Settings."
                       : "Masking.  Click button 1 to enter mask mode, double click for Settings.";
        case kHintColorSwatch:
            return "Current Drawing Color.  Click button 1 to edit the current color.";
        case kHintFullCanvas:
            return "Full Canvas.  Click button 1 to select.";
        case kHintPaletteCell:
            return "Click button 1 to select color, double click to edit color.";
        default:
            return {};
    }
}

// State 0 marks texts the caller does not compare by number, while 1 to 3 let it skip a redraw
// when the stage is unchanged.
CanvasToolHint CanvasToolHintText(int32_t toolId, bool captured, bool advanced) {
    static constexpr const char* kDrawOrCancel = "Click Button 1 to draw, click button 2 to cancel.";
    switch (toolId) {
        case shell::kToolRectangle:
        case shell::kToolCircle:
        case shell::kToolEllipse:
        case shell::kToolPolygon:
        case shell::kToolLine:
            // Both texts carry state 0, so the caller notices the switch between them through the
            // change of pointer capture.
            return {captured ? kDrawOrCancel
                             : std::string(ToolName(toolId)) + ". Click Button 1 to begin drawing.",
                    0};
        case shell::kToolFill:
            return {"Fill. Click Button 1 to start filling.", 0};
        case shell::kToolFreeDraw:
            return {"Free Draw. Press and Hold down Button 1 to begin drawing.", 0};
        case kHintFullCanvas:
            return {"Full Canvas. Click Button 1 to fill entire canvas.", 0};
        case shell::kToolTriangle:
        case shell::kToolParallelogram:
            // Without the capture no shape is in progress here, so advanced is not looked at. A
            // full drawing goes through states 1, 3 and 2 in that order.
            if (!captured) {
                return {std::string(ToolName(toolId)) + ". Click Button 1 to begin drawing.", 1};
            }
            return advanced ? CanvasToolHint{kDrawOrCancel, 2}
                            : CanvasToolHint{"Click Button 1 to set base, click Button 2 to cancel.", 3};
        case shell::kToolText:
            if (!captured) {
                return {"Text. Click Button 1 to begin drawing.", 1};
            }
            return advanced
                       ? CanvasToolHint{"Set angle then click Button 1 to draw, click Button 2 to cancel.", 2}
                       : CanvasToolHint{"Click Button 1 to anchor text, click Button 2 to cancel.", 3};
        case shell::kToolCurve:
            // One text serves all stages, so its state stays 1 and the caller need not redraw it
            // when the capture changes.
            return {"See help system for assistance with drawing curve.", 1};
        case shell::kToolZoom:
            return {"Click button 1 to zoom-in, click button 2 to zoom-out.", 0};
        case shell::kToolColorPicker:
            return {"Click button 1 to select color, double click to edit color.", 0};
        // The empty text tells the caller to leave the hint pane alone.
        default:
            return {};
    }
}

const char* FloatModeHintText(bool resizing) {
    return resizing ? "To resize, hold down button 1 while over a handle. Click button 2 to end."
                    : "Hold down button 1 to move float.";
}

}  // namespace canvas
