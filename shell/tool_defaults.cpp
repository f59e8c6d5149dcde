/*
 * Sets the starting values of the drawing tools and puts them back on a reset.
 * InitializeToolDefaults fills the default groups, and ResetAllToolSettings copies them over the
 * current ones, so the first must have run before the second. The text and curve tools and the
 * zoom increment have no default group and are reset by functions of their own. The text tool's
 * font is set separately, from a list of font metrics.
 */
#include "shell/tool_defaults.h"

#include <cstring>

#include "shell/parameter_block.h"

namespace shell {

namespace {

constexpr int32_t kCenterOrDiameter = 1;
constexpr int32_t kEndPointsOrRadius = 2;
constexpr int32_t kUnlinked = 0;
constexpr int32_t kFilled = 1;

// The order is drawingMethod, filled, linking. All three are int32_t, so a swapped pair would
// still compile.
constexpr ShapeToolSettings kShapeDefaults{kEndPointsOrRadius, kFilled, kUnlinked};

constexpr int32_t kDefaultPointSize = 36;

}  // namespace

void InitializeToolDefaults() {
    ToolGroups& d = gOperationParameterBlock.tools.defaults;
    // Fields not named below keep this zero, which is itself a setting for some: the circle and
    // ellipse start unlinked and the fill tool starts with kFillModelRgb.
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
    // This label has to agree with the sample size of 1 set just above.
    std::strcpy(d.colorPicker.sampleSizeText, "Single Pixel");
}

void ResetAllToolSettings() {
    // Copies whole groups, so the shapes and anchors of the current tools are overwritten along
    // with their options.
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

void SetTextFontFromOutlineMetrics(const platform::FONTMETRICS* fonts, int32_t count) {
    const platform::FONTMETRICS* outline = nullptr;
    for (int32_t i = 0; i < count && outline == nullptr; ++i) {
        // The loop condition also tests outline, so the search ends at the first match and later
        // outline fonts are not considered.
        if ((fonts[i].fsDefn & platform::FM_DEFN_OUTLINE) != 0) outline = &fonts[i];
    }
    if (outline == nullptr) return;
    TextToolSettings& text = gOperationParameterBlock.tools.text;
    FontAttributes& font = text.font;
    // Clearing the record first matters because the type flags below are added with |= and
    // selection is not set at all.
    font = FontAttributes{};
    font.recordLength = sizeof(FontAttributes);
    font.match = outline->lMatch;
    std::memcpy(font.faceName, outline->szFacename, sizeof font.faceName);
    font.registry = outline->idRegistry;
    font.codePage = outline->usCodePage;
    font.maxBaselineExtent = outline->lMaxBaselineExt;
    font.averageCharWidth = outline->lAveCharWidth;
    if ((outline->fsType & platform::FM_TYPE_KERNING) != 0) font.type |= platform::FATTR_TYPE_KERNING;
    // A DBCS font passes this test as well as the next, so it gets both the MBCS and the DBCS
    // attribute; a font that is only MBCS gets the first alone.
    if ((outline->fsType & (platform::FM_TYPE_MBCS | platform::FM_TYPE_DBCS)) != 0)
        font.type |= platform::FATTR_TYPE_MBCS;
    if ((outline->fsType & platform::FM_TYPE_DBCS) != 0) font.type |= platform::FATTR_TYPE_DBCS;
    font.fontUse = platform::FATTR_FONTUSE_OUTLINE | platform::FATTR_FONTUSE_TRANSFORMABLE;
    text.pointWidth = kDefaultPointSize;
    text.pointHeight = kDefaultPointSize;
}

}  // namespace shell
