// The Coons warp: Bezier control values, the edge curves and straight edges, arc-length and index
// resampling, and whole warps of small images (straight border edges are the identity, sources
// outside reflect, images past 2048 pixels do not overflow the fixed-point walk).
#include "engine/coons_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry_test_support.h"

namespace {

using engine::CoonsEdge;
using engine::EdgePointList;
using geometry_test::Packed;
using geometry_test::Rows;

TEST(BezierControls, ThroughPointsAtEqualSteps) {
    struct Case {
        std::vector<float> values, controls;
    };
    const Case cases[] = {
        {{3, 7}, {3, 7}},
        {{0, 10, 0}, {0, 20, 0}},
        {{0, 3, 6, 9}, {0, 3, 6, 9}},
        {{0, 6, 6, 0}, {0, 9, 9, 0}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {{0, 0, 12, 0, 0}, {0, -36, 80, -36, 0}},
    };
    for (const Case& c : cases) {
        std::vector<float> controls(c.values.size());
        engine::ComputeBezierControlPoints(controls.data(), c.values.data(),
                                           static_cast<int32_t>(c.values.size()));
        for (size_t i = 0; i < controls.size(); ++i) EXPECT_NEAR(controls[i], c.controls[i], 1e-4) << i;
    }
}

TEST(BezierControls, BernsteinWeights) {
    EXPECT_FLOAT_EQ(engine::BernsteinWeight(0, 4, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(engine::BernsteinWeight(2, 4, 0.5f), 6.0f / 16.0f);
    EXPECT_FLOAT_EQ(engine::BernsteinWeight(1, 4, 0.5f), 4.0f / 16.0f);
    EXPECT_FLOAT_EQ(engine::BernsteinWeight(4, 4, 1.0f), 1.0f);
}

CoonsEdge Edge(std::vector<engine::ControlPoint> points) {
    CoonsEdge edge{};
    for (size_t i = 0; i < points.size(); ++i) edge.points[i] = points[i];
    return edge;
}

TEST(EdgeCurves, StraightEdgesHalveTowardZeroAndRunByPatchSide) {
    const std::vector<engine::ControlPoint> forwards{{0, 0}, {2, 1}, {4, 2}, {6, 3}, {9, 5}};
    const std::vector<engine::ControlPoint> backwards{{9, 5}, {6, 3}, {4, 2}, {2, 1}, {0, 0}};
    for (int32_t side = 0; side < 4; ++side) {
        CoonsEdge edge = Edge({{0, 0}, {9, 5}, {77, 77}, {77, 77}, {77, 77}});
        engine::StraightenEdge(&edge, side);
        const auto& expected = side < 2 ? forwards : backwards;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(edge.points[i].x, expected[i].x) << side << " " << i;
            EXPECT_EQ(edge.points[i].y, expected[i].y) << side << " " << i;
        }
    }
    // Negative coordinates halve toward zero, not down.
    CoonsEdge edge = Edge({{-5, 0}, {0, -3}});
    engine::StraightenEdge(&edge, 0);
    EXPECT_EQ(edge.points[2].x, -2);
    EXPECT_EQ(edge.points[2].y, -1);
    EXPECT_EQ(edge.points[1].x, -3);
}

TEST(EdgeCurves, CurveThroughPointsOnALineStaysOnIt) {
    const std::vector<engine::ControlPoint> curve =
        engine::BuildEdgeCurve(Edge({{0, 0}, {100, 50}, {200, 100}, {300, 150}, {400, 200}}));
    ASSERT_EQ(curve.size(), 51u);
    EXPECT_EQ(curve.front().x, 0);
    EXPECT_EQ(curve.front().y, 0);
    EXPECT_EQ(curve.back().x, 400);
    EXPECT_EQ(curve.back().y, 200);
    for (size_t k = 1; k < curve.size(); ++k) {
        EXPECT_GE(curve[k].x, curve[k - 1].x) << k;
        EXPECT_LE(std::abs(2 * curve[k].y - curve[k].x), 2) << k;  // weights are truncated to thousandths
        EXPECT_LE(std::abs(curve[k].x - static_cast<int32_t>(8 * k)), 2) << k;
    }
}

TEST(EdgeCurves, CurvePassesThroughItsMiddlePoint) {
    const std::vector<engine::ControlPoint> curve =
        engine::BuildEdgeCurve(Edge({{0, 0}, {100, 40}, {200, 80}, {300, 40}, {400, 0}}));
    EXPECT_NEAR(curve[25].x, 200, 2);
    EXPECT_NEAR(curve[25].y, 80, 2);
}

TEST(EdgeResampling, ArcLengthSpacingAndDegenerateEdges) {
    const EdgePointList bent{{0, 0}, {6, 0}, {6, 4}};
    const EdgePointList even = engine::ResampleByArcLength(bent, 6);
    ASSERT_EQ(even.size(), 6u);
    const float expected[6][2] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 2}, {6, 4}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(even[i].x, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(even[i].y, expected[i][1], 1e-3) << i;
    }
    const EdgePointList still = engine::ResampleByArcLength({{3, 5}, {3, 5}, {3, 5}}, 4);
    ASSERT_EQ(still.size(), 4u);
    for (const engine::EdgePoint& p : still) {
        EXPECT_EQ(p.x, 3);
        EXPECT_EQ(p.y, 5);
    }
}

TEST(EdgeResampling, ByIndexInterpolatesBetweenNeighbours) {
    const EdgePointList points = engine::ResampleByIndex({{0, 0}, {10, 0}, {10, 10}}, 5);
    const float expected[5][2] = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}};
    ASSERT_EQ(points.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(points[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(points[i].y, expected[i][1]) << i;
    }
}

// A patch along the image's border, shifted by shiftX: each side a straight line from corner
// to corner, the four running once around.
engine::PatchEdges BorderPatch(int32_t w, int32_t h, float shiftX = 0) {
    const float right = static_cast<float>(w - 1) + shiftX, bottom = static_cast<float>(h - 1);
    return {{{shiftX, 0}, {right, 0}},
            {{right, 0}, {right, bottom}},
            {{right, bottom}, {shiftX, bottom}},
            {{shiftX, bottom}, {shiftX, 0}}};
}

int WalkPatch(Packed& source, Packed& result, uint8_t interpolation, const engine::PatchEdges& patch) {
    const engine::WarpBuffers buffers{source.pixels(), result.pixels(), source.width(),
                                      source.height(), interpolation,   nullptr};
    return engine::TraverseCoonsPatch(
        engine::ResampleEnvelopeEdges(patch, source.width(), source.height(), 0), 0, 0,
        engine::SampleWarpSource, buffers);
}

Rows Pattern(int32_t w, int32_t h) {
    Rows rows(h, std::vector<int>(w));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) rows[y][x] = (x * 7 + y * 31) % 240;
    return rows;
}

TEST(CoonsPatch, StraightBorderEdgesAreTheIdentityWithNearestNeighbour) {
    Packed source(Pattern(7, 5)), result(7, 5, 0);
    ASSERT_EQ(WalkPatch(source, result, engine::kNearestNeighbour, BorderPatch(7, 5)), engine::kOk);
    EXPECT_EQ(result.Values(), source.Values());
}

// Half a pixel right and down: with interpolation on, each pixel mixes with its right, lower and
// lower-right neighbours in about equal parts; the last column and row keep their values.
TEST(CoonsPatch, StraightBorderEdgesAverageNeighboursWithInterpolation) {
    Rows checker(4, std::vector<int>(5));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) checker[y][x] = (x + y) % 2 == 0 ? 0 : 200;
    Packed source(checker), result(5, 4, 0);
    ASSERT_EQ(WalkPatch(source, result, engine::kBilinear, BorderPatch(5, 4)), engine::kOk);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            if (x == 4 || y == 3)
                EXPECT_EQ(result.Value(x, y), checker[y][x]) << x << "," << y;
            else
                EXPECT_NEAR(result.Value(x, y), 100, 2) << x << "," << y;
        }
    }
}

TEST(CoonsPatch, SourcesOutsideTheImageReflect) {
    Packed source(Pattern(6, 3)), result(6, 3, 0);
    ASSERT_EQ(WalkPatch(source, result, engine::kNearestNeighbour, BorderPatch(6, 3, -2)), engine::kOk);
    const int fromColumn[6] = {2, 1, 0, 1, 2, 3};  // x - 2, folded at 0
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(result.Value(x, y), source.Value(fromColumn[x], y)) << x << "," << y;
}

// 3000 x 2^20 passes 2^31: the fixed-point walk keeps its sums in 64 bits.
TEST(CoonsPatch, WideImagesKeepTheirPositions) {
    Packed source(Pattern(3000, 2)), result(3000, 2, 0);
    ASSERT_EQ(WalkPatch(source, result, engine::kNearestNeighbour, BorderPatch(3000, 2)), engine::kOk);
    EXPECT_EQ(result.Values(), source.Values());
}

// The dialog's stored edges for a patch along the border: A the bottom, B the right side, C the
// top (row 0), D the left side, each straight from its first to its second point. Through the
// curve's weights (each truncated to thousandths) the far sides land one pixel inside between
// their exact ends: the first row and column and the corners are kept, and the middle of the far
// column comes from the column before it.
TEST(CoonsWarp, StoredStraightEdgesWarpAlongTheBorder) {
    const int32_t w = 7, h = 5;
    engine::CoonsWarpControls controls{
        {Edge({{0, h - 1}, {w - 1, h - 1}}), Edge({{w - 1, 0}, {w - 1, h - 1}}), Edge({{0, 0}, {w - 1, 0}}),
         Edge({{0, 0}, {0, h - 1}})},
        engine::kStraightEdges,
        0,
        0,
        0,
        0,
        w,
        h};
    Packed source(Pattern(w, h)), result(w, h, 0);
    const engine::WarpBuffers buffers{source.pixels(),           result.pixels(), w, h,
                                      engine::kNearestNeighbour, nullptr};
    ASSERT_EQ(engine::RunCoonsWarp(controls, engine::SampleWarpSource, buffers), engine::kOk);
    for (int32_t x = 0; x < w; ++x) EXPECT_EQ(result.Value(x, 0), source.Value(x, 0)) << x;
    for (int32_t y = 0; y < h; ++y) EXPECT_EQ(result.Value(0, y), source.Value(0, y)) << y;
    EXPECT_EQ(result.Value(w - 1, h - 1), source.Value(w - 1, h - 1));
    EXPECT_EQ(result.Value(w - 1, 2), source.Value(w - 2, 2));
}

TEST(CoonsControls, ScaleByAreaAndOffsetFactor) {
    CoonsEdge edge = Edge({{0, 0}, {10, 5}});
    engine::ScaleCoonsEdge(&edge, 2, 2.0f, 3.0f);  // factor 1 + 2 x 0.25
    EXPECT_EQ(edge.points[1].x, 30);
    EXPECT_EQ(edge.points[1].y, 22);
    // A control area of 0 gives infinite scales; the points stay integers.
    engine::ScaleCoonsEdge(&edge, 0, INFINITY, NAN);
    EXPECT_EQ(edge.points[1].x, INT32_MAX);
    EXPECT_EQ(edge.points[1].y, 0);
}

}  // namespace

// Each offset scales its own edge: top with C, left with B, right with A, bottom with D; an
// offset of 4 doubles the edge's coordinates on top of the area's scale.
TEST(CoonsControls, EachOffsetScalesItsOwnEdge) {
    struct Case {
        int32_t engine::CoonsWarpControls::*offset;
        int edge;
    };
    const Case cases[] = {{&engine::CoonsWarpControls::topOffset, 2},
                          {&engine::CoonsWarpControls::leftOffset, 1},
                          {&engine::CoonsWarpControls::rightOffset, 0},
                          {&engine::CoonsWarpControls::bottomOffset, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        engine::CoonsWarpControls controls{};
        for (CoonsEdge& edge : controls.edges) edge = Edge({{3, 5}, {7, 9}});
        controls.areaWidth = 50;
        controls.areaHeight = 40;
        controls.*c.offset = 4;
        engine::ScaleCoonsEdgesToImage(&controls, 100, 120);  // x 2 across, x 3 up
        for (int e = 0; e < 4; ++e) {
            const int32_t factor = e == c.edge ? 2 : 1;
            EXPECT_EQ(controls.edges[e].points[1].x, 14 * factor) << e;
            EXPECT_EQ(controls.edges[e].points[1].y, 27 * factor) << e;
        }
    }
}
