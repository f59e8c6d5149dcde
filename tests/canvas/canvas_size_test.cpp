// Sizes, ranges and resolutions of the canvas size, units and resize dialogs.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/canvas_record.h"
#include "canvas/canvas_size_dialogs.h"

namespace canvas {
namespace {

// Checks the arithmetic behind the size dialogs without opening a window. The range functions turn
// pixel limits into the chosen unit, and the accept functions test entered sizes and resolutions
// against them. FormatSizeRange and FormatSizeValue give the text that is compared, with two
// decimals and a space after short values. In inches the create range lies 0.01 inside the exact
// limits: 50 pixels per inch gives 2.01 to 239.99, while in pixels it is 100 to 12000 whatever the
// resolution.
TEST(CanvasSizeTest, CreateRangesInPixelsAndInches) {
    CanvasSizeRange range{};
    ASSERT_TRUE(ComputeCreateCanvasRanges(kUnitPixels, 133, 133, range));
    EXPECT_EQ(FormatSizeRange(range.minimumWidth, range.maximumWidth), "(100.00...12000.00)");
    ASSERT_TRUE(ComputeCreateCanvasRanges(kUnitInches, 100, 50, range));
    EXPECT_EQ(FormatSizeRange(range.minimumWidth, range.maximumWidth), "(1.01 ...119.99)");
    EXPECT_EQ(FormatSizeRange(range.minimumHeight, range.maximumHeight), "(2.01 ...239.99)");
}

TEST(CanvasSizeTest, ResolutionOfZeroKeepsTheRangesAndResolutionsOutsideOneTo9999AreRefused) {
    // Four different values make any overwritten limit visible. They also let 1.5 by 3.5 pass as a
    // size below, so that the resolution alone decides each answer.
    CanvasSizeRange range{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_FALSE(ComputeCreateCanvasRanges(kUnitInches, 0, 100, range));
    EXPECT_EQ(range.minimumWidth, 1.0f);
    EXPECT_EQ(range.maximumHeight, 4.0f);
    EXPECT_FALSE(AcceptCreateCanvasSize(0, 100, 1.5f, 3.5f, range));
    EXPECT_TRUE(AcceptCreateCanvasSize(1, 100, 1.5f, 3.5f, range));
    // Above the dialog's "(1...9,999)" a resolution would not fit the canvas's 16 bits.
    EXPECT_TRUE(AcceptCreateCanvasSize(9999, 100, 1.5f, 3.5f, range));
    EXPECT_FALSE(AcceptCreateCanvasSize(10000, 100, 1.5f, 3.5f, range));
    EXPECT_FALSE(AcceptCreateCanvasSize(100, 40000, 1.5f, 3.5f, range));
    EXPECT_FALSE(AcceptUnitsResolution(0.0f, 100.0f));
    EXPECT_FALSE(AcceptUnitsResolution(100.0f, -1.0f));
    // Comparisons with NaN are false, so a check written as "refuse if not above zero" catches it,
    // while "refuse if zero or less" would let it through.
    EXPECT_FALSE(AcceptUnitsResolution(NAN, 100.0f));
    // The units dialog's check takes fractions and 10000, which the create check refuses.
    EXPECT_TRUE(AcceptUnitsResolution(0.5f, 10000.0f));
}

TEST(CanvasSizeTest, CreateAcceptsSizesInsideTheRangeOnly) {
    CanvasSizeRange range{};
    ASSERT_TRUE(ComputeCreateCanvasRanges(kUnitInches, 100, 100, range));
    // The exact limits, 1.00 and 120.00 inches at this resolution, are refused; the values 0.01
    // inside them are accepted.
    EXPECT_FALSE(AcceptCreateCanvasSize(100, 100, 1.00f, 2.0f, range));
    EXPECT_TRUE(AcceptCreateCanvasSize(100, 100, 1.01f, 2.0f, range));
    EXPECT_TRUE(AcceptCreateCanvasSize(100, 100, 119.99f, 119.99f, range));
    EXPECT_FALSE(AcceptCreateCanvasSize(100, 100, 120.0f, 2.0f, range));
}

TEST(CanvasSizeTest, UnitChangesConvertTheResolution) {
    struct Case {
        float value;
        uint8_t from, to;
        const char* shown;
    };
    // An inch counts as 2.56 centimetres or 25.6 millimetres here, so 133 per inch is 5.195 per
    // millimetre, shown as 5.20, and 5 per millimetre is 128 per inch. Pixels and inches share one
    // resolution and convert without change.
    const Case cases[] = {
        {133.0f, kUnitInches, kUnitCentimetres, "51.95"},
        {51.95f, kUnitCentimetres, kUnitInches, "132.99"},
        {133.0f, kUnitInches, kUnitMillimetres, "5.20 "},
        {133.0f, kUnitPixels, kUnitInches, "133.00"},
        {5.0f, kUnitMillimetres, kUnitCentimetres, "50.00"},
        {50.0f, kUnitCentimetres, kUnitMillimetres, "5.00 "},
        {5.0f, kUnitMillimetres, kUnitPixels, "128.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSizeValue(ConvertResolutionBetweenUnits(c.value, c.from, c.to)), c.shown)
            << c.value << " from " << int(c.from) << " to " << int(c.to);
    }
    EXPECT_EQ(ConvertPerInchToPerCentimetre(133.0f), 51.953125f);
}

TEST(CanvasSizeTest, ResolutionLabelsByUnit) {
    EXPECT_STREQ(ResolutionLabel(kUnitPixels), "Pixels Per Inch");
    EXPECT_STREQ(ResolutionLabel(kUnitInches), "Pixels Per Inch");
    EXPECT_STREQ(ResolutionLabel(kUnitCentimetres), "Pixels Per Centimeter");
    EXPECT_STREQ(ResolutionLabel(kUnitMillimetres), "Pixels Per Millimeter");
}

TEST(CanvasSizeTest, ResizeAcceptsTwoToTwelveThousandPixels) {
    const ResizeRange pixels = ComputeResizeRange(kUnitPixels, 72.0f, 72.0f);
    EXPECT_TRUE(AcceptResizeSize(2.0f, 12000.0f, pixels));
    EXPECT_FALSE(AcceptResizeSize(1.0f, 100.0f, pixels));
    EXPECT_FALSE(AcceptResizeSize(100.0f, 12001.0f, pixels));
    const ResizeRange inches = ComputeResizeRange(kUnitInches, 100.0f, 200.0f);
    // One range serves both sides, so it takes the tighter limit of the two: the minimum is 2 /
    // 100 from the lower resolution, the maximum 12000 / 200 from the higher.
    EXPECT_FLOAT_EQ(inches.minimum, 0.02f);
    EXPECT_FLOAT_EQ(inches.maximum, 60.0f);
}

}  // namespace
}  // namespace canvas
