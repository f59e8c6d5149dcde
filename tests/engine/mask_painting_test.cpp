// Mask painting on plain and compressed images, bit for bit and byte for byte on small fixtures:
// spans and brush stamps set bits and tint once, erasing clears bits and restores the undo copy,
// nothing changes with mask-paint mode off, and the six tints.
#include "engine/mask_painting.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/brush_stamp.h"
#include "engine/image_list.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
#include "engine_test_support.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;

constexpr int32_t kWidth = 6, kHeight = 4;  // mask rows of 1 byte
// Tinting 200 once gives 227 in a lifted channel and 100 in a halved one, and tinting twice gives
// 241 and 50. No two of these values are equal, so a pixel painted twice cannot pass for one
// painted once.
constexpr uint8_t kGrey = 200;

// Channels are 32-bit because the tint and paint calls work in place through int32_t pointers. The
// defaulted comparison lets one EXPECT_EQ check all three channels.
struct Pixel {
    int32_t red, green, blue;
    bool operator==(const Pixel&) const = default;
};
constexpr Pixel kPlain{kGrey, kGrey, kGrey};
// Integer division drops the half: (200 + 255) / 2 is 227, and the two other channels become 100.
constexpr Pixel kRedTint{(kGrey + 255) / 2, kGrey / 2, kGrey / 2};

// Runs each test on a plain and on a compressed image of uniform grey, with an empty mask and
// painting switched on. Tests set the cursor, erase or repaint fields of the context themselves.
// They then compare the mask bytes and the pixels separately, since a bit could be set without its
// tint or the reverse.
class MaskPaintingTest : public ::testing::TestWithParam<ImageShape> {
  protected:
    void SetUp() override {
        ASSERT_EQ(image.result(), 0);
        const std::vector<uint8_t> row(3 * kWidth, kGrey);
        // Filling through the row calls lets the same code serve both kinds of image, whatever
        // their storage.
        for (int32_t y = 0; y < kHeight; ++y) engine::WritePixels(c(), 0, y, kWidth, row.data());
        engine::FlushRowCache(c());
        // The erase tests expect grey to come back from the undo copy and nothing else in the
        // fixture fills it, so the grey rows have to be written and flushed before this call.
        ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(c()), 0);
        c()->maskEditMode = 1;
        c()->effects.maskTint = 0;
    }
    // Runs while the context and the image still exist, because the fixture's members are
    // destroyed after TearDown.
    void TearDown() override { engine::FreeImageWorkBuffers(c()); }
    engine::EngineContext* c() const { return context.get(); }

    Pixel At(int32_t x, int32_t y) const {
        uint8_t bytes[3];
        engine::ReadImagePixels(c(), x, y, 1, bytes);
        // Pixels are stored blue first, so the bytes are turned round into red, green, blue.
        return {bytes[2], bytes[1], bytes[0]};
    }
    std::vector<uint8_t> Mask() const {
        const uint8_t* mask = image.image()->currentMask;
        // With one mask byte per row, kHeight bytes are the whole plane.
        return {mask, mask + kHeight};
    }
    // Every pixel whose bit `tinted` holds is expected tinted red, the others plain.
    void ExpectTinted(const std::vector<uint8_t>& tinted) const {
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                // Bit x of a row's byte stands for column x, lowest bit first: 0x0E in row 2 means
                // columns 1, 2 and 3.
                const bool set = (tinted[y] >> x) & 1;
                EXPECT_EQ(At(x, y), set ? kRedTint : kPlain) << x << "," << y;
            }
        }
    }
    void UseBrush(int32_t width, int32_t height, const std::vector<uint8_t>& shape) {
        // The height goes before the width here. In the shape bytes 0 marks a cell that paints and
        // 255 one that does not, as the plus-shaped brush below shows.
        ASSERT_EQ(engine::AllocateBrushShape(c(), height, width), 0);
        engine::CopyBrushShape(shape.data(), c());
    }

    // Must stay ahead of the image, whose initializer uses this context. Members are built in the
    // order they are declared and destroyed in reverse.
    ContextHolder context;
    ImageHolder image{context.get(), GetParam()};
};

TEST_P(MaskPaintingTest, ASpanSetsItsBitsAndTintsItsPixels) {
    EXPECT_EQ(engine::PaintMaskSpanAt(1, 2, c(), 3), 0);
    // Three pixels from column 1 are bits 1 to 3: 2 + 4 + 8 = 0x0E, in the byte of row 2.
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x0E, 0x00};
    EXPECT_EQ(Mask(), expected);
    ExpectTinted(expected);
    EXPECT_EQ(c()->effects.spanFlag, 1);
}

TEST_P(MaskPaintingTest, PaintingASetBitIsRefusedUnlessRepaintIsAllowed) {
    c()->currentX = 2;
    c()->currentY = 1;
    EXPECT_EQ(engine::PaintMaskSpan(c(), 1), 0);
    // The column is set again before each call, so every attempt aims at (2, 1) whatever the
    // previous call left in currentX. The row is set once, so the test also relies on currentY
    // staying put.
    c()->currentX = 2;
    EXPECT_EQ(engine::PaintMaskSpan(c(), 1), engine::kMaskBitAlreadySet);
    // A refused pixel must keep its single tint: the bit is what guards against tinting twice.
    EXPECT_EQ(At(2, 1), kRedTint);

    c()->maskRepaintAllowed = 1;
    c()->currentX = 2;
    EXPECT_EQ(engine::PaintMaskSpan(c(), 1), 0);
    // With repaint allowed the tint is applied on top of the first one: 227 becomes 241, and 100
    // becomes 50.
    EXPECT_EQ(At(2, 1), (Pixel{(kRedTint.red + 255) / 2, kRedTint.green / 2, kRedTint.blue / 2}));
}

TEST_P(MaskPaintingTest, ErasingClearsBitsAndRestoresTheUndoCopy) {
    engine::PaintMaskSpanAt(0, 3, c(), 6);
    c()->eraseMask = 1;
    // The first span gives 0x3F. Erasing columns 2 and 3 takes away 0x0C and leaves 0x33.
    engine::PaintMaskSpanAt(2, 3, c(), 2);
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x33};
    EXPECT_EQ(Mask(), expected);
    ExpectTinted(expected);

    // A clear bit: refused, the pixel left as it is.
    c()->currentX = 0;
    c()->currentY = 0;
    // While erasing, the same code means the opposite case: the bit is already clear, so there is
    // nothing to undo.
    EXPECT_EQ(engine::PaintMaskSpan(c(), 1), engine::kMaskBitAlreadySet);
    EXPECT_EQ(At(0, 0), kPlain);
}

TEST_P(MaskPaintingTest, WithMaskPaintModeOffNothingChanges) {
    c()->maskEditMode = 0;
    // Every cell of this brush would paint, so an empty mask afterwards is due to the mode and not
    // to the brush. Both calls still report 0.
    UseBrush(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(engine::PaintMaskSpanAt(0, 0, c(), kWidth), 0);
    EXPECT_EQ(engine::StampBrushAlongRow(1, 1, c(), 3), 0);
    ExpectTinted(std::vector<uint8_t>(kHeight, 0));
    EXPECT_EQ(Mask(), std::vector<uint8_t>(kHeight, 0));
}

TEST_P(MaskPaintingTest, AOnePixelBrushAlongARowPaintsEachPixel) {
    UseBrush(1, 1, {0});
    EXPECT_EQ(engine::StampBrushAlongRow(1, 0, c(), 4), 0);
    // Four stamps from column 1 cover columns 1 to 4: 2 + 4 + 8 + 16 = 0x1E.
    const std::vector<uint8_t> expected = {0x1E, 0x00, 0x00, 0x00};
    EXPECT_EQ(Mask(), expected);
    ExpectTinted(expected);
    // A direct span leaves this flag at 1, whereas a brush run is expected to end with it at 0.
    EXPECT_EQ(c()->effects.spanFlag, 0);
}

TEST_P(MaskPaintingTest, AStampAtACornerPaintsOnlyWhatLiesInTheImageAndEachPixelOnce) {
    UseBrush(3, 3, {255, 0, 255, 0, 0, 0, 255, 0, 255});  // a plus
    EXPECT_EQ(engine::StampBrushAlongRow(0, 0, c(), 2), 0);
    // Plus at (0, 0): (0, 0), (1, 0), (0, 1); plus at (1, 0): (2, 0), (1, 1), the rest already set.
    const std::vector<uint8_t> expected = {0x07, 0x03, 0x00, 0x00};
    EXPECT_EQ(Mask(), expected);
    ExpectTinted(expected);
    // The same plus at the far corner, and erasing it again.
    engine::StampBrushAlongRow(kWidth - 1, kHeight - 1, c(), 1);
    // Centred on (5, 3), the plus reaches (5, 2), which is 0x20 in row 2, and (4, 3) and (5, 3),
    // which make 0x30 in row 3. Its right and lower arms fall outside the image.
    const std::vector<uint8_t> both = {0x07, 0x03, 0x20, 0x30};
    EXPECT_EQ(Mask(), both);
    ExpectTinted(both);
    c()->eraseMask = 1;
    engine::StampBrushAlongRow(kWidth - 1, kHeight - 1, c(), 1);
    EXPECT_EQ(Mask(), expected);
    ExpectTinted(expected);
}

INSTANTIATE_TEST_SUITE_P(Images, MaskPaintingTest,
                         ::testing::Values(ImageShape{kWidth, kHeight, false, true, 0},
                                           ImageShape{kWidth, kHeight, true, true, 2}),
                         [](const ::testing::TestParamInfo<ImageShape>& info) {
                             // GoogleTest needs a distinct alphanumeric name for each parameter,
                             // and the compressed field is what tells these two shapes apart.
                             return info.param.compressed ? "Compressed" : "Plain";
                         });

// The mask buffers are deliberately not allocated here, so there is no current mask. Painting and
// erasing must both return kOutOfMemory and leave the caller's colour untouched.
TEST(MaskPainting, WithoutACurrentMaskAPixelIsRefused) {
    ContextHolder context;
    ImageHolder image(context.get(), {2, 2, false, true, 0});
    ASSERT_EQ(image.result(), 0);
    context.get()->maskEditMode = 1;
    int32_t r = 1, g = 2, b = 3;
    EXPECT_EQ(engine::PaintMaskPixel(context.get(), &r, &g, &b), engine::kOutOfMemory);
    context.get()->eraseMask = 1;
    EXPECT_EQ(engine::PaintMaskPixel(context.get(), &r, &g, &b), engine::kOutOfMemory);
    EXPECT_EQ((Pixel{r, g, b}), (Pixel{1, 2, 3}));
}

TEST(MaskPainting, TintsLiftTheirChannelsAndHalveTheOthers) {
    ContextHolder context;
    struct Case {
        uint8_t tint;
        Pixel onWhite, onBlack;
    };
    // White and black show both halves of the rule. A lifted channel goes from 255 to 255 and from
    // 0 to 127, a halved one from 255 to 127 and from 0 to 0. Tints 0 to 2 lift one channel, 3 to
    // 5 lift two.
    for (const Case t : {Case{0, {255, 127, 127}, {127, 0, 0}}, Case{1, {127, 255, 127}, {0, 127, 0}},
                         Case{2, {127, 127, 255}, {0, 0, 127}}, Case{3, {127, 255, 255}, {0, 127, 127}},
                         Case{4, {255, 127, 255}, {127, 0, 127}}, Case{5, {255, 255, 127}, {127, 127, 0}}}) {
        context.get()->effects.maskTint = t.tint;
        Pixel white{255, 255, 255}, black{0, 0, 0};
        engine::TintMaskOverlay(context.get(), &white.red, &white.green, &white.blue);
        engine::TintMaskOverlay(context.get(), &black.red, &black.green, &black.blue);
        EXPECT_EQ(white, t.onWhite) << int(t.tint);
        EXPECT_EQ(black, t.onBlack) << int(t.tint);
    }
}

}  // namespace
