// Shape bounds, the float's rectangle on its canvas, bit access on byte planes, the two-clear-
// neighbours test and the brush an operation's context gets.
#include "canvas/shape_bounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/brush_stamp.h"
#include "engine/engine_context.h"

namespace {

using platform::RECTL;

// Compared edge by edge, so a failure names the edge that is off. Expected values are written in
// the order left, bottom, right, top, with y growing upwards.
void ExpectRect(const RECTL& rect, RECTL expected) {
    EXPECT_EQ(rect.xLeft, expected.xLeft);
    EXPECT_EQ(rect.yBottom, expected.yBottom);
    EXPECT_EQ(rect.xRight, expected.xRight);
    EXPECT_EQ(rect.yTop, expected.yTop);
}

TEST(ShapeBounds, EachShapeGivesTheSmallestAndLargestOfItsPoints) {
    RECTL rect{};
    // The ellipse is given as centre and radii: 10 - 4 = 6 and 10 + 4 = 14 across, 20 - 7 = 13 and
    // 20 + 7 = 27 up.
    canvas::GetEllipseBounds(engine::EllipseShape{10, 20, 4, 7, 0}, &rect);
    ExpectRect(rect, {6, 13, 14, 27});
    // The first group holds the four x values and the second the four y values, so the least and
    // greatest come from different corners.
    canvas::GetParallelogramBounds(engine::ParallelogramShape{{5, -3, 9, 1}, {2, 8, -4, 0}, 0}, &rect);
    ExpectRect(rect, {-3, -4, 9, 8});
    canvas::GetTriangleBounds(engine::TriangleShape{{7, 2, 4}, {1, 9, 5}, 0}, &rect);
    ExpectRect(rect, {2, 1, 7, 9});
    // The points are passed with the larger x first, so the bounds must sort each axis by itself.
    canvas::GetTwoPointBounds(30, 4, 12, 18, &rect);
    ExpectRect(rect, {12, 4, 30, 18});
}

TEST(ShapeBounds, APolygonOfFewerThanThreePointsIsBoundedByItsFirstTwo) {
    const int32_t xs[4] = {5, 1, 40, -9}, ys[4] = {3, 8, -2, 50};
    RECTL rect{};
    // With a count of 1 the second point (1, 8) still takes part, so the arrays must hold at least
    // two entries whatever the count.
    canvas::GetPolygonBounds(xs, ys, 1, &rect);
    ExpectRect(rect, {1, 3, 5, 8});
    canvas::GetPolygonBounds(xs, ys, 4, &rect);
    ExpectRect(rect, {-9, -2, 40, 50});
}

TEST(ShapeBounds, TheFloatsRectangleIsCutToTheCanvas) {
    canvas::CanvasRecord canvas{};
    canvas.width = 100;
    canvas.height = 80;
    engine::FloatingImage floating{};
    floating.left = 0;
    floating.right = 29;  // 30 wide
    floating.top = 0;
    floating.bottom = 19;  // 20 high
    RECTL rect{};
    floating.pasteX = -5;
    floating.pasteY = -8;
    // The right edge is -5 + 30 = 25 and the top -8 + 20 = 12, while the negative left and bottom
    // are raised to 0.
    canvas::GetFloatRectOnCanvas(floating, canvas, &rect);
    ExpectRect(rect, {0, 0, 25, 12});
    floating.pasteX = 90;
    floating.pasteY = 70;
    // Here 90 + 30 = 120 and 70 + 20 = 90 pass the canvas, so both are cut to its last column and
    // row, 99 and 79.
    canvas::GetFloatRectOnCanvas(floating, canvas, &rect);
    ExpectRect(rect, {90, 70, 99, 79});
}

TEST(BitmapBits, PixelsCountFromTheLowestBitOfEachRowsBytes) {
    std::vector<uint8_t> plane(6, 0);  // 3 rows of 2 bytes
    // Bits 0 and 7 of the first byte make 0x81. Pixel (9, 2) is in byte 2 * 2 + 9 / 8 = 5, at bit
    // 1, hence 0x02.
    canvas::SetBitmapBit(0, 0, plane.data(), 2);
    canvas::SetBitmapBit(7, 0, plane.data(), 2);
    canvas::SetBitmapBit(9, 2, plane.data(), 2);
    EXPECT_EQ(plane, (std::vector<uint8_t>{0x81, 0, 0, 0, 0, 0x02}));
    EXPECT_EQ(canvas::IsBitmapBitSet(7, 0, plane.data(), 2), 1);
    EXPECT_EQ(canvas::IsBitmapBitSet(9, 2, plane.data(), 2), 1);
    EXPECT_EQ(canvas::IsBitmapBitSet(8, 2, plane.data(), 2), 0);
    EXPECT_EQ(canvas::IsBitmapBitSet(1, 1, plane.data(), 2), 0);
}

TEST(BitmapBits, TwoClearNeighboursExactlyAndOnlyInsideTheRow) {
    struct Case {
        int32_t x;
        uint8_t above, below;
        int expected;
    };
    // Row: columns 0..5; its left and right neighbours of x = 2 are 0 and 1.
    const uint8_t row[6] = {1, 0, 1, 1, 0, 1};
    const RECTL rect{0, 0, 5, 0};
    // At x = 2 the left neighbour is clear, so one clear pixel above or below makes two and gives
    // 1. Both clear make three and give 0. At x = 3 it is the right neighbour that is clear.
    for (const Case& c : {Case{2, 1, 1, 0}, Case{2, 0, 1, 1}, Case{2, 0, 0, 0}, Case{3, 1, 1, 0},
                          Case{3, 0, 1, 1}, Case{0, 0, 0, 0}, Case{5, 0, 0, 0}}) {
        uint8_t above[6] = {1, 1, 1, 1, 1, 1}, below[6] = {1, 1, 1, 1, 1, 1};
        above[c.x] = c.above;
        below[c.x] = c.below;
        EXPECT_EQ(canvas::HasTwoClearNeighbours(above, below, row, c.x, rect), c.expected) << c.x;
    }
}

TEST(BrushCopy, ANewContextGetsTheMainBrush) {
    engine::PixelFormatRequest mainRequest = engine::TrueColorPixelFormat();
    engine::EngineContext* main = engine::CreateEngineContext(&mainRequest);
    ASSERT_NE(main, nullptr);
    // The copy is handed only the new block, so the main context has to be reachable through the
    // global one.
    shell::gOperationParameterBlock.engineContext = main;
    std::vector<uint8_t> mask(shell::kBrushMaskBytes);
    // The values repeat after 251 bytes, so a copy shifted by anything but a multiple of that
    // compares unequal.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i % 251);
    ASSERT_EQ(engine::AllocateBrushShape(main, shell::kBrushSide, shell::kBrushSide), 0);
    engine::CopyBrushShape(mask.data(), main);

    shell::OperationParameterBlock block{};
    block.contextRequest = engine::TrueColorPixelFormat();
    block.engineContext = engine::CreateEngineContext(&block.contextRequest);
    ASSERT_NE(block.engineContext, nullptr);
    ASSERT_EQ(canvas::CopyBrushToNewContext(&block), 0);
    const engine::BrushStamp* stamp = block.engineContext->brushStamp;
    EXPECT_EQ(stamp->width, shell::kBrushSide);
    EXPECT_EQ(stamp->height, shell::kBrushSide);
    EXPECT_EQ(std::vector<uint8_t>(stamp->shape, stamp->shape + shell::kBrushMaskBytes), mask);
    // Equal contents at a different address: each context owns its own mask, and the two can be
    // destroyed separately.
    EXPECT_NE(stamp->shape, main->brushStamp->shape);

    engine::DestroyEngineContext(block.engineContext, 0);
    engine::DestroyEngineContext(main, 0);
    // The global would otherwise keep pointing at the destroyed context.
    shell::gOperationParameterBlock.engineContext = nullptr;
}

}  // namespace
