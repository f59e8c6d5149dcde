// The shared canvas routines: polygon vertices, view origins and the curve point list.
#include "canvas/canvas_routines.h"

#include <gtest/gtest.h>

#include <vector>

namespace canvas_test {
namespace {

using platform::POINTL;

// Runs the shared canvas routines on small inputs and compares the exact integer results,
// truncation included. Polygon, ListOf and PointsOf turn vectors into the arguments the routines
// take and back again, and ExpectPoints compares the points in order. A polygon has one vertex
// more than its sides, since the last one closes the figure. In a curve list only the first count
// entries are in use, while its vectors may be longer.
std::vector<POINTL> Polygon(int32_t sides, int32_t pointerX, int32_t pointerY) {
    std::vector<POINTL> vertices(static_cast<size_t>(sides) + 1);
    canvas::RegularPolygonVertices(100, 100, pointerX, pointerY, sides, vertices.data());
    return vertices;
}

void ExpectPoints(const std::vector<POINTL>& got, const std::vector<POINTL>& want) {
    // A size mismatch returns from this helper at once, so the loop cannot read past the end of
    // the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
    }
}

TEST(RegularPolygonTest, SquareTurnsAQuarterAtATime) {
    // The pointer lies at (10, 0) from the centre, and the first vertex is that offset turned a
    // quarter, (0, 10). Each further vertex turns it again, and the fifth meets the first exactly.
    ExpectPoints(Polygon(4, 110, 100), {{100, 110}, {90, 100}, {100, 90}, {110, 100}, {100, 110}});
}

TEST(RegularPolygonTest, TriangleClosesOnePixelOffFromTheRoundedTable) {
    ExpectPoints(Polygon(3, 110, 100), {{100, 110}, {91, 95}, {108, 95}, {99, 109}});
}

TEST(RegularPolygonTest, SidesOutsideTheTableCollapseOntoTheCentre) {
    // The first vertex does not depend on the table, so it still lands at (100, 110); the other 18
    // fall on the centre.
    const std::vector<POINTL> vertices = Polygon(18, 110, 100);
    EXPECT_EQ(vertices[0].x, 100);
    EXPECT_EQ(vertices[0].y, 110);
    for (size_t i = 1; i < vertices.size(); ++i) {
        EXPECT_EQ(vertices[i].x, 100) << i;
        EXPECT_EQ(vertices[i].y, 100) << i;
    }
}

TEST(ViewOriginTest, AddsTheTruncatedOrigin) {
    canvas::CanvasRecord canvas{};
    canvas.viewOriginX = 10.75f;
    canvas.viewOriginY = 3.5f;
    int16_t x = 4, y = -9;
    canvas::AddViewOrigin(x, y, canvas);
    EXPECT_EQ(x, 14);
    // The fraction of the origin counts: -9 + 3.5 = -5.5 truncates towards zero to -5, where
    // dropping the fraction first would give -6.
    EXPECT_EQ(y, -5);
}

canvas::CurvePointList ListOf(std::vector<POINTL> points, int32_t selected,
                              uint8_t type = canvas::kCurveSpline) {
    canvas::CurvePointList list;
    list.count = static_cast<int32_t>(points.size());
    // Points and sharpness are kept the same length, and the list is only ever enlarged, so a
    // short list keeps its default capacity.
    if (list.Capacity() < list.count) {
        list.points.resize(points.size());
        list.sharpness.resize(points.size());
    }
    std::copy(points.begin(), points.end(), list.points.begin());
    list.selected = selected;
    list.curveType = type;
    return list;
}

std::vector<POINTL> PointsOf(const canvas::CurvePointList& list) {
    return std::vector<POINTL>(list.points.begin(), list.points.begin() + list.count);
}

TEST(CurvePointTest, InsertionPutsTheMidpointAfterTheSelectedPoint) {
    canvas::CurvePointList list = ListOf({{0, 0}, {11, 21}, {40, 40}}, 0);
    canvas::InsertCurvePoint(list);
    // The midpoint of (0, 0) and (11, 21) is (5.5, 10.5), truncated to (5, 10).
    ExpectPoints(PointsOf(list), {{0, 0}, {5, 10}, {11, 21}, {40, 40}});
}

TEST(CurvePointTest, InsertionGrowsTheListBy25UpTo2000) {
    std::vector<POINTL> full(canvas::kCurvePointStep, POINTL{2, 2});
    canvas::CurvePointList list = ListOf(full, 3);
    canvas::InsertCurvePoint(list);
    EXPECT_EQ(list.Capacity(), 2 * canvas::kCurvePointStep);
    EXPECT_EQ(list.count, canvas::kCurvePointStep + 1);
    canvas::CurvePointList most = ListOf(std::vector<POINTL>(canvas::kMostCurvePoints, POINTL{1, 1}), 5);
    canvas::InsertCurvePoint(most);
    // A list already at the limit is left as it was: no point is added and nothing grows.
    EXPECT_EQ(most.count, canvas::kMostCurvePoints);
    EXPECT_EQ(most.Capacity(), canvas::kMostCurvePoints);
}

// Here left means the points that remain after the removal, not a direction.
struct Removal {
    uint8_t type;
    int32_t selected;
    std::vector<POINTL> left;
};

class CurvePointRemovalTest : public ::testing::TestWithParam<Removal> {};

TEST_P(CurvePointRemovalTest, RemovesTheSelectedPoint) {
    const Removal c = GetParam();
    canvas::CurvePointList list = ListOf({{1, 1}, {2, 2}, {3, 3}, {4, 4}}, c.selected, c.type);
    canvas::DeleteCurvePoint(list);
    ExpectPoints(PointsOf(list), c.left);
}

// A spline loses just the selected point. A sharp fillet loses the selected point and the one
// after it, so index 1 of four leaves the first and fourth; when the last point is selected there
// is none after it, and it goes alone.
INSTANTIATE_TEST_SUITE_P(Kinds, CurvePointRemovalTest,
                         ::testing::Values(Removal{canvas::kCurveSpline, 1, {{1, 1}, {3, 3}, {4, 4}}},
                                           Removal{canvas::kCurveSpline, 3, {{1, 1}, {2, 2}, {3, 3}}},
                                           Removal{canvas::kCurveSharpFillet, 3, {{1, 1}, {2, 2}, {3, 3}}},
                                           Removal{canvas::kCurveSharpFillet, 1, {{1, 1}, {4, 4}}},
                                           Removal{canvas::kCurveSharpFillet, 2, {{1, 1}, {2, 2}}}));

}  // namespace
}  // namespace canvas_test
