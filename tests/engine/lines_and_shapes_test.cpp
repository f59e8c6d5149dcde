// Lines drawn with the brush: the points a segment stamps, worked by hand for every direction,
// the free-draw path through the shape callback, and the listing of a line's points into a
// growable array.
#include "engine/lines_and_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/brush_stamp.h"
#include "engine/image_list.h"
#include "engine/line_points.h"
#include "engine/undo_copy.h"
#include "engine_test_support.h"

namespace {

using engine::LinePoint;
using Points = std::vector<std::pair<int32_t, int32_t>>;

struct SegmentCase {
    const char* name;
    engine::LineSegmentShape segment;
    Points stamps;
};

const SegmentCase kSegmentCases[] = {
    {"SinglePoint", {2, 3, 2, 3}, {{2, 3}}},
    {"HorizontalFromTheSmallerEnd", {3, 1, 0, 1}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
    {"VerticalFromTheSmallerEnd", {1, 4, 1, 2}, {{1, 2}, {1, 3}, {1, 4}}},
    {"ShallowRisingStepsWithAPointBelow", {0, 0, 3, 1}, {{0, 0}, {1, 0}, {2, 1}, {2, 0}, {3, 1}}},
    {"ShallowRisingDrawnFromItsLeftEnd", {3, 1, 0, 0}, {{0, 0}, {1, 0}, {2, 1}, {2, 0}, {3, 1}}},
    {"FallingToTheLeftStepsWithAPointBefore", {3, 0, 0, 1}, {{0, 1}, {1, 1}, {2, 0}, {1, 0}, {3, 0}}},
    {"Diagonal", {0, 0, 2, 2}, {{0, 0}, {1, 1}, {1, 0}, {2, 2}, {2, 1}}},
    {"AntiDiagonal", {0, 2, 2, 0}, {{0, 2}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
    {"SteepSteppedAlongY", {0, 0, 1, 3}, {{0, 0}, {0, 1}, {1, 2}, {0, 2}, {1, 3}}},
    // The turn applies to shallow lines only: a steep line whose x falls as y rises puts its
    // extra point on the side of smaller x, away from the step.
    {"SteepWithOppositeDirections", {1, 0, 0, 3}, {{1, 0}, {1, 1}, {0, 2}, {-1, 2}, {0, 3}}},
    // Nothing is clipped here: each stamp keeps to the image pixel by pixel.
    {"ReachingPastTheLeftAndBottomEdges", {-2, -1, 1, 0}, {{-2, -1}, {-1, -1}, {0, 0}, {0, -1}, {1, 0}}},
};

class SegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTest, TracesThePointsInStampingOrder) {
    Points traced;
    engine::TraceBrushSegment(GetParam().segment, [&](int32_t x, int32_t y) { traced.emplace_back(x, y); });
    EXPECT_EQ(traced, GetParam().stamps);
}

INSTANTIATE_TEST_SUITE_P(Segments, SegmentTest, ::testing::ValuesIn(kSegmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stamped points of a longer line form one 4-connected set in every octant but the steep
// ones whose x falls as y rises (above).
bool IsFourConnected(const Points& points) {
    std::vector<bool> reached(points.size());
    std::vector<size_t> queue = {0};
    reached[0] = true;
    while (!queue.empty()) {
        const size_t at = queue.back();
        queue.pop_back();
        for (size_t i = 0; i < points.size(); ++i) {
            const int32_t distance =
                std::abs(points[i].first - points[at].first) + std::abs(points[i].second - points[at].second);
            if (!reached[i] && distance == 1) {
                reached[i] = true;
                queue.push_back(i);
            }
        }
    }
    return std::find(reached.begin(), reached.end(), false) == reached.end();
}

TEST(SegmentTest, LongLinesAreFourConnected) {
    for (const auto& [x1, y1] : Points{{17, 5}, {5, 17}, {-17, 5}, {17, -5}, {-17, -5}, {-5, -17}}) {
        SCOPED_TRACE(::testing::Message() << x1 << "," << y1);
        Points traced;
        engine::TraceBrushSegment({0, 0, x1, y1}, [&](int32_t x, int32_t y) { traced.emplace_back(x, y); });
        // Drawn from the left end, or from the lower end when steep.
        const bool fromSecond = std::abs(y1) > std::abs(x1) ? y1 < 0 : x1 < 0;
        EXPECT_EQ(traced.front(), fromSecond ? std::make_pair(x1, y1) : std::make_pair(0, 0));
        EXPECT_TRUE(IsFourConnected(traced));
    }
}

// A one-pixel brush in mask-paint mode sets exactly the traced points' mask bits.
TEST(DrawLineWithBrushTest, StampsEachPointOnceThroughTheFreeDrawCallback) {
    engine_test::ContextHolder context;
    engine_test::ImageHolder image(context.get(), {6, 4, false, true, 0});
    ASSERT_EQ(image.result(), 0);
    engine::EngineContext* c = context.get();
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(c), 0);
    c->maskEditMode = 1;
    ASSERT_EQ(engine::AllocateBrushShape(c, 1, 1), 0);
    const uint8_t dot = 0;
    engine::CopyBrushShape(&dot, c);

    EXPECT_EQ(engine::DrawLineWithBrush(c, 3, 0, 0, 1), engine::kOk);
    EXPECT_EQ(c->shapeKind, engine::kShapeFreeDraw);
    EXPECT_EQ(c->shapeCallback, &engine::DrawFreeDrawShape);
    const engine::LineSegmentShape& line = *c->lineSegment;
    EXPECT_EQ((Points{{line.x0, line.y0}, {line.x1, line.y1}}), (Points{{3, 0}, {0, 1}}));
    // Traced (0, 1), (1, 1), (2, 0), (1, 0), (3, 0): mask rows of one byte, bit x for column x.
    const uint8_t* mask = image.image()->currentMask;
    EXPECT_EQ((std::vector<uint8_t>(mask, mask + 4)), (std::vector<uint8_t>{0x0E, 0x03, 0x00, 0x00}));
    engine::FreeImageWorkBuffers(c);
}

struct ListedLine {
    LinePoint* points;
    int32_t capacity;
    int32_t count;
    Points Listed() const {
        Points listed;
        for (int32_t i = 0; i < count; ++i) listed.emplace_back(points[i].x, points[i].y);
        return listed;
    }
};

ListedLine ListLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t capacity) {
    ListedLine line{static_cast<LinePoint*>(std::malloc(sizeof(LinePoint) * capacity)), capacity, -1};
    line.points = engine::AppendLinePoints(x0, y0, x1, y1, nullptr, line.points, &line.capacity, &line.count);
    return line;
}

TEST(AppendLinePointsTest, ListsOnePointPerStepFromTheFirstEnd) {
    struct Case {
        engine::LineSegmentShape line;
        Points expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {{0, 0}}},
        {{5, 0, 0, 0}, {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {{0, 0, 2, 5}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}}},
        {{0, 0, 3, -2}, {{0, 0}, {1, -1}, {2, -2}, {3, -2}}},
        {{2, 5, 0, 0}, {{2, 5}, {1, 4}, {1, 3}, {0, 2}, {0, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        ListedLine line = ListLine(c.line.x0, c.line.y0, c.line.x1, c.line.y1, 64);
        EXPECT_EQ(line.Listed(), c.expected);
        EXPECT_EQ(line.capacity, 64);
        std::free(line.points);
    }
}

TEST(AppendLinePointsTest, GrowsAFullArrayByATenthPlusOne) {
    ListedLine exact = ListLine(0, 0, 9, 0, 10);
    EXPECT_EQ(exact.count, 10);
    EXPECT_EQ(exact.capacity, 12);
    std::free(exact.points);
    // 10 -> 12 -> 14 -> 16 -> 18 -> 20 -> 23 -> 26.
    ListedLine longer = ListLine(0, 0, 0, 24, 10);
    EXPECT_EQ(longer.count, 25);
    EXPECT_EQ(longer.capacity, 26);
    EXPECT_EQ(longer.Listed().back(), std::make_pair(0, 24));
    std::free(longer.points);
}

}  // namespace
