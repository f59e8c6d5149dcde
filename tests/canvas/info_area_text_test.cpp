// The info area's readout and hint texts.
#include "canvas/info_area_text.h"

#include <gtest/gtest.h>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace canvas {
namespace {

// CMY values are the RGB ones taken from 255: 12, 200, 0 becomes 243, 55, 255. The trailing blanks
// belong to the result and are a fixed run of nine, not padding to a common width.
TEST(InfoAreaTextTest, ColorReadoutsByModel) {
    EXPECT_EQ(FormatColorReadout(kReadoutRgb, 12, 200, 0), "r=12,g=200,b=0         ");
    EXPECT_EQ(FormatColorReadout(kReadoutCmy, 12, 200, 0), "c=243,m=55,y=255         ");
}

// Except for pixels, which are printed as whole numbers with the resolution ignored, a coordinate
// is divided by the resolution and cut, not rounded, to one decimal. 99 / 40 is 2.475 and shows as
// 2.4; 7 / 4 is 1.75 and shows as 1.7. The resolution counts pels per the unit shown, so the
// millimetre case passes pels per millimetre.
TEST(InfoAreaTextTest, PointerPositionInEachUnit) {
    struct Case {
        uint8_t unit;
        int32_t x, y;
        float resolution;
        const char* expected;
    };
    const Case cases[] = {
        {kUnitPixels, 12, 340, 72.0f, "Pixels: 12,340     "},
        {kUnitInches, 150, 0, 100.0f, "Inches: 1.5,0.0     "},
        {kUnitCentimetres, 99, 260, 40.0f, "Centimeters: 2.4,6.5     "},
        {kUnitMillimetres, 7, 3, 4.0f, "Millimeters: 1.7,0.7     "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPointerPosition(c.unit, c.x, c.y, c.resolution, c.resolution), c.expected);
    }
}

// The flag changes the masking text between entering and leaving mask mode, while the colour
// picker keeps its usual wording with it set. Ids with a kHint prefix go through the same
// parameter as tools, and an id with no hint, such as 42, yields empty text.
TEST(InfoAreaTextTest, ToolButtonHints) {
    EXPECT_EQ(ToolButtonHintText(shell::kToolFreeDraw, false),
              "Free Draw.  Click button 1 to select, double click for Settings.");
    EXPECT_EQ(ToolButtonHintText(shell::kToolColorPicker, true),
              "Color Picker.  Click button 1 to select, double click for Settings.");
    EXPECT_EQ(ToolButtonHintText(shell::kToolMasking, true),
              "Masking.  Click button 2 to exit mask mode, double click button 1 for Settings.");
    EXPECT_EQ(ToolButtonHintText(shell::kToolMasking, false),
              "Masking.  Click button 1 to enter mask mode, double click for Settings.");
    EXPECT_EQ(ToolButtonHintText(kHintColorSwatch, false),
              "Current Drawing Color.  Click button 1 to edit the current color.");
    EXPECT_EQ(ToolButtonHintText(kHintFullCanvas, false), "Full Canvas.  Click button 1 to select.");
    EXPECT_EQ(ToolButtonHintText(kHintPaletteCell, false),
              "Click button 1 to select color, double click to edit color.");
    EXPECT_EQ(ToolButtonHintText(42, false), "");
}

}  // namespace
}  // namespace canvas

namespace canvas {
namespace {

// Text and state are checked together because neither follows from the other: the triangle's
// opening hint has state 1 where the rectangle's similar one has 0. For text, capture gives state
// 3 until the advanced flag is set, then 2. Fill keeps its opening wording even when captured. The
// full canvas id gets a different sentence here than from ToolButtonHintText, and tool names are
// followed by one space, not two.
TEST(InfoAreaTextTest, CanvasToolHintsByToolCaptureAndStage) {
    struct Case {
        int32_t tool;
        bool captured, advanced;
        const char* text;
        int32_t state;
    };
    const Case cases[] = {
        {shell::kToolRectangle, false, false, "Rectangle. Click Button 1 to begin drawing.", 0},
        {shell::kToolPolygon, true, false, "Click Button 1 to draw, click button 2 to cancel.", 0},
        {shell::kToolFill, true, false, "Fill. Click Button 1 to start filling.", 0},
        {kHintFullCanvas, false, false, "Full Canvas. Click Button 1 to fill entire canvas.", 0},
        {shell::kToolTriangle, false, false, "Triangle. Click Button 1 to begin drawing.", 1},
        {shell::kToolParallelogram, true, true, "Click Button 1 to draw, click button 2 to cancel.", 2},
        {shell::kToolTriangle, true, false, "Click Button 1 to set base, click Button 2 to cancel.", 3},
        {shell::kToolText, true, true, "Set angle then click Button 1 to draw, click Button 2 to cancel.", 2},
        {shell::kToolText, true, false, "Click Button 1 to anchor text, click Button 2 to cancel.", 3},
        {shell::kToolCurve, true, false, "See help system for assistance with drawing curve.", 1},
        {shell::kToolZoom, false, false, "Click button 1 to zoom-in, click button 2 to zoom-out.", 0},
    };
    for (const Case& c : cases) {
        const CanvasToolHint hint = CanvasToolHintText(c.tool, c.captured, c.advanced);
        EXPECT_EQ(hint.text, c.text);
        // The state alone would not identify a failing row, so the expected text is added to the
        // message.
        EXPECT_EQ(hint.state, c.state) << c.text;
    }
    // This function returns a plain C string, so the characters must be compared; EXPECT_EQ would
    // compare addresses.
    EXPECT_STREQ(FloatModeHintText(false), "Hold down button 1 to move float.");
}

}  // namespace
}  // namespace canvas
