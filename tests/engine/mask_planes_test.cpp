// The four mask planes: stored and loaded through the current mask, cleared, tested for use and
// inverted with their spare row-end bits; the place of a pixel's bit.
#include "engine/mask_planes.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/image_list.h"
#include "engine/undo_copy.h"
#include "engine_test_support.h"

namespace {

using engine::EngineContext;
using engine::EngineImage;
using engine_test::ContextHolder;
using engine_test::ImageHolder;

// Describes one saved plane for the shared test body. The member pointer lets the test inspect the
// plane's bytes directly, so the four functions are checked against memory and not just against
// each other.
struct SavedPlane {
    const char* name;
    engine::MaskPlane EngineImage::*plane;
    void (*store)(EngineContext*);
    void (*load)(EngineContext*);
    void (*clear)(EngineContext*);
    int (*inUse)(EngineContext*);
};

// Gives each saved plane a fresh 9 by 3 image with its buffers allocated. The current mask is the
// shared stop on the way: store copies from it into the saved plane, load copies back.
class SavedPlaneTest : public ::testing::TestWithParam<SavedPlane> {
  protected:
    void SetUp() override {
        ASSERT_EQ(image.result(), 0);
        ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context.get()), 0);
    }
    void TearDown() override { engine::FreeImageWorkBuffers(context.get()); }
    std::vector<uint8_t> Plane(const uint8_t* plane) const { return {plane, plane + bytes}; }

    ContextHolder context;
    ImageHolder image{context.get(), {9, 3, false, true, 0}};  // rows of 2 bytes
    // Three rows of 2 bytes. Plane() copies this many bytes, so it has to change together with the
    // image's shape.
    const size_t bytes = 6;
};

TEST_P(SavedPlaneTest, StoresLoadsAndClearsThroughTheCurrentMask) {
    const SavedPlane& p = GetParam();
    EngineContext* c = context.get();
    EngineImage* im = image.image();
    EXPECT_EQ(p.inUse(c), 0);
    // The last byte, 0x10, is bit 12 of a 9-pixel row and so lies past the last pixel. The test
    // thereby demands that whole bytes are copied, spare bits included.
    const std::vector<uint8_t> pattern = {0x01, 0x00, 0x80, 0x01, 0x00, 0x10};
    std::copy(pattern.begin(), pattern.end(), im->currentMask);
    p.store(c);
    EXPECT_EQ(Plane(im->*p.plane), pattern);
    EXPECT_EQ(p.inUse(c), 1);

    // Emptying the current mask first proves that the pattern seen after the load came from the
    // saved plane.
    engine::ClearMaskPlane(c);
    EXPECT_EQ(engine::IsMaskPlaneInUse(c), 0);
    p.load(c);
    EXPECT_EQ(Plane(im->currentMask), pattern);

    p.clear(c);
    EXPECT_EQ(p.inUse(c), 0);
    EXPECT_EQ(Plane(im->*p.plane), std::vector<uint8_t>(bytes, 0));
    EXPECT_EQ(Plane(im->currentMask), pattern);  // clearing a saved plane leaves the current one
}

INSTANTIATE_TEST_SUITE_P(
    Planes, SavedPlaneTest,
    ::testing::Values(SavedPlane{"Image", &EngineImage::imageMask, engine::StoreImageMask,
                                 engine::LoadImageMask, engine::ClearSavedImageMask,
                                 engine::IsSavedImageMaskInUse},
                      SavedPlane{"Protection", &EngineImage::protectionMask, engine::StoreProtectionMask,
                                 engine::LoadProtectionMask, engine::ClearSavedProtectionMask,
                                 engine::IsSavedProtectionMaskInUse},
                      SavedPlane{"Distortion", &EngineImage::distortionMask, engine::StoreDistortionMask,
                                 engine::LoadDistortionMask, engine::ClearSavedDistortionMask,
                                 engine::IsSavedDistortionMaskInUse}),
    [](const ::testing::TestParamInfo<SavedPlane>& info) { return info.param.name; });

// Inversion flips whole bytes: 0x7F, all 7 pixels selected, becomes 0x80, with no pixel selected
// but the spare bit on.
TEST(MaskPlanes, InvertingAFullSelectionLeavesOnlyTheSpareBitsSet) {
    ContextHolder context;
    ImageHolder image(context.get(), {7, 2, false, true, 0});  // one byte a row: 7 pixels, 1 spare bit
    ASSERT_EQ(image.result(), 0);
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context.get()), 0);
    uint8_t* mask = image.image()->currentMask;
    mask[0] = mask[1] = 0x7F;
    engine::InvertMaskPlane(context.get());
    EXPECT_EQ(mask[0], 0x80);
    EXPECT_EQ(mask[1], 0x80);
    // The plane still counts as in use although no pixel is selected, because the spare bits are
    // not left out of the test. Code that asks this after an inversion must expect it.
    EXPECT_EQ(engine::IsMaskPlaneInUse(context.get()), 1);
    engine::InvertMaskPlane(context.get());
    EXPECT_EQ(mask[0], 0x7F);
    engine::FreeImageWorkBuffers(context.get());
}

TEST(MaskPlanes, WithoutACurrentMaskNothingIsTouched) {
    ContextHolder context;
    ImageHolder image(context.get(), {4, 4, false, true, 0});
    ASSERT_EQ(image.result(), 0);
    // The saved plane can be written before the work buffers are allocated; the current mask, as
    // checked below, is still null. A load or store that went ahead would meet that null pointer,
    // and the marker 0x0F shows that the saved plane was left alone.
    image.image()->imageMask[0] = 0x0F;
    engine::StoreImageMask(context.get());
    engine::LoadImageMask(context.get());
    engine::InvertMaskPlane(context.get());
    engine::ClearMaskPlane(context.get());
    EXPECT_EQ(image.image()->currentMask, nullptr);
    EXPECT_EQ(image.image()->imageMask[0], 0x0F);
    EXPECT_EQ(engine::IsMaskPlaneInUse(context.get()), 0);
}

// The byte is the row times the row's bytes plus x / 8, and the bit is 1 shifted by x % 8. For (3,
// 1) that is 1 * 2 + 0 = 2 and 0x08. An 8-pixel row takes 2 bytes here, so width / 8 would give
// wrong offsets from row 1 on.
TEST(MaskPlanes, LocatesTheBitOfAPixel) {
    ContextHolder context;
    ImageHolder image(context.get(), {8, 3, false, true, 0});  // rows of 2 bytes
    ASSERT_EQ(image.result(), 0);
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context.get()), 0);
    struct Case {
        int32_t x, y;
        size_t byte;
        uint8_t bit;
    };
    for (const Case c :
         {Case{0, 0, 0, 0x01}, Case{7, 0, 0, 0x80}, Case{3, 1, 2, 0x08}, Case{7, 2, 4, 0x80}}) {
        // The starting values 99 and 0 match no expected result, so a call that wrote nothing
        // would fail.
        size_t byte = 99;
        uint8_t bit = 0;
        engine::LocateMaskBit(context.get(), c.x, c.y, &byte, &bit);
        EXPECT_EQ(byte, c.byte) << c.x << "," << c.y;
        EXPECT_EQ(bit, c.bit) << c.x << "," << c.y;
    }
    // Different bytes are marked in the two planes, so the last check below, which asks the
    // protection plane for the current mask's bit, would catch a lookup in the wrong plane.
    image.image()->currentMask[2] = 0x08;
    image.image()->protectionMask[4] = 0x80;
    EXPECT_EQ(engine::IsCurrentMaskBitSet(context.get(), 2, 0x08), 1);
    EXPECT_EQ(engine::IsCurrentMaskBitSet(context.get(), 2, 0x04), 0);
    EXPECT_EQ(engine::IsProtectionBitSet(context.get(), 4, 0x80), 1);
    EXPECT_EQ(engine::IsProtectionBitSet(context.get(), 2, 0x08), 0);
    engine::FreeImageWorkBuffers(context.get());
}

}  // namespace
