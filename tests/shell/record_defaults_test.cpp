// Curve tables and the defaults of the separation set-up, PostScript options and colour-balance
// curves.
#include "shell/record_defaults.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shell/parameter_block.h"
#include "shell_test_support.h"

namespace {

using shell::gOperationParameterBlock;
using shell_test::ShellDefaultsTest;

// Takes one to nine points and repeats the last of them up to the ninth. Such repeated points form
// segments without length, which write nothing beyond that point's own entry.
shell::ControlCurve CurveOf(std::initializer_list<engine::ControlCurvePoint> points) {
    shell::ControlCurve curve{};
    int i = 0;
    for (const engine::ControlCurvePoint& p : points) curve.points[i++] = p;
    for (; i < 9; ++i) curve.points[i] = curve.points[i - 1];
    return curve;
}

TEST(CurveTable, ShallowSegmentFloorsTheRise) {
    uint8_t table[256];
    // The filler 0xEE marks the entries that the builder does not touch.
    std::memset(table, 0xEE, sizeof(table));
    shell::BuildCurveTable(CurveOf({{0, 0}, {32, 6}}), table);
    // The rise is cut to a whole number: at 5 it is 30 / 32 = 0, at 6 it is 36 / 32 = 1. Entry 33
    // lies past the last point and keeps its filler.
    for (int x = 0; x <= 32; ++x) EXPECT_EQ(table[x], 6 * x / 32) << x;
    EXPECT_EQ(table[5], 0);
    EXPECT_EQ(table[6], 1);
    EXPECT_EQ(table[33], 0xEE);
}

TEST(CurveTable, SteepSegmentTakesThePointNearestItsFirstEnd) {
    uint8_t table[256] = {};
    // A rise of 100 over two columns passes many values in each; column 1 gets 50. The same curve
    // turned round must give 50 there too.
    shell::BuildCurveTable(CurveOf({{0, 0}, {2, 100}}), table);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 50);
    EXPECT_EQ(table[2], 100);
    shell::BuildCurveTable(CurveOf({{0, 100}, {2, 0}}), table);
    EXPECT_EQ(table[0], 100);
    EXPECT_EQ(table[1], 50);
    EXPECT_EQ(table[2], 0);
}

// Descending here means that x runs backwards, from 100 to 50; a curve whose y falls, as in the
// test above, is drawn.
TEST(CurveTable, DescendingSegmentWritesNothing) {
    uint8_t table[256];
    std::memset(table, 0xEE, sizeof(table));
    // Only the repeated last point (50, 20) writes its own entry.
    shell::BuildCurveTable(CurveOf({{100, 10}, {50, 20}}), table);
    for (int x = 0; x < 256; ++x) {
        if (x != 50) {
            ASSERT_EQ(table[x], 0xEE) << x;
        }
    }
    EXPECT_EQ(table[50], 20);
}

// The fixture fills the block with 0xA5 before the defaults are set, so an expected 0 proves that
// the field was written and not merely left alone.
TEST_F(ShellDefaultsTest, FreshSeparationSetupHasItsDefaultTables) {
    const shell::SeparationSetup& s = gOperationParameterBlock.separation;
    EXPECT_EQ(s.blackRampTable[0], 0);
    EXPECT_EQ(s.blackRampTable[255], 99);
    EXPECT_EQ(s.dotGainTableC[96], 64);
    EXPECT_EQ(s.dotGainTableK[255], 50);
    EXPECT_EQ(s.greyBalanceTableC[0], 54);
    EXPECT_EQ(s.greyBalanceTableM[77], 50);
    // ASSERT ends the test at the first wrong entry, where EXPECT could report 256 of them.
    for (uint8_t entry : s.ucrToleranceTable) ASSERT_EQ(entry, 0);
    EXPECT_EQ(s.blackRampCurve.points[8].x, 255);
    // Points 32 apart would put the eighth at 7 * 32 = 224 and the ninth at 256, which a byte
    // cannot hold; it stands at 255.
    EXPECT_EQ(s.blackRampCurve.points[7].x, 224);
    EXPECT_EQ(s.blackGeneration, 2);
    EXPECT_EQ(s.blackInkLimit, 100);
    EXPECT_EQ(s.totalInkLimit, 300);
    EXPECT_EQ(s.colorBoost, 25);
    EXPECT_EQ(s.maximumHighlight, 255);
    // An exact comparison works because both sides are the same float constant; 0.89 as a double
    // would differ.
    EXPECT_EQ(s.greyBalancePower, 0.89f);
    EXPECT_EQ(s.ucaThreshold, 95);
    EXPECT_EQ(s.ucaCeiling, 100);
}

TEST_F(ShellDefaultsTest, PostScriptOptionsDefaults) {
    const shell::PostScriptOptions& o = gOperationParameterBlock.postScript;
    EXPECT_EQ(o.translateOn, 1);
    EXPECT_EQ(o.scaleOn, 1);
    EXPECT_EQ(o.customScreen, 0);
    EXPECT_EQ(o.translateX, 36);
    EXPECT_EQ(o.translateY, 36);
    // One screen angle for each plate, in plate order; frequency and spot function are the same
    // for all four.
    const float kAngles[4] = {15.0f, 75.0f, 0.0f, 45.0f};
    for (int plate = 0; plate < 4; ++plate) {
        EXPECT_EQ(o.frequency[plate], 53.0f);
        EXPECT_EQ(o.angle[plate], kAngles[plate]);
        EXPECT_STREQ(o.spotFunction[plate], "Round");
    }
    EXPECT_EQ(o.interpolate + o.accurateScreens, 0);
    EXPECT_EQ(o.backup, 0u);
}

// A neutral curve has 50 in every entry of its table.
TEST_F(ShellDefaultsTest, ColorBalanceCurvesAreNeutral) {
    const shell::ColorBalanceCurveSet& c = gOperationParameterBlock.colorBalanceCurves;
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(c.cyanTable[i], 50);
        ASSERT_EQ(c.magentaTable[i], 50);
        ASSERT_EQ(c.yellowTable[i], 50);
    }
    EXPECT_EQ(c.yellowCurve.points[8].x, 255);
}

}  // namespace
