/*
 * Tests the path from nine control points to mapped pixels: the points listed along one line, the
 * table built from one curve, then the tables of a whole context applied to colours. The curve
 * stage tests start with identity curves in the map slots, replace one curve, build the tables and
 * compare mapped pixels with values worked out by hand or by the colour model converters. Build
 * has to come before apply, because a changed curve takes effect through its table, and the
 * fixture frees the tables after each test.
 */
#include "engine/curve_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/colour_models.h"
#include "engine/line_points.h"
#include "engine/memory.h"
#include "engine_test_support.h"

namespace {

using engine::ControlCurve;

ControlCurve CurveOf(const int32_t (&points)[9][2]) {
    ControlCurve curve;
    for (int i = 0; i < 9; ++i) curve.points[i] = {points[i][0], points[i][1]};
    return curve;
}

// The identity line of a curve area of width w, with y = f(x) for a changed curve.
template <typename F>
ControlCurve CurveThrough(int32_t w, F f) {
    ControlCurve curve;
    for (int i = 0; i < 9; ++i) {
        const int32_t x = i == 8 ? w : w * i / 8;
        curve.points[i] = {x, f(x)};
    }
    return curve;
}

std::vector<std::pair<int32_t, int32_t>> LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                                    int32_t capacity) {
    // The list comes from the engine's allocator because AppendLinePoints may hand back another
    // block when the list is full.
    auto* points =
        static_cast<engine::LinePoint*>(engine::AllocateMemory(capacity * sizeof(engine::LinePoint)));
    int32_t count = 0;
    // The returned pointer must replace the old one. Capacity goes in by address for the same
    // reason: a start of 1 has to end up holding four points in the third case.
    points = engine::AppendLinePoints(x0, y0, x1, y1, nullptr, points, &capacity, &count);
    std::vector<std::pair<int32_t, int32_t>> listed;
    for (int32_t i = 0; i < count; ++i) listed.emplace_back(points[i].x, points[i].y);
    engine::FreeMemory(&points);
    return listed;
}

TEST(LinePoints, OnePointPerStepFromTheFirstEndGrowingAFullList) {
    using P = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(LinePoints(0, 0, 0, 0, 4), (P{{0, 0}}));
    // Six points into room for two, so the list has to grow on the way; the order runs from x 5
    // down to 0, not from the smaller x.
    EXPECT_EQ(LinePoints(5, 0, 0, 0, 2), (P{{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}));
    // Listed along y from the lower end, x floored, then reversed: (2, 0) up to (0, 3).
    EXPECT_EQ(LinePoints(0, 3, 2, 0, 1), (P{{0, 3}, {0, 2}, {1, 1}, {2, 0}}));
    EXPECT_EQ(LinePoints(0, 0, 3, 1, 8), (P{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
}

TEST(CurveTables, EachColumnTakesTheYWhereTheLineEntersIt) {
    // A steep rise and fall, a 45-degree run, a slope of 2 and a run of equal points.
    const ControlCurve curve =
        CurveOf({{0, 0}, {1, 10}, {2, 0}, {4, 2}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}});
    EXPECT_EQ(engine::IsMapChanged(&curve), 1);
    // The filler -7 is no y of the curve, so entries past its last x show up as untouched.
    std::vector<int32_t> table(10, -7);
    ASSERT_EQ(engine::BuildMapTable(&curve, 1.0f, 1.0f, table.data(), 10), 0);
    // From (4, 2) to (6, 6) the line passes (4, 2), (4, 3), (5, 4), (5, 5), (6, 6), so column 4
    // keeps 2 and column 5 keeps 4: the first y in a column wins.
    EXPECT_EQ(table, (std::vector<int32_t>{0, 10, 0, 1, 2, 4, 6, -7, -7, -7}));
}

TEST(CurveTables, ScaledPointsRoundHalfUp) {
    // x and y of (2k + 1, 1) at scale 0.5 land on k + 1 and 1, not truncated to k and 0.
    ControlCurve curve;
    for (int k = 0; k < 9; ++k) curve.points[k] = {2 * k + 1, 1};
    std::vector<int32_t> table(11, -7);
    ASSERT_EQ(engine::BuildMapTable(&curve, 0.5f, 0.5f, table.data(), 11), 0);
    // The nine points land on x 1 to 9, so entries 0 and 10 keep the filler.
    EXPECT_EQ(table, (std::vector<int32_t>{-7, 1, 1, 1, 1, 1, 1, 1, 1, 1, -7}));
}

class CurveStage : public ::testing::Test {
  protected:
    void SetUp() override {
        for (engine::MapSlot& slot : ctx()->mapSlots)
            slot.curve = CurveThrough(200, [](int32_t x) { return x; });
        ctx()->mapAreaWidth = ctx()->mapAreaHeight = 200;
    }
    // Also runs when no table was built or a test has already freed them.
    void TearDown() override { engine::FreeCurveLookupTables(ctx()); }
    engine::EngineContext* ctx() const { return context.get(); }
    void Apply(int32_t* r, int32_t* g, int32_t* b) const { engine::ApplyCurveTables(ctx(), r, g, b); }
    void ExpectMapped(std::array<int32_t, 3> in, std::array<int32_t, 3> out) const {
        Apply(&in[0], &in[1], &in[2]);
        EXPECT_EQ(in, out);
    }
    engine_test::ContextHolder context;
};

TEST_F(CurveStage, IdentityCurvesBuildNoTableAndChangeNothing) {
    ASSERT_EQ(engine::BuildCurveLookupTables(ctx()), 0);
    // A null table stands for an unchanged channel, which then passes through as it is.
    for (const engine::MapSlot& slot : ctx()->mapSlots) EXPECT_EQ(slot.table, nullptr);
    ExpectMapped({12, 200, 77}, {12, 200, 77});
}

TEST_F(CurveStage, OnlyTheChangedChannelIsMappedAndEveryEntryIsDefined) {
    // An inverting Blue curve on a 200-pixel area: point 8 at x 199 scales to 255, so entry 256
    // takes the value of the last entry the curve wrote.
    ControlCurve& blue = ctx()->mapSlots[engine::kMapBlue].curve;
    blue = CurveThrough(200, [](int32_t x) { return 199 - std::min(x, 199); });
    // CurveThrough ends at x 200, so the last point is pulled back to 199, the last pixel of the
    // area.
    blue.points[8] = {199, 0};
    ASSERT_EQ(engine::BuildCurveLookupTables(ctx()), 0);
    const int32_t* table = ctx()->mapSlots[engine::kMapBlue].table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ctx()->mapSlots[engine::kMapRed].table, nullptr);
    // Point 0 is (0, 199), the top of the area, and scales to 255.
    EXPECT_EQ(table[0], 255);
    EXPECT_EQ(table[255], 0);
    EXPECT_EQ(table[256], table[255]);
    ExpectMapped({12, 200, 0}, {12, 200, 255});
    engine::FreeCurveLookupTables(ctx());
    EXPECT_EQ(ctx()->mapSlots[engine::kMapBlue].table, nullptr);
}

TEST_F(CurveStage, CyanCurveWorksOnTheComplement) {
    // Cyan flattened to 0 makes the red channel full whatever it was.
    ctx()->mapSlots[engine::kMapCyan].curve = CurveThrough(200, [](int32_t) { return 0; });
    ASSERT_EQ(engine::BuildCurveLookupTables(ctx()), 0);
    // Red 30 is cyan 225; the curve turns that into 0, and the complement of 0 is 255. Green and
    // blue have no table and stay.
    ExpectMapped({30, 40, 50}, {255, 40, 50});
}

TEST_F(CurveStage, HueTableOfZeroTurnsColoursRedKeepingLightnessAndSaturation) {
    ctx()->mapSlots[engine::kMapHue].curve = CurveThrough(200, [](int32_t) { return 0; });
    ASSERT_EQ(engine::BuildCurveLookupTables(ctx()), 0);
    const std::vector<uint8_t> photo = engine_test::MakePhotoLikeImage(64, 4, 9);
    for (size_t i = 0; i + 2 < photo.size(); i += 3) {
        // The picture's bytes are in blue, green, red order.
        int32_t r = photo[i + 2], g = photo[i + 1], b = photo[i];
        int32_t hue, lightness, saturation;
        engine::ConvertRgbToHls(photo[i + 2], photo[i + 1], photo[i], &hue, &lightness, &saturation);
        uint8_t want[3];
        // The expected colour goes through the engine's own converters with hue 0, so this checks
        // that the stage replaces the hue alone, not the conversion arithmetic.
        engine::ConvertHlsToRgb(0, lightness, saturation, &want[0], &want[1], &want[2]);
        Apply(&r, &g, &b);
        ASSERT_EQ(r, want[0]);
        ASSERT_EQ(g, want[1]);
        ASSERT_EQ(b, want[2]);
    }
}

}  // namespace
