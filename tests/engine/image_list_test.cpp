/*
 * Checks the life of engine image records: creation, lookup by pixel buffer, snapshot, release of
 * work buffers and removal from the context's list. Each ImageHolder makes a record that joins the
 * list and becomes the current image, so the order in which holders are declared decides what
 * later calls act on. Refusals come back as negative codes, and several tests then look at
 * currentImage or the list to see that the refused call moved nothing.
 */
#include "engine/image_list.h"

#include <gtest/gtest.h>

#include "engine/row_access.h"
#include "engine_test_support.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;

TEST(ImageRecord, PlainOnePixelImageIsWhiteWithOneByteMasks) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{1, 1, false, true, 0});
    ASSERT_EQ(holder.result(), 0);
    engine::EngineImage* image = holder.image();
    EXPECT_EQ(context.get()->currentImage, image);
    EXPECT_EQ(image->pixels, holder.buffer());
    // Row 0 starts at the first byte of the buffer handed to the caller, so the row table and the
    // raw buffer address the same pixels.
    EXPECT_EQ(image->rowTable[0], holder.buffer());
    EXPECT_EQ(engine::MaskPlaneBytes(1, 1), 1u);
    EXPECT_EQ(image->protectionMask[0], 0);
    uint32_t value = 0;
    engine::ReadPixel(context.get(), 0, 0, &value);
    EXPECT_EQ(value, 0xFFFFFFu);
}

// A mask row takes width / 8 + 1 bytes, not the width rounded up to whole bytes: 8 pixels need 2
// bytes, and 16 x 3 needs (2 + 1) x 3 = 9. Code that sizes a mask with (width + 7) / 8 would come
// out short at multiples of eight.
TEST(ImageRecord, MaskRowsHaveOneByteMoreAtMultiplesOfEight) {
    EXPECT_EQ(engine::MaskPlaneBytes(7, 1), 1u);
    EXPECT_EQ(engine::MaskPlaneBytes(8, 1), 2u);
    EXPECT_EQ(engine::MaskPlaneBytes(16, 3), 9u);
}

TEST(ImageRecord, NewCompressedImageReadsBlackInBothCodings) {
    for (bool lossless : {true, false}) {
        ContextHolder context;
        ImageHolder holder(context.get(), ImageShape{9, 5, true, lossless, 2});
        ASSERT_EQ(holder.result(), 0);
        // Rows are compressed in pairs, and an odd last row still takes a pair: 5 rows make 3.
        EXPECT_EQ(engine::RowPairCount(5), 3);
        for (int32_t y = 0; y < 5; ++y) {
            uint8_t row[3 * 10];
            engine::ReadImagePixels(context.get(), 0, y, 9, row);
            for (int i = 0; i < 27; ++i) ASSERT_EQ(row[i], 0) << "lossless " << lossless << " row " << y;
        }
    }
}

// Each case breaks one rule of the size check. The first image stays in the context throughout, so
// a half-made record would show up as a changed currentImage or as a second list entry.
TEST(ImageRecord, RefusesBadSizesAndLeavesTheListUnchanged) {
    ContextHolder context;
    ImageHolder first(context.get(), ImageShape{4, 4, false, true, 0});
    ASSERT_EQ(first.result(), 0);
    struct Case {
        const char* name;
        int32_t width, height, bytesPerRow;
        uint8_t compressed, lossless;
    };
    // A row needs at least 3 x width bytes: 30 for ten pixels, so 29 fails. Lossy coding of an odd
    // width needs one pixel more, so 21 bytes for seven pixels is refused though the plain row
    // fits. In the last case 3 x 0x40000000 wraps to a negative number in signed 32 bits, which
    // would pass as smaller than the stride; the product must be formed in a wider type.
    const Case cases[] = {
        {"stride one short", 10, 2, 29, 0, 1},
        {"zero width", 0, 2, 30, 0, 1},
        {"negative height", 10, -1, 30, 0, 1},
        {"lossy odd width without the spare pixel", 7, 2, 21, 1, 0},
        {"width x 3 beyond 32 bits", 0x40000000, 1, 0x7FFFFFFF, 0, 1},
    };
    for (const Case& c : cases) {
        uint8_t* buffer = nullptr;
        engine::CompressedRowPair** pairs = nullptr;
        engine::EngineImageParams params{};
        params.engineContext = context.get();
        params.width = c.width;
        params.height = c.height;
        params.bytesPerRow = c.bytesPerRow;
        params.compressed = c.compressed;
        params.lossless = c.lossless;
        params.slots = 2;
        params.pixelBuffer = &buffer;
        params.rowPairsOut = &pairs;
        EXPECT_EQ(engine::CreateImageRecord(&params), -4) << c.name;
        EXPECT_EQ(buffer, nullptr) << c.name;
        EXPECT_EQ(context.get()->currentImage, first.image()) << c.name;
        EXPECT_EQ(context.get()->imageList->next, nullptr) << c.name;
    }
}

TEST(ImageRecord, ImageBytesBeyondTwoGigabytesDoNotWrap) {
    // 20000 x 36000 pixels: 2,160,036,000 bytes of rows; compressed, so only the cache is allocated.
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{20000, 36000, true, true, 2});
    ASSERT_EQ(holder.result(), 0);
    // The stride of 60003 is 20000 pixels of three bytes plus one spare pixel. The total exceeds
    // 2,147,483,647, so the multiplication has to be done in 64 bits, as the expected value does
    // here.
    EXPECT_EQ(holder.image()->imageBytes, int64_t{36000} * 60003);
    // The last mask byte of the last row lies inside the plane.
    holder.image()->imageMask[engine::MaskPlaneBytes(20000, 36000) - 1] = 1;
}

TEST(ImageList, SelectsFindsAndDestroysByBuffer) {
    ContextHolder context;
    engine::EngineContext* ctx = context.get();
    uint8_t stranger = 0;
    // An empty list gives -1, whereas a buffer that no record owns gives -4 once the list has
    // entries.
    EXPECT_EQ(engine::SelectImageByBuffer(ctx, &stranger), -1);
    {
        ImageHolder a(ctx, ImageShape{2, 2, false, true, 0});
        ImageHolder b(ctx, ImageShape{3, 3, true, true, 2});
        // New records go to the end of the list, so the last one is the image created most
        // recently.
        EXPECT_EQ(engine::FindLastImageRecord(ctx), b.image());
        EXPECT_EQ(engine::SelectImageByBuffer(ctx, a.buffer()), 0);
        EXPECT_EQ(ctx->currentImage, a.image());
        // A failed selection keeps the earlier current image instead of clearing it.
        EXPECT_EQ(engine::SelectImageByBuffer(ctx, &stranger), -4);
        EXPECT_EQ(ctx->currentImage, a.image());
        engine::EngineImage* found = nullptr;
        EXPECT_EQ(engine::FindImageByBuffer(ctx, b.buffer(), &found), 0);
        EXPECT_EQ(found, b.image());
        EXPECT_EQ(engine::FindImageByBuffer(ctx, &stranger, &found), -4);
        // A failed search overwrites the result with null, so the record found by the previous
        // call cannot be mistaken for a match.
        EXPECT_EQ(found, nullptr);
        // Destroying an unknown buffer counts as success and removes nothing; a is still the
        // current image for the checks below.
        EXPECT_EQ(engine::DestroyImageRecord(ctx, &stranger), 0);
        // Valid coordinates of the 2 x 2 image run from 0 to 1, so x = 2 is the first one outside.
        EXPECT_EQ(engine::CheckPointInImage(1, 1, ctx), 0);
        EXPECT_EQ(engine::CheckPointInImage(2, 0, ctx), -1);
        EXPECT_EQ(engine::CheckPointInImage(0, -1, ctx), -1);
    }
    EXPECT_EQ(ctx->imageList, nullptr);
    EXPECT_EQ(engine::SelectImageByBuffer(ctx, &stranger), -1);
}

TEST(ImageList, SnapshotIsTakenOnce) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{4, 2, false, true, 0});
    uint8_t stranger = 0;
    EXPECT_EQ(engine::TakeImageSnapshot(context.get(), &stranger), -4);
    EXPECT_EQ(engine::TakeImageSnapshot(context.get(), holder.buffer()), 0);
    // The new image is white, so a snapshot that really copied the pixels starts with 255.
    EXPECT_EQ(holder.image()->snapshot[0], 255);
    // A second snapshot is refused with -5, which keeps the first copy from being replaced.
    EXPECT_EQ(engine::TakeImageSnapshot(context.get(), holder.buffer()), -5);
}

TEST(ImageList, FreeImageWorkBuffersKeepsRecordsAndPixels) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{4, 2, false, true, 0});
    engine::EngineImage* image = holder.image();
    // Two bytes are the whole mask of a 4 x 2 image: 4 / 8 + 1 = 1 byte for each row.
    image->currentMask = static_cast<uint8_t*>(std::malloc(2));
    image->undoCopy = static_cast<uint8_t*>(std::malloc(image->imageBytes));
    image->floatingImage->pixels = static_cast<uint8_t*>(std::malloc(3));
    engine::FreeImageWorkBuffers(context.get());
    // The pointers must be reset as well as freed, since a stale address would still look like an
    // allocated buffer.
    EXPECT_EQ(image->currentMask, nullptr);
    EXPECT_EQ(image->undoCopy, nullptr);
    EXPECT_EQ(image->floatingImage->pixels, nullptr);
    EXPECT_EQ(context.get()->imageList, image);
    EXPECT_EQ(image->pixels[0], 255);
}

}  // namespace
