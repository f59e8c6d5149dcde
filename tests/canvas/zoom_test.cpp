// Zoom steps in and out, the factor table, keeping the zoom point in view and the frame title.
#include "canvas/zoom.h"

#include <gtest/gtest.h>

namespace canvas {
namespace {

constexpr MinimumView kSmallFrame{10, 10};

TEST(ZoomTest, TableHoldsTenthsThenTheFractionsToOneTwentieth) {
    ZoomFactorTable table;
    BuildZoomFactorTable(table);
    EXPECT_EQ(table[0], 1.0f);
    EXPECT_EQ(table[1], 0.9f);
    EXPECT_EQ(table[7], 0.3f);
    EXPECT_EQ(table[9], 0.1f);
    EXPECT_EQ(table[10], 1.0f / 11.0f);
    EXPECT_EQ(table[19], 1.0f / 20.0f);
    EXPECT_EQ(FindZoomFactor(table, 0.6f), 4);
    EXPECT_EQ(FindZoomFactor(table, 0.65f), -1);
}

TEST(ZoomTest, ZoomInSteps) {
    struct Case {
        float zoom;
        int32_t step;
        float expected;
    };
    const Case cases[] = {
        {20.0f, 1, 20.0f}, {19.0f, 3, 20.0f}, {1.0f, 3, 4.0f},         {0.9f, 1, 1.0f},
        {0.5f, 2, 0.7f},   {0.2f, 9, 1.0f},   {1.0f / 15.0f, 5, 0.1f}, {0.65f, 1, 0.65f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetZoomInFactor(c.zoom, c.step), c.expected) << c.zoom << " by " << c.step;
    }
}

TEST(ZoomTest, ZoomOutSteps) {
    struct Case {
        float zoom;
        int32_t step;
        float expected;
    };
    const Case cases[] = {
        {2.0f, 5, 1.0f},         {7.0f, 2, 5.0f},
        {1.0f, 1, 0.9f},         {1.0f / 20.0f, 1, 1.0f / 20.0f},
        {0.1f, 3, 1.0f / 13.0f}, {1.0f / 18.0f, 5, 1.0f / 20.0f},
        {0.65f, 1, 0.65f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetZoomOutFactor(c.zoom, c.step, 2000, 2000, kSmallFrame), c.expected)
            << c.zoom << " by " << c.step;
    }
}

TEST(ZoomTest, ZoomOutStopsWhereTheCanvasStillFillsTheFrameMinimum) {
    // 101 pixels wide: at 0.5 the view is 50 pels, at 0.4 only 40, under a minimum of 45.
    EXPECT_EQ(GetZoomOutFactor(0.6f, 3, 101, 2000, {45, 10}), 0.5f);
    // The whole canvas counts: 100 x 0.5 = 50 pels meets a minimum of 50, across and up.
    EXPECT_EQ(GetZoomOutFactor(0.6f, 1, 100, 2000, {50, 10}), 0.5f);
    EXPECT_EQ(GetZoomOutFactor(0.6f, 1, 2000, 100, {10, 50}), 0.5f);
    // Too small even at the table's start: the first entry is kept.
    EXPECT_EQ(GetZoomOutFactor(1.0f, 2, 20, 20, {45, 45}), 1.0f);
}

TEST(ZoomTest, ZoomPointMovesToTheCentreOfTheView) {
    float originX = 10.0f;
    float originY = 20.0f;
    // Client 200 x 100 at zoom 1, zooming to 2 at (150, 80): the image point (160, 100) is centred in
    // the 100 x 50 image pixels the client shows at zoom 2.
    CentreZoomPoint(2.0f, 150, 80, 200, 100, 1.0f, originX, originY);
    EXPECT_EQ(originX, 110.0f);
    EXPECT_EQ(originY, 75.0f);
}

TEST(ZoomTest, TitleShowsNameIdAndPercent) {
    struct Case {
        float zoom;
        const char* expected;
    };
    const Case cases[] = {{1.0f, "Untitled ID:0  100%"},
                          {3.0f, "Untitled ID:0  300%"},
                          {0.1f, "Untitled ID:0  10%"},
                          {1.0f / 15.0f, "Untitled ID:0  7%"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatCanvasTitle("Untitled", "ID:", 0, c.zoom), c.expected);
    }
    EXPECT_EQ(FormatCanvasTitle("PHOTO.BMP", "ID:", 12, 2.0f), "PHOTO.BMP ID:12  200%");
}

}  // namespace
}  // namespace canvas
