// The point-to-point warp and the elastic image on small images: unchanged line pairs and the
// border pairs are the identity (or the four-neighbour average with interpolation), a moved
// pair moves the picture, lines of length 0 and overlong lists are safe; an elastic control
// dragged nowhere, dragged aside and dragged out of its rectangle.
#include "engine/point_warp.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry_test_support.h"

namespace {

using geometry_test::kKey;
using geometry_test::Packed;
using geometry_test::Rows;

Rows Pattern(int32_t w, int32_t h) {
    Rows rows(h, std::vector<int>(w));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) rows[y][x] = (x * 9 + y * 23) % 250;
    return rows;
}

engine::LinePairList Lines(std::vector<std::vector<int32_t>> lines) {
    engine::LinePairList list{};
    list.lastIndex = static_cast<int32_t>(lines.size()) - 1;
    for (size_t i = 0; i < lines.size(); ++i)
        for (int k = 0; k < 4; ++k) list.lines[i][k] = lines[i][k];
    return list;
}

struct PointWarp {
    Packed source;
    Packed result;
    explicit PointWarp(const Rows& rows) : source(rows), result(source.width(), source.height(), 0) {}

    int Run(const engine::LinePairList& from, const engine::LinePairList& to, uint8_t interpolation,
            int32_t anchor = 0) {
        const engine::PointWarpSettings settings{1.0f,  1.0f, 1.0f, 1.0f, source.width(), source.height(),
                                                 anchor};
        const engine::WarpBuffers buffers{source.pixels(), result.pixels(), source.width(),
                                          source.height(), interpolation,   nullptr};
        return engine::WarpPointToPoint(from, to, settings, engine::SampleWarpSource, buffers);
    }
};

TEST(PointWarp, UnchangedPairsAndTheBorderPairsAreTheIdentity) {
    const engine::LinePairList pair = Lines({{3, 2, 15, 9}});
    const engine::LinePairList none = Lines({});
    for (int32_t anchor : {0, 1}) {
        PointWarp warp(Pattern(24, 20));
        const engine::LinePairList& lines = anchor != 0 ? none : pair;
        ASSERT_EQ(warp.Run(lines, lines, engine::kNearestNeighbour, anchor), engine::kOk);
        EXPECT_EQ(warp.result.Values(), warp.source.Values()) << anchor;
    }
}

// Both fractions are 0.5: the mix of each pixel with its right, lower and lower-right neighbours;
// the last column and row are copies. So for one unchanged pair of the user's and for the border
// pairs alone.
TEST(PointWarp, UnchangedPairsAverageNeighboursWithInterpolation) {
    Rows checker(20, std::vector<int>(22));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 22; ++x) checker[y][x] = (x + y) % 2 == 0 ? 0 : 200;
    for (const auto& [lines, anchor] : {std::pair{Lines({{3, 2, 15, 9}}), 0}, std::pair{Lines({}), 1}}) {
        PointWarp warp(checker);
        ASSERT_EQ(warp.Run(lines, lines, engine::kBilinear, anchor), engine::kOk);
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 22; ++x) {
                const int expected = x == 21 || y == 19 ? checker[y][x] : 100;
                EXPECT_EQ(warp.result.Value(x, y), expected) << x << "," << y << " anchor " << anchor;
            }
        }
    }
}

// The source line two pixels right of the destination line: each pixel comes from two to its
// right, and the last two columns from outside, in the key colour.
TEST(PointWarp, AMovedPairMovesThePicture) {
    PointWarp warp(Pattern(12, 6));
    ASSERT_EQ(warp.Run(Lines({{4, 1, 4, 5}}), Lines({{2, 1, 2, 5}}), engine::kNearestNeighbour), engine::kOk);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(warp.result.Value(x, y), x + 2 < 12 ? warp.source.Value(x + 2, y) : kKey)
                << x << "," << y;
    }
}

TEST(PointWarp, LinesOfLengthZeroMoveByTheirOffset) {
    PointWarp warp(Pattern(8, 5));
    ASSERT_EQ(warp.Run(Lines({{3, 2, 3, 2}}), Lines({{2, 2, 2, 2}}), engine::kNearestNeighbour), engine::kOk);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(warp.result.Value(x, y), x + 1 < 8 ? warp.source.Value(x + 1, y) : kKey)
                << x << "," << y;
}

// A damaged count: at most the room of the list is read.
TEST(PointWarp, ListsLongerThanTheirRoomAreCut) {
    engine::LinePairList lines = Lines({{3, 2, 6, 2}});
    for (int32_t i = 1; i < engine::kLinePairRoom; ++i)
        for (int k = 0; k < 4; ++k) lines.lines[i][k] = lines.lines[0][k];
    lines.lastIndex = 1000;
    PointWarp warp(Pattern(8, 5));
    ASSERT_EQ(warp.Run(lines, lines, engine::kNearestNeighbour, 1), engine::kOk);
    EXPECT_EQ(warp.result.Values(), warp.source.Values());
}

TEST(PointWarp, NoPairsKeepEachPixelWithNoFraction) {
    const engine::SourcePosition p = engine::MapByLinePairs(5, 7, nullptr, nullptr, 0);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(p.fractionX, 0.0f);
    EXPECT_EQ(p.fractionY, 0.0f);
}

TEST(PointWarp, DistanceFromTheDestinationLine) {
    const engine::WarpLine line = engine::MakeWarpLine(0, 0, 10, 0);
    EXPECT_FLOAT_EQ(engine::MapThroughLinePair(5, 3, line, line).distance, 3.0f);    // beside it
    EXPECT_FLOAT_EQ(engine::MapThroughLinePair(-3, 4, line, line).distance, 5.0f);   // before its start
    EXPECT_FLOAT_EQ(engine::MapThroughLinePair(13, -4, line, line).distance, 5.0f);  // past its end
}

// A horizontal ramp 20x + 3y, which the bilinear mix reproduces where the fractions are exact.
Rows Ramp(int32_t w, int32_t h) {
    Rows rows(h, std::vector<int>(w));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) rows[y][x] = 20 * x + 3 * y;
    return rows;
}

engine::ElasticControl Control(int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t mx, int32_t my) {
    return {1, h, w, 0, 0, mx, my, cx, cy};
}

int Elastic(Packed& image, const std::vector<engine::ElasticControl>& list) {
    const engine::ElasticControls controls{image.height(), image.width(), list.data(),
                                           static_cast<int32_t>(list.size())};
    return engine::RunElasticImage(controls, image.get(), nullptr);
}

// Dragged nowhere: the top-left quadrant maps onto itself, the right and bottom quadrants are
// drawn from one column and one row fewer (their far corners take column n - 1 and row m - 1).
TEST(ElasticImage, ADragToTheCentreItselfSqueezesTheFarQuadrants) {
    const Rows ramp = Ramp(9, 7);
    Packed image(ramp);
    // The control covers the picture: n = 8 columns, m = 6 rows, centre (4, 3).
    ASSERT_EQ(Elastic(image, {Control(9, 7, 4, 3, 4, 3)}), engine::kOk);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image.Value(x, y), ramp[y][x]) << x << "," << y;
    // Top right, row 1: source x = 4 + 3 j / 4.
    EXPECT_EQ(image.Value(5, 1), 20 * 4.75 + 3);
    EXPECT_EQ(image.Value(6, 1), 20 * 5.5 + 3);
    // Bottom right, its first row: the same columns.
    EXPECT_EQ(image.Value(6, 3), 20 * 5.5 + 9);
    // Column 8 lies outside the area and is left alone.
    for (int32_t y = 0; y < 7; ++y) EXPECT_EQ(image.Value(8, y), ramp[y][8]) << y;
    // Bottom left, its second row: source y = 3 + 2 / 3, the rows from 3 to 5 spread over three
    // (10 a row), where the same rows unwarped would keep 40.
    Rows tall(7, std::vector<int>(9));
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x) tall[y][x] = 10 * y;
    Packed rows(tall);
    ASSERT_EQ(Elastic(rows, {Control(9, 7, 4, 3, 4, 3)}), engine::kOk);
    for (int32_t x = 1; x < 4; ++x) EXPECT_EQ(rows.Value(x, 4), 36) << x;
}

TEST(ElasticImage, DraggingTheCentreMovesThePicture) {
    const Rows pattern = Pattern(31, 9);
    Packed image(pattern);
    ASSERT_EQ(Elastic(image, {Control(31, 9, 15, 4, 25, 4)}), engine::kOk);
    EXPECT_EQ(image.Value(15, 4), pattern[4][5]);  // the picture 10 pixels right
}

TEST(ElasticImage, SourcesOutsideTheRectangleTakeTheKeyColour) {
    Packed image(Pattern(21, 9));
    ASSERT_EQ(Elastic(image, {Control(21, 9, 5, 4, 15, 4)}), engine::kOk);
    EXPECT_EQ(image.Value(5, 4), kKey);  // from (-5, 4)
}

TEST(ElasticImage, ControlsAfterOneNotInUseAreIgnored) {
    const Rows pattern = Pattern(31, 9);
    Packed image(pattern);
    std::vector<engine::ElasticControl> list{Control(31, 9, 15, 4, 25, 4), Control(31, 9, 15, 4, 5, 4)};
    list[0].inUse = 0;
    ASSERT_EQ(Elastic(image, list), engine::kOk);
    EXPECT_EQ(image.Values(), pattern);
    // Both in use: the second works on the first's result.
    list[0].inUse = 1;
    ASSERT_EQ(Elastic(image, list), engine::kOk);
    EXPECT_NE(image.Values(), pattern);
    const engine::ElasticControls controls{9, 31, list.data(), 2};
    EXPECT_EQ(engine::SumElasticControlAreas(controls, 2.0f, 0.5f), 2 * (62 * 4));
}

}  // namespace
