/*
 * Checks the stages that work out a pixel from its position: gradients, clone source,
 * displacement, texture and fade maps. The settings are written straight into the context's
 * effects, the position is passed in or set through currentX and currentY, and the stage then
 * changes the paint state or the pixel passed by address. Test images are filled so that a pixel's
 * colour names its own coordinates and its image, which lets an expected colour state exactly
 * where a read landed. Grey maps are borrowed through pointers to local bytes, so those bytes must
 * outlive the calls that use them.
 */
#include "engine/map_stages.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "engine_test_support.h"
#include "platform/sys/sys.h"
#include "stage_test_values.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;
using engine_test::Rgb;

// Pixel (x, y) of the image holds red = x, green = y, blue = tag.
void FillCoded(const ImageHolder& holder, int32_t tag) {
    const engine::EngineImage* image = holder.image();
    for (int32_t y = 0; y < image->height; ++y) {
        // Rows are stepped by bytesPerRow, not 3 x width, because a row may carry spare bytes at
        // its end.
        uint8_t* row = holder.buffer() + static_cast<size_t>(y) * image->bytesPerRow;
        for (int32_t x = 0; x < image->width; ++x) {
            // Bytes lie in the order blue, green, red. A coordinate fits a byte up to 255, so a
            // wider image would give two columns the same code; the widest one here has 200.
            row[3 * x] = static_cast<uint8_t>(tag);
            row[3 * x + 1] = static_cast<uint8_t>(y);
            row[3 * x + 2] = static_cast<uint8_t>(x);
        }
    }
}

// Tile 0 stretches the map over the 7 x 5 image and drops the fraction; tile 1 repeats it at its
// own size. For (3, 4) stretched, column 1 and row 1 give byte 1 x 3 + 1 = 4 of the map, which is
// 11.
TEST(GreyMap, StretchScalesBySinglePrecisionRatiosAndRepeatWraps) {
    std::vector<uint8_t> bytes = {0, 1, 2, 10, 11, 12};  // 3 x 2
    const engine::LoadedGreyMap map{bytes.data(), 3, 2, 0};
    struct Case {
        uint8_t tile;
        int32_t x, y;
        uint8_t value;
    };
    const Case cases[] = {
        {0, 6, 0, 2},   // 6 x (3 / 7) = 2.57
        {0, 2, 0, 0},   // 0.857
        {0, 3, 4, 11},  // 3 x 3 / 7 = 1.29, 4 x 2 / 5 = 1.6
        {1, 4, 0, 1},   // 4 - 3
        {1, 6, 3, 10},  // 6 - 3 - 3, 3 - 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::GreyMapValueAt(map, c.tile, c.x, c.y, 7, 5), c.value) << int{c.tile} << " " << c.x;
    }
}

TEST(RotatePointAboutCentre, QuarterTurnMovesEastToNorth) {
    int32_t x = 110, y = 100;
    // Both coordinates are replaced in place, so the new y must come from the old x. Were the
    // rotated x used, its distance from the centre would already be 0 and y would stay 100 instead
    // of reaching 90.
    engine::RotatePointAboutCentre(&x, &y, std::numbers::pi / 2, 100, 100);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 90);
    x = 103, y = 97;
    engine::RotatePointAboutCentre(&x, &y, 0.0, 100, 100);
    EXPECT_EQ(x, 103);
    EXPECT_EQ(y, 97);
}

// Sets up a horizontal gradient about (100, 100) whose tables reveal the index that was read. A
// position t from 0 to 1 picks opacity entry trunc(99 t) and colour step trunc(199 t).
class Gradient : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GradientSettings& g = c->effects.gradient;
        g = engine::GradientSettings{};
        g.gradientActive = 1;
        g.gradientStyle = 1;
        g.gradientExtent = 100;
        g.gradientCenterX = 100;
        g.gradientCenterY = 100;
        g.varyOpacity = 1;
        g.varyPaletteColors = 1;
        // Opacity entries hold their own index and colour steps run backwards, so a mix-up of the
        // two tables shows. The red of each colour is its table index, with green and blue one and
        // two higher.
        for (int i = 0; i < 100; ++i) g.opacitySteps[i] = static_cast<uint8_t>(i);
        for (int i = 0; i < 200; ++i) g.colorSteps[i] = static_cast<uint8_t>(199 - i);
        for (uint32_t i = 0; i < 200; ++i) colours[i] = i << 16 | (i + 1) << 8 | (i + 2);
        c->effects.gradientColors = colours;
    }
    // The colour array is destroyed before the context, which is declared earlier, so the borrowed
    // pointer is cleared first.
    void TearDown() override { c->effects.gradientColors = nullptr; }
    // The opacity and the paint colour's red (the colour table index) after the stage at (x, y).
    std::pair<int, int> At(int32_t x, int32_t y) {
        engine::EvaluateGradientAtPoint(c, x, y);
        return {c->effects.merge.mergeOpacity, c->paintRed};
    }

    // Must stay ahead of c, whose initialiser calls context.get(); members are initialised in the
    // order they are declared.
    ContextHolder context;
    engine::EngineContext* c = context.get();
    uint32_t colours[200];
};

TEST_F(Gradient, HorizontalDistanceOverTheExtent) {
    // t = 0.5 reads opacity entry 49 and colour step 99, which holds 199 - 99 = 100, hence red
    // 100.
    EXPECT_EQ(At(150, 7), std::make_pair(49, 199 - 99));  // t = 0.5 on either side
    EXPECT_EQ(At(50, 300), std::make_pair(49, 199 - 99));
    EXPECT_EQ(At(100, 0), std::make_pair(0, 199));
    EXPECT_EQ(At(400, 0), std::make_pair(99, 0));  // t clamped to 1: the last entries
    EXPECT_EQ(c->paintGreen, 1);
    EXPECT_EQ(c->paintBlue, 2);
    EXPECT_EQ(c->paintValue, 0x00000102u);
    c->effects.gradient.gradientInvert = 1;
    // Inverting turns t into 1 - t, so the centre now reads the last entries.
    EXPECT_EQ(At(100, 0), std::make_pair(99, 0));
}

TEST_F(Gradient, StylesRadiusAndAngle) {
    engine::GradientSettings& g = c->effects.gradient;
    g.varyPaletteColors = 0;
    struct Case {
        uint8_t style;
        double angle;
        int32_t x, y;
        int opacity;
    };
    // Style 1 measures across, 2 down, 3 and 4 add both distances, and 0 takes the straight
    // distance over gradientRadius instead of the extent. In the first row 0.25 x 99 = 24.75 drops
    // to 24.
    const Case cases[] = {
        {2, 0.0, 170, 125, 24},  // |dy| / 100 = 0.25
        {3, 0.0, 120, 130, 49},  // (20 + 30) / 100
        {4, 0.0, 80, 70, 49},
        {0, 0.0, 130, 140, 99},                   // distance 50 over radius 50
        {0, 0.0, 115, 120, 49},                   // distance 25
        {1, std::numbers::pi / 2, 100, 150, 49},  // turned a quarter: 50 down becomes 50 across
        {2, std::numbers::pi / 2, 100, 150, 0},
    };
    g.gradientRadius = 50.0;
    for (const Case& k : cases) {
        g.gradientStyle = k.style;
        g.gradientAngle = k.angle;
        EXPECT_EQ(At(k.x, k.y).first, k.opacity) << int{k.style} << " " << k.x << "," << k.y;
    }
    // The last case has t = 0, which would have set red to 199 with the colours switched on.
    EXPECT_EQ(c->paintRed, 0);  // the colour switch off leaves the paint colour
}

TEST_F(Gradient, JitterSpreadsUpForHighDrawsAndDownForLowOnes) {
    c->effects.gradient.gradientNoise = 0.5f;
    // Seeding before each call fixes the draw. 16838 is just above half of 32767 and therefore
    // adds: 0.757 x 99 = 74.9 gives 74. Without jitter the entry would be 49.
    platform::SeedRandom(1);  // first draw 16838: t = 0.5 + 0.5 x 16838 / 32767 = 0.757
    EXPECT_EQ(At(150, 0).first, 74);
    platform::SeedRandom(2);  // first draw 908: t = 0.5 - 0.5 x 908 / 32767 = 0.486
    EXPECT_EQ(At(150, 0).first, 48);
}

struct Anchor {
    int32_t x = -1, y = -1;
};

// The source position is the offset (1, 2) plus the distance from the stroke start, wrapped into
// the 6 x 4 source. At (3, 5) that is 1 - 2 = -1, which wraps to column 5; at (16, 5) it is 1 + 11
// = 12, which wraps to 0.
TEST(CloneSourcePixel, AnchorsTheStrokeAndRepeatsTheSource) {
    ContextHolder context;
    engine::EngineContext* c = context.get();
    ImageHolder source(c, ImageShape{6, 4, false, true, 0});
    FillCoded(source, 7);
    ImageHolder target(c, ImageShape{20, 20, false, true, 0});
    FillCoded(target, 1);
    engine::InstallCloneAnchorWriter([](int32_t x, int32_t y, void* canvas) {
        *static_cast<Anchor*>(canvas) = Anchor{x, y};
    });
    Anchor anchor;
    // A stroke start of -1, -1 means not yet anchored. The address of the local Anchor is handed
    // on to the writer as its canvas.
    c->effects.clone = engine::CloneSettings{1, 1, 2, source.image(), -1, -1, &anchor};
    struct Case {
        int32_t x, y;
        Rgb expected;
    };
    // The order matters: the first case fixes the stroke start at (5, 5), and the others are
    // measured from it.
    const Case cases[] = {
        {5, 5, {1, 2, 7}},                      // the first point becomes the stroke start: the offset itself
        {9, 6, {5, 3, 7}},  {3, 5, {5, 2, 7}},  // left of the source: from its right edge
        {5, 2, {1, 3, 7}},                      // above it: from its last row
        {16, 5, {0, 2, 7}},                     // past its right edge: from its left
    };
    for (const Case& k : cases) {
        c->currentX = k.x;
        c->currentY = k.y;
        Rgb got{};
        engine::CloneSourcePixel(c, &got.red, &got.green, &got.blue);
        EXPECT_EQ(got, k.expected) << k.x << "," << k.y;
        // The pixels come from the source image, yet the target has to be current again
        // afterwards, or the stroke would go on in the wrong image.
        EXPECT_EQ(c->currentImage, target.image());
    }
    EXPECT_EQ(anchor.x, 5);
    EXPECT_EQ(anchor.y, 5);
    EXPECT_EQ(c->effects.clone.strokeStartX, 5);
    // The writer is installed without a context, so it would stay in place for later tests.
    engine::InstallCloneAnchorWriter(nullptr);
}

class MapStages : public ::testing::Test {
  protected:
    void SetUp() override { FillCoded(image, 9); }
    Rgb Displaced(uint8_t value, int32_t x, int32_t y) {
        mapByte = value;
        c->currentX = x;
        c->currentY = y;
        // No image byte can be -1, so a pixel still holding it shows that the stage wrote nothing.
        Rgb pixel{-1, -1, -1};
        engine::DisplacePixel(c, &pixel.red, &pixel.green, &pixel.blue);
        return pixel;
    }

    ContextHolder context;
    engine::EngineContext* c = context.get();
    ImageHolder image{c, ImageShape{200, 30, false, true, 0}};
    // A map of one pixel gives this byte at every position. The settings keep its address, so
    // Displaced changes the map just by storing a new value.
    uint8_t mapByte = 128;
};

// The shift is (128 - map value) x strength / 100, so dark moves the read to higher coordinates
// and light to lower ones. Directions are 1 for horizontal, 2 for vertical, 3 for both and 0 for
// none.
TEST_F(MapStages, DisplacementMovesTheReadByTheMapsDistanceFromMidGrey) {
    engine::DisplacementSettings& d = c->effects.displacement;
    d = engine::DisplacementSettings{1, {&mapByte, 1, 1, 0}, 1, 3, 1, 100, 10};
    EXPECT_EQ(Displaced(128, 10, 5), (Rgb{-1, -1, -1}));  // mid-grey never moves
    EXPECT_EQ(Displaced(0, 10, 5), (Rgb{138, 5, 9}));     // dark, direction 1: 128 to the right
    EXPECT_EQ(Displaced(0, 150, 5), (Rgb{199, 5, 9}));    // clamped into the image
    d.horizontalStrength = 10;
    // The shift is cut toward zero: 50 - 12 = 38, where rounding down would give 37. In the next
    // check 3 - 12 falls below the image and is clamped to row 0.
    EXPECT_EQ(Displaced(255, 50, 20), (Rgb{38, 8, 9}));  // light, both: trunc(-12.7) = -12 each way
    EXPECT_EQ(Displaced(255, 50, 3), (Rgb{38, 0, 9}));
    d.whiteMovement = 2;
    EXPECT_EQ(Displaced(255, 50, 20), (Rgb{50, 8, 9}));
    d.whiteMovement = 0;
    EXPECT_EQ(Displaced(255, 50, 20), (Rgb{-1, -1, -1}));
}

TEST_F(MapStages, DisplacementReadsThroughTheCloneWhenItIsArmed) {
    ImageHolder source(c, ImageShape{8, 8, false, true, 0});
    FillCoded(source, 3);
    // Creating the source made it the current image, so the target has to be selected again.
    c->currentImage = image.image();
    // The stroke start is already set to (0, 0), so the displaced point is measured from there and
    // does not become a new anchor.
    c->effects.clone = engine::CloneSettings{1, 0, 0, source.image(), 0, 0, nullptr};
    c->effects.displacement = engine::DisplacementSettings{1, {&mapByte, 1, 1, 0}, 1, 3, 3, 100, 100};
    EXPECT_EQ(Displaced(126, 1, 1), (Rgb{3, 3, 3}));  // e = 2: clone source (1 + 2, 1 + 2)
    // The clone is read at the displaced point, but the stages that follow must still find the
    // original position.
    EXPECT_EQ(c->currentX, 1);
    EXPECT_EQ(c->currentY, 1);
}

TEST_F(MapStages, TextureAddsTheMapsOffsetAndFadeMixesTowardTheUnprocessedPixel) {
    uint8_t bytes[3] = {0, 128, 255};
    c->effects.texture = engine::TextureSettings{1, {bytes, 3, 1, 0}, 1};
    struct Case {
        int32_t x;
        Rgb expected;
    };
    // The offset is map value - 128, added to all three channels and clamped: 0 turns 100 into 0
    // and 200 into 72, and 255 turns 200 into 255. Column 4 repeats the three-pixel map at column
    // 1.
    const Case textures[] = {
        {0, {0, 72, 72}}, {1, {100, 200, 200}}, {2, {227, 255, 255}}, {4, {100, 200, 200}}};
    for (const Case& k : textures) {
        c->currentX = k.x;
        Rgb pixel{100, 200, 200};
        engine::ApplyTextureMap(c, &pixel.red, &pixel.green, &pixel.blue);
        EXPECT_EQ(pixel, k.expected) << k.x;
    }
    uint8_t fade[3] = {255, 0, 51};
    c->effects.density = engine::DensitySettings{1, {fade, 3, 1, 0}, 1};
    // The map value is the share kept of the processed pixel: 255 keeps it whole and 0 gives the
    // unprocessed one. For 51 the share is 0.2, so red is 200 x 0.2 + 100 x 0.8 = 120.
    const Case fades[] = {{0, {200, 10, 0}}, {1, {100, 0, 255}}, {2, {120, 2, 204}}};
    for (const Case& k : fades) {
        c->currentX = k.x;
        Rgb pixel{200, 10, 0};
        engine::ApplyFadeMap(c, &pixel.red, &pixel.green, &pixel.blue, 100, 0, 255);
        EXPECT_EQ(pixel, k.expected) << k.x;
    }
}

}  // namespace
