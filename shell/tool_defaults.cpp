#include "shell/tool_defaults.h"

#include <cstring>

#include "shell/parameter_block.h"

namespace shell {

namespace {

constexpr int32_t kCenterOrDiameter = 1;
constexpr int32_t kEndPointsOrRadius = 2;
constexpr int32_t kUnlinked = 0;
constexpr int32_t kFilled = 1;

constexpr ShapeToolSettings kShapeDefaults{kEndPointsOrRadius, kFilled, kUnlinked};

}  // namespace

void InitializeToolDefaults() {
    ToolGroups& d = gOperationParameterBlock.tools.defaults;
    std::memset(&d, 0, sizeof(d));
    d.line.drawingMethod = kEndPointsOrRadius;
    d.line.linking = kUnlinked;
    d.rectangle.settings = kShapeDefaults;
    d.triangle.settings = kShapeDefaults;
    d.parallelogram.settings = kShapeDefaults;
    d.polygon.drawingMethod = kEndPointsOrRadius;
    d.polygon.linking = kUnlinked;
    d.polygon.filled = kFilled;
    d.polygon.sides = 5;
    d.circle.drawingMethod = kCenterOrDiameter;
    d.circle.filled = kFilled;
    d.ellipse.drawingMethod = kCenterOrDiameter;
    d.ellipse.filled = kFilled;
    d.freeDraw.strokeMode = 2;
    d.colorPicker.sampleSize = 1;
    std::strcpy(d.colorPicker.sampleSizeText, "Single Pixel");
}

void ResetAllToolSettings() {
    gOperationParameterBlock.tools.current = gOperationParameterBlock.tools.defaults;
    ResetZoomIncrement();
    ResetTextToolSettings();
    ResetCurveToolSettings();
}

void ResetZoomIncrement() {
    gOperationParameterBlock.zoomIncrement = 1;
}

void ResetTextToolSettings() {
    TextToolSettings& text = gOperationParameterBlock.tools.text;
    text.text[0] = '\0';
    text.direction = 1;
}

void ResetCurveToolSettings() {
    CurveToolSettings& curve = gOperationParameterBlock.tools.curve;
    curve.filled = 1;
    curve.curveType = 0;
}

}  // namespace shell
