// Rotation and resize of the floating image: sizes, rectangles and the backup each leaves, and the
// right-angle turn before the shears past 90 degrees.
#include "engine/float_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/float_resample.h"
#include "engine/floating_image.h"
#include "engine_test_support.h"
#include "geometry_test_support.h"

namespace {

using geometry_test::kKey;
using geometry_test::Packed;
using geometry_test::Rows;
using Rect = std::array<int32_t, 4>;

// Edges are inclusive, so a width is right - left + 1.
Rect FloatRect(const engine::FloatingImage& f) {
    return {f.left, f.top, f.right, f.bottom};
}
Rect BackupRect(const engine::FloatingImage& f) {
    return {f.backupLeft, f.backupTop, f.backupRight, f.backupBottom};
}

// The float of an image of its own, its pixels from a Packed image, at (left, top).
struct FloatHolder {
    // Declared in the order of need: the image is made in the context, and f refers into the
    // image's record. Destruction runs the other way round.
    engine_test::ContextHolder context;
    // The image is there for its floating record; the float put into it may be larger than its 4 x
    // 4 pixels.
    engine_test::ImageHolder image{context.get(), {4, 4, false, true, 0}};
    engine::FloatingImage& f = *image.image()->floatingImage;
    FloatHolder(const Rows& rows, int32_t left, int32_t top) {
        Packed packed(rows);
        f.pixels = static_cast<uint8_t*>(
            engine::AllocateMemory(engine::PackedBytes(packed.width(), packed.height())));
        std::memcpy(f.pixels, packed.pixels(), engine::PackedBytes(packed.width(), packed.height()));
        f.left = left;
        f.top = top;
        f.right = left + packed.width() - 1;
        f.bottom = top + packed.height() - 1;
    }
    // The pixel's grey value, kKey for the key colour.
    int Value(int32_t x, int32_t y) const {
        // x and y count from the float's own corner, whatever its place in the image; rows follow
        // one another without padding.
        const uint8_t* p = f.pixels + engine::PackedBytes(f.right - f.left + 1, y) + 3 * x;
        if (p[0] == engine::kKeyBlue && p[1] == engine::kKeyGreen && p[2] == engine::kKeyRed) return kKey;
        return p[0];
    }
};

TEST(FloatRotate, ThirtyDegreesKeepsThePixelsBeforeAsTheBackup) {
    FloatHolder holder(Rows(50, std::vector<int>(100, 90)), 7, 3);
    engine::FloatingImage& f = holder.f;
    f.backupPixels = static_cast<uint8_t*>(engine::AllocateMemory(12));  // replaced, and freed
    uint8_t* before = f.pixels;
    ASSERT_EQ(engine::RotateFloatByShears(holder.context.get(), 30 * engine::kRotationRadiansPerDegree, 0, 1,
                                          nullptr),
              engine::kOk);
    // 100 x 50 turned by 30 degrees spans about 111.6 x 93.3, which takes 112 x 94 pixels. The
    // corners lie outside the turned picture and hold the key colour. The old corner (7, 3)
    // survives in the backup.
    EXPECT_EQ(FloatRect(f), (Rect{0, 0, 111, 93}));
    EXPECT_EQ(f.backupPixels, before);
    EXPECT_EQ(BackupRect(f), (Rect{7, 3, 106, 52}));
    EXPECT_EQ(holder.Value(0, 0), kKey);
    EXPECT_EQ(holder.Value(111, 93), kKey);
    EXPECT_EQ(holder.Value(56, 47), 90);
}

// 100 degrees: a quarter turn clockwise on screen (a 100 x 50 float becomes 50 x 100), then 10
// degrees of shears.
TEST(FloatRotate, PastNinetyDegreesTurnsAQuarterFirst) {
    engine_test::ContextHolder context;
    engine_test::ImageHolder image(context.get(), {100, 50, false, true, 0});
    ASSERT_EQ(image.result(), 0);
    ASSERT_EQ(engine::FloatWholeImage(context.get()), engine::kOk);
    engine::FloatingImage& f = *image.image()->floatingImage;
    ASSERT_EQ(engine::RotateFloatByAngle(context.get(), 100, nullptr), engine::kOk);
    // The size comes from the turned float, 50 x 100, and the 10 degrees left: 50 cos 10 + 100 sin
    // 10 is about 66.6 and becomes 67, 50 sin 10 + 100 cos 10 is about 107.2 and becomes 108.
    const engine::RotatedSize size = engine::ComputeRotatedCanvasSize(10, 50, 100);
    EXPECT_EQ(FloatRect(f), (Rect{0, 0, size.width - 1, size.height - 1}));
    EXPECT_EQ(size.width, 67);
    EXPECT_EQ(size.height, 108);
    // The backup is the float after its turn, 50 wide.
    EXPECT_EQ(BackupRect(f)[2] - BackupRect(f)[0] + 1, 50);
}

TEST(FloatResize, NewRectangleAndBackupByTheFloatUndoSetting) {
    for (bool floatUndo : {true, false}) {
        FloatHolder holder({{10, 20}, {30, 40}}, 5, 6);
        engine::FloatingImage& f = holder.f;
        uint8_t* before = f.pixels;
        // The right and bottom arguments lie just past the last pixel: 10 to 14 gives 4 columns,
        // 10 to 13 inclusive.
        ASSERT_EQ(engine::ResizeFloat(holder.context.get(), 10, 20, 14, 22, floatUndo,
                                      engine::FloatInterpolation::Nearest, nullptr),
                  engine::kOk);
        EXPECT_EQ(FloatRect(f), (Rect{10, 20, 13, 21}));
        EXPECT_EQ(f.pasteX, 10);
        EXPECT_EQ(f.pasteY, 20);
        const std::vector<int> row0{holder.Value(0, 0), holder.Value(1, 0), holder.Value(2, 0),
                                    holder.Value(3, 0)};
        // Two columns spread over four are sampled at 0, 0.5, 1 and 1.5, and nearest takes columns
        // 0, 0, 1, 1.
        EXPECT_EQ(row0, (std::vector<int>{10, 10, 20, 20}));
        EXPECT_EQ(holder.Value(3, 1), 40);
        // With the setting on, the old buffer itself becomes the backup, together with its
        // rectangle; with it off no backup is kept.
        if (floatUndo) {
            EXPECT_EQ(f.backupPixels, before);
            EXPECT_EQ(BackupRect(f), (Rect{5, 6, 6, 7}));
        } else {
            EXPECT_EQ(f.backupPixels, nullptr);
        }
    }
}

}  // namespace
