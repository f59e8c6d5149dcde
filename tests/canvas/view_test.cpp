// Window-to-image point mapping and scrolling the view by bars and keys.
#include <gtest/gtest.h>

#include "canvas/scrolling.h"
#include "canvas/view_transform.h"

namespace canvas {
namespace {

// Checks the arithmetic that ties window pels to image pixels, then the scrolling built on it. A
// view is a zoom and an image origin: window to image divides by the zoom and adds the origin, and
// image to window subtracts the origin and multiplies. Results are cut to whole numbers, so a
// round trip can lose pels: at zoom 3 with origin 2, window column 10 gives image column 5, which
// maps back to 9. The scrolling tests then clamp the origin, turn bar commands into steps and
// apply the steps.
TEST(ViewTransformTest, WindowAndImagePointsMapBothWays) {
    struct Case {
        ViewMapping view;
        int16_t windowX, windowY, imageX, imageY;
    };
    const Case cases[] = {
        {{1.0f, 5.0f, 7.0f}, 10, 20, 15, 27},
        {{3.0f, 2.0f, 0.0f}, 10, 5, 5, 1},
        {{0.5f, 0.0f, 4.0f}, 10, 5, 20, 14},
    };
    for (const Case& c : cases) {
        // The mapping overwrites the coordinates it is given, so each case works on copies.
        int16_t x = c.windowX;
        int16_t y = c.windowY;
        MapWindowPointToImage(c.view, x, y);
        EXPECT_EQ(x, c.imageX);
        EXPECT_EQ(y, c.imageY);
    }
    int16_t x = 5;
    int16_t y = 1;
    MapImagePointToWindow({3.0f, 2.0f, 0.0f}, x, y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 3);
}

TEST(ViewTransformTest, ImageLineToWindow) {
    LinePoint first{10, 20};
    LinePoint second{-4, 3};
    // Both ends are mapped in place, and a point left of the origin goes negative: (-4 - 2) * 2.5
    // = -15. The first y is cut from 47.5 to 47.
    MapImageLineToWindow({2.5f, 2.0f, 1.0f}, first, second);
    EXPECT_EQ(first.x, 20);
    EXPECT_EQ(first.y, 47);
    EXPECT_EQ(second.x, -15);
    EXPECT_EQ(second.y, 5);
}

TEST(ViewTransformTest, ViewOffsetDividesByTheZoomWithoutTheOrigin) {
    int16_t x = 9;
    int16_t y = 31;
    // Only the division is applied here, 31 / 3 giving 10, so the result is an offset within the
    // view and not an image position.
    MapWindowPointToViewOffset(3.0f, 300, 200, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 10);
}

TEST(ViewTransformTest, AutoScrollShiftsEveryPolygonPointByTheStep) {
    platform::POINTL points[3] = {{10, 20}, {30, 40}, {-5, 7}};
    platform::POINTL last{50, 60};
    // The step is given in image units and multiplied by the zoom, the third number: -4 * 1.5 = -6
    // and 2 * 1.5 = 3. The separate last point must move with the array or the polygon would come
    // apart.
    ShiftPointArray(points, 3, last, {-4.0f, 2.0f, 1.5f});  // 6 pels left, 3 up
    EXPECT_EQ(points[0].x, 4);
    EXPECT_EQ(points[0].y, 23);
    EXPECT_EQ(points[2].x, -11);
    EXPECT_EQ(points[2].y, 10);
    EXPECT_EQ(last.x, 44);
    EXPECT_EQ(last.y, 63);
    ShapePoint first{1.25f, 2.5f};
    ShapePoint second{0.0f, 0.0f};
    ShiftLinePoints(first, second, {1.0f, -1.0f, 0.5f});  // float points keep their fractions
    EXPECT_FLOAT_EQ(first.x, 1.75f);
    EXPECT_FLOAT_EQ(first.y, 2.0f);
}

TEST(ViewTransformTest, ZoomRescaleScalesThenSubtractsTheOriginChange) {
    // Zoom 2 to 3 (ratio 1.5) with the origin moved 3 across and 1 up.
    const ZoomRescale change{3.0f, 1.0f, 1.5f, 3.0f};
    ShapePoint centre{11.0f, 4.0f};
    platform::POINTL edge{11, 5};
    // The origin change is subtracted in pels of the new zoom: 3 * 3 = 9 across and 1 * 3 = 3 up.
    // The float point keeps its half, while the integer point loses it.
    RescalePointPairForZoom(centre, edge, change);
    EXPECT_FLOAT_EQ(centre.x, 7.5f);  // 16.5 - 9
    EXPECT_FLOAT_EQ(centre.y, 3.0f);
    EXPECT_EQ(edge.x, 7);  // trunc(16.5) - 9
    EXPECT_EQ(edge.y, 4);  // trunc(7.5) - 3
    ShapePoint a{0.0f, 0.0f};
    ShapePoint b{0.0f, 0.0f};
    // Both ends take the start point, so a new shape begins with no extent.
    SetShapeStartPoint(a, b, {8, 9});
    EXPECT_FLOAT_EQ(b.x, 8.0f);
    EXPECT_FLOAT_EQ(a.y, 9.0f);
}

TEST(ScrollingTest, ClampKeepsTheViewInsideTheImage) {
    float origin = 95.0f;
    int32_t size = 40;  // window pels at zoom 2: 20 rows visible
    // The size goes in as window pels and comes back as visible image rows, the origin is
    // corrected in place, and the return value is the scroll range: 100 - 40 / 2 = 80.
    EXPECT_EQ(ClampViewOrigin({100, 2.0f, origin}, size), 80);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(origin, 80.0f);
    origin = -3.0f;
    size = 500;  // more than the image: the whole image, range 0
    EXPECT_EQ(ClampViewOrigin({100, 1.0f, origin}, size), 0);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(origin, 0.0f);
}

TEST(ScrollingTest, ScrollStepsShiftTheWindowAndStopAtTheEdges) {
    struct Case {
        float zoom, origin, step;
        int32_t clientSize;
        float newOrigin;
        int32_t shift;
    };
    const Case cases[] = {
        {1.0f, 10.0f, 10.0f, 50, 20.0f, 10},   // line step
        {2.0f, 10.0f, 10.0f, 100, 20.0f, 20},  // shift in window pels
        {1.0f, 45.0f, 10.0f, 50, 50.0f, 5},    // stops at the top of a 100-row image
        {2.0f, 4.0f, -10.0f, 100, 0.0f, -8},   // stops at the bottom
        {0.5f, 10.0f, 10.0f, 20, 30.0f, 10},   // below 1 the step is in window pels
    };
    for (const Case& c : cases) {
        float origin = c.origin;
        // The shift is worked out from the distance the origin really moved, not from the step
        // asked for. At zoom 2 a step of -10 from origin 4 moves only 4 rows, so the window shifts
        // by -8. At zoom 0.5 a step of 10 pels is 20 rows, taking the origin from 10 to 30.
        EXPECT_EQ(ScrollView({100, c.zoom, origin}, c.step, c.clientSize), c.shift)
            << c.zoom << " " << c.step;
        EXPECT_EQ(origin, c.newOrigin) << c.zoom << " " << c.step;
    }
}

TEST(ScrollingTest, BarCommandsGiveStepsByPanSpeedPageAndSlider) {
    // A line step is the pan speed, 10, whatever the zoom. A page is the client size over the
    // zoom, 300 / 2 = 150, and a slider step is the distance from the current position, 40 - 25 =
    // 15.
    const ScrollInput base{ScrollCommand::LineBack, 300, 10, 0, 40, false};
    struct Case {
        ScrollCommand command;
        int32_t slider;
        bool panWithSlider;
        bool scrolls;
        int32_t vertical, horizontal;
    };
    const Case cases[] = {
        {ScrollCommand::LineBack, 0, false, true, 10, -10},
        {ScrollCommand::LineForward, 0, false, true, -10, 10},
        {ScrollCommand::PageBack, 0, false, true, 150, -150},
        {ScrollCommand::PageForward, 0, false, true, -150, 150},
        {ScrollCommand::SliderPosition, 25, false, true, 15, -15},
        {ScrollCommand::SliderTrack, 25, false, false, 0, 0},
        {ScrollCommand::SliderTrack, 25, true, true, 15, -15},
        {ScrollCommand::Other, 0, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        ScrollInput input = base;
        input.command = c.command;
        input.sliderPosition = c.slider;
        input.panWithSlider = c.panWithSlider;
        int32_t vertical = 0;
        int32_t horizontal = 0;
        EXPECT_EQ(VerticalScrollStep(input, 2.0f, vertical), c.scrolls);
        // The horizontal step has the opposite sign to the vertical one, because the vertical bar
        // counts down from the top while the image origin counts up from the bottom.
        EXPECT_EQ(HorizontalScrollStep(input, 2.0f, horizontal), c.scrolls);
        // The steps are compared only when the command scrolls; otherwise the return value alone
        // is checked.
        if (c.scrolls) {
            EXPECT_EQ(vertical, c.vertical);
            EXPECT_EQ(horizontal, c.horizontal);
        }
    }
}

TEST(ScrollingTest, VerticalBarCountsFromTheTopOfTheImage) {
    float origin = 1000.0f;
    int32_t rows = 100;
    // The clamp must run first, as it brings the origin down from 1000 to the range, 200 - 100 =
    // 100. The bar position is then the range minus the origin.
    const int32_t range = ClampViewOrigin({200, 1.0f, origin}, rows);
    EXPECT_EQ(VerticalBarPosition(range, origin), 0);  // the top of the image in view
    EXPECT_EQ(VerticalBarPosition(range, 0.0f), 100);
    EXPECT_EQ(HorizontalBarPosition(12.7f), 12);
}

}  // namespace
}  // namespace canvas
