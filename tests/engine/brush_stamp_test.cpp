// The brush stamp: which image positions a stamp reports, in what order and with what intensity,
// centring of odd and even sizes, and the paint-once map.
#include "engine/brush_stamp.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/image_list.h"
#include "engine_test_support.h"

namespace {

using engine_test::ContextHolder;

// One reported pixel: its image position and the shape byte found there. The defaulted equality
// lets whole vectors be compared, so the order counts as well as the content.
struct Reported {
    int32_t x, y, intensity;
    bool operator==(const Reported&) const = default;
};

// Centres the brush, then walks its shape. The flag first is 1 only for the opening call, and a
// result other than 1 ends the walk. Each pixel is copied out at once, because the next call
// reuses the same context fields.
std::vector<Reported> StampAt(engine::EngineContext* context, int32_t x, int32_t y) {
    std::vector<Reported> reported;
    engine::CentreBrushAt(x, y, context);
    for (int first = 1; engine::NextBrushShapePixel(x, y, first, context) == 1; first = 0) {
        reported.push_back({context->currentX, context->currentY, context->brushStamp->intensity});
    }
    return reported;
}

struct StampCase {
    const char* name;
    int32_t width, height;
    std::vector<uint8_t> shape;
    std::vector<Reported> expected;  // for a stamp at (10, 20)
};

class BrushStampTest : public ::testing::TestWithParam<StampCase> {
  protected:
    ContextHolder context;
};

TEST_P(BrushStampTest, ReportsEachOpaquePixelOnceInRowOrder) {
    const StampCase& c = GetParam();
    // The allocation takes height before width, the reverse of the order in StampCase.
    ASSERT_EQ(engine::AllocateBrushShape(context.get(), c.height, c.width), 0);
    engine::CopyBrushShape(c.shape.data(), context.get());
    EXPECT_EQ(StampAt(context.get(), 10, 20), c.expected);
    // The walk is reset at the end, so the next stamp reports the same pixels, the last included.
    EXPECT_EQ(StampAt(context.get(), 10, 20), c.expected);
    EXPECT_EQ(context.get()->brushStamp->column, 0);
    EXPECT_EQ(context.get()->brushStamp->row, 0);
}

// Bytes up to 245 are reported and those from 246 are not, whatever their position. An even size
// has its extra pixel right of or below the centre: width 4 at x = 10 covers 9 to 12, and a 2 x 2
// shape covers 10 to 11 by 20 to 21.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BrushStampTest,
    ::testing::Values(
        StampCase{"Single", 1, 1, {0}, {{10, 20, 0}}},
        StampCase{"Plus",
                  3,
                  3,
                  {255, 0, 255, 0, 0, 0, 255, 0, 255},
                  {{10, 19, 0}, {9, 20, 0}, {10, 20, 0}, {11, 20, 0}, {10, 21, 0}}},
        StampCase{
            "EvenWidthCentresLeft", 4, 1, {5, 6, 7, 8}, {{9, 20, 5}, {10, 20, 6}, {11, 20, 7}, {12, 20, 8}}},
        StampCase{"LastByteOpaque", 2, 2, {246, 250, 255, 245}, {{11, 21, 245}}},
        StampCase{"AllTransparent", 2, 2, {246, 247, 254, 255}, {}}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return info.param.name; });

TEST(BrushStampWalk, AdvanceWrapsRowsAndResetsAfterTheLastByte) {
    ContextHolder context;
    ASSERT_EQ(engine::AllocateBrushShape(context.get(), 2, 2), 0);
    engine::BrushStamp* stamp = context.get()->brushStamp;
    uint8_t* cursor = stamp->shape;
    EXPECT_EQ(engine::AdvanceBrushCursor(&cursor, context.get()), 1);
    EXPECT_EQ(engine::AdvanceBrushCursor(&cursor, context.get()), 1);
    EXPECT_EQ(stamp->row, 1);
    EXPECT_EQ(stamp->column, 0);
    EXPECT_EQ(engine::AdvanceBrushCursor(&cursor, context.get()), 1);
    // Set by hand so that the final advance can be seen to clear it along with the row.
    stamp->flag = 1;
    EXPECT_EQ(engine::AdvanceBrushCursor(&cursor, context.get()), 0);
    EXPECT_EQ(stamp->row, 0);
    EXPECT_EQ(stamp->flag, 0);
    // Only the stamp's own state is reset; the caller's cursor stays one past the last of the four
    // bytes and must be set again before another walk.
    EXPECT_EQ(cursor, stamp->shape + 4);
}

TEST(BrushStampWalk, AStampWithoutAShapeReportsNothing) {
    ContextHolder context;
    EXPECT_TRUE(StampAt(context.get(), 3, 3).empty());
}

TEST(PaintOnceMap, IsOneBitAPixelZeroedAndFreed) {
    ContextHolder context;
    engine_test::ImageHolder image(context.get(), {7, 3, false, true, 0});
    ASSERT_EQ(image.result(), 0);
    // The call takes no size, so the image has to be in the context first.
    ASSERT_EQ(engine::AllocatePaintOnceMap(context.get()), 0);
    uint8_t* map = context.get()->brushStamp->paintOnceMap;
    ASSERT_NE(map, nullptr);
    // 21 pixels need 3 bytes, and (21 + 8) / 8 is 3. Adding 8 rather than 7 gives a spare byte
    // when the count is a multiple of 8.
    const size_t bytes = (7 * 3 + 8) / 8;
    for (size_t i = 0; i < bytes; ++i) EXPECT_EQ(map[i], 0);
    // Sets every bit first, so the zeros found afterwards come from the clearing and not from the
    // allocation.
    for (size_t i = 0; i < bytes; ++i) map[i] = 0xFF;
    engine::ClearPaintOnceMap(context.get());
    for (size_t i = 0; i < bytes; ++i) EXPECT_EQ(map[i], 0);
    engine::FreePaintOnceMap(context.get());
    EXPECT_EQ(context.get()->brushStamp->paintOnceMap, nullptr);
}

}  // namespace
