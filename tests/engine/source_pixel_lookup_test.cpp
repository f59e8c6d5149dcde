/*
 * Checks how a pixel value is packed and how LocateSourcePixel turns coordinates and a source into
 * an address. The source is the image, a saved area or the undo copy, each either plain or
 * compressed. A plain source is answered with a pointer straight into its buffer, while compressed
 * rows are first decoded into slots that later lookups reuse. The compressed tests therefore fill
 * their pairs with recognisable values and also check the slot tags.
 */
#include "engine/source_pixel_lookup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/image_list.h"
#include "engine/pixel_packing.h"
#include "engine/row_access.h"
#include "engine/row_codec.h"
#include "engine_test_support.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;

TEST(PixelPacking, ProgramFormatPacksAs0x00RRGGBB) {
    ContextHolder context;
    uint32_t value = 0;
    engine::PackPixelValue(255, 128, 1, &value, context.get());
    EXPECT_EQ(value, 0x00FF8001u);
    int32_t red, green, blue;
    // The stray top byte 0xAB shows that bits above red are ignored when unpacking.
    engine::UnpackPixelValue(&red, &green, &blue, 0xAB000000u | value, context.get());
    EXPECT_EQ(red, 255);
    EXPECT_EQ(green, 128);
    EXPECT_EQ(blue, 1);
    context.get()->pixelFormat->greenShift = 32;  // a shift of 32 or more contributes nothing
    engine::PackPixelValue(255, 128, 1, &value, context.get());
    EXPECT_EQ(value, 0x00FF0001u);
    // With all bits set, a green of 0 can come only from the handling of the large shift.
    engine::UnpackPixelValue(&red, &green, &blue, 0xFFFFFFFFu, context.get());
    EXPECT_EQ(green, 0);
}

// The answer of one lookup. In the cases below, run is 1 when count pixels from x fit in the row,
// and step is the byte distance to the next row, or 0 when the rows cannot be walked that way.
struct Lookup {
    uint8_t* address;
    int32_t run;
    int32_t step;
};

Lookup Locate(engine::EngineContext* context, const engine::SavedArea* area, int32_t x, int32_t y, int source,
              int32_t count) {
    Lookup result{};
    // No case expects -1, so an output that the lookup leaves unset is noticed.
    result.run = result.step = -1;
    // The decode buffer is taken from the current image, so the context must have one before this
    // is called.
    result.address = engine::LocateSourcePixel(
        context, area, x, y, source, context->currentImage->decodeBuffer, &result.run, count, &result.step);
    return result;
}

TEST(SourcePixelLookup, PlainImageRunsAndRowSteps) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{10, 6, false, true, 0});
    const int32_t stride = holder.image()->bytesPerRow;
    struct Case {
        int32_t x, y, count;
        int32_t run, step;
    };
    // The image is 10 by 6 and three pixels are asked for. Columns 7 to 9 just fit and column 9
    // does not, which also makes its step 0. Rows 3 to 5 fit, but rows 4 to 6 do not.
    const Case cases[] = {
        {9, 0, 3, 0, 0},       // the last pixel of a row
        {7, 0, 3, 1, stride},  // the third pixel from the end
        {7, 4, 3, 1, 0},       // three rows from row 4 leave the image
        {0, 3, 3, 1, stride},
    };
    for (const Case& c : cases) {
        const Lookup found = Locate(context.get(), nullptr, c.x, c.y, engine::kSourceImage, c.count);
        EXPECT_EQ(found.address, holder.buffer() + c.y * stride + 3 * c.x) << c.x << "," << c.y;
        EXPECT_EQ(found.run, c.run) << c.x << "," << c.y;
        EXPECT_EQ(found.step, c.step) << c.x << "," << c.y;
    }
}

TEST(SourcePixelLookup, PlainSavedAreaStepsByItsOwnWidth) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{40, 30, false, true, 0});
    std::vector<uint8_t> saved(10 * 3 * 5);
    // The corners are inclusive: columns 5 to 14 and rows 10 to 14 give 10 by 5 pixels, stored in
    // rows of 30 bytes without padding. Pixel (6, 11) is thus one row and one column in, at byte
    // 33.
    engine::SavedArea area{5, 10, 14, 14, saved.data(), nullptr};
    const Lookup inside = Locate(context.get(), &area, 6, 11, engine::kSourceSavedArea, 3);
    EXPECT_EQ(inside.address, saved.data() + 1 * 30 + 1 * 3);
    EXPECT_EQ(inside.run, 1);
    EXPECT_EQ(inside.step, 30);
    // Outside the area, and with source 0, the image itself answers.
    const Lookup outside = Locate(context.get(), &area, 20, 11, engine::kSourceSavedArea, 3);
    EXPECT_EQ(outside.address, holder.buffer() + 11 * holder.image()->bytesPerRow + 60);
    const Lookup image = Locate(context.get(), &area, 6, 11, engine::kSourceImage, 3);
    EXPECT_EQ(image.address, holder.buffer() + 11 * holder.image()->bytesPerRow + 18);
}

TEST(SourcePixelLookup, PlainUndoCopyIsAddressedLikeTheImage) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{4, 4, false, true, 0});
    std::vector<uint8_t> undo(holder.image()->imageBytes);
    holder.image()->undoCopy = undo.data();
    const Lookup found = Locate(context.get(), nullptr, 1, 1, engine::kSourceUndoCopy, 3);
    EXPECT_EQ(found.address, undo.data() + holder.image()->bytesPerRow + 3);
    EXPECT_EQ(found.step, holder.image()->bytesPerRow);
    // The vector is destroyed before the holder, so the image must let go of its pointer first.
    holder.image()->undoCopy = nullptr;
}

// A compressed image whose saved area holds copies of pairs filled with the pair index.
class CompressedSavedArea : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(holder.result(), 0);
        for (int32_t n = 0; n < 5; ++n) {
            auto* pair =
                static_cast<engine::CompressedRowPair*>(std::calloc(1, sizeof(engine::CompressedRowPair)));
            // Each buffer is a real heap block before the encoder sees the record, so no null
            // pointer is passed in.
            for (auto*& buffer : pair->buffers) buffer = static_cast<uint8_t*>(std::calloc(1, 1));
            // Pair n holds 10n + 1 in its first row and 10n + 2 in its second, so one byte tells
            // which pair and row was decoded: 32 is the second row of pair 3.
            std::vector<uint8_t> first(3 * 9, static_cast<uint8_t>(10 * n + 1));
            std::vector<uint8_t> second(3 * 9, static_cast<uint8_t>(10 * n + 2));
            engine::EncodeRowPair(first.data(), second.data(), 8, pair, 1);
            copies.push_back(pair);
        }
    }
    // The fixture owns the copies. Tests only lend the pointers to an area or image, and must
    // withdraw them from the image before this runs.
    void TearDown() override { engine::FreeRowPairs(copies.data(), static_cast<int32_t>(copies.size())); }

    ContextHolder context;
    ImageHolder holder{context.get(), ImageShape{8, 16, true, true, 2}};
    std::vector<engine::CompressedRowPair*> copies;
};

TEST_F(CompressedSavedArea, RowFiveComesFromTheSecondRowOfTheFirstCopy) {
    engine::SavedArea area{0, 5, 7, 12, nullptr, copies.data()};
    const Lookup found = Locate(context.get(), &area, 2, 5, engine::kSourceSavedArea, 3);
    EXPECT_EQ(found.address[0], 2);  // pair copy 0 holds rows 4 and 5
    EXPECT_EQ(found.run, 1);
    // The step is 0 although rows 5 to 7 all lie in the area, because decoded rows are not offered
    // as one block.
    EXPECT_EQ(found.step, 0);
    // Row 6 opens the next pair, so the answer is the first row of copy 1.
    EXPECT_EQ(Locate(context.get(), &area, 2, 6, engine::kSourceSavedArea, 3).address[0], 11);
}

TEST_F(CompressedSavedArea, FourthPairDecodesIntoTheSlotOfTheFirst) {
    engine::SavedArea area{0, 0, 7, 9, nullptr, copies.data()};
    engine::EngineImage* image = holder.image();
    // Pairs 0, 1 and 2 take the three slots in turn and pair 3 wraps round to slot 0, where the
    // cursor then rests.
    for (int32_t y : {0, 2, 4, 6}) Locate(context.get(), &area, 0, y, engine::kSourceSavedArea, 1);
    EXPECT_EQ(image->decodeTags[0], 3);
    EXPECT_EQ(image->decodeTags[1], 1);
    EXPECT_EQ(image->decodeTags[2], 2);
    EXPECT_EQ(image->decodeCursor, 0);
    EXPECT_EQ(Locate(context.get(), &area, 0, 7, engine::kSourceSavedArea, 1).address[0], 32);
}

TEST_F(CompressedSavedArea, ImageRowsReadIntoTheDecodeBufferDoNotLeaveStaleSlots) {
    engine::SavedArea area{0, 0, 7, 3, nullptr, copies.data()};
    EXPECT_EQ(Locate(context.get(), &area, 0, 0, engine::kSourceSavedArea, 1).address[0], 1);
    const Lookup image =
        Locate(context.get(), &area, 0, 10, engine::kSourceSavedArea, 3);  // outside: black row
    EXPECT_EQ(image.address[0], 0);
    EXPECT_EQ(image.run, 1);
    // The image row went through the same decode buffer, so the tag of pair 0 no longer holds.
    // Believing it would give the black row's 0 instead of 1.
    EXPECT_EQ(Locate(context.get(), &area, 0, 0, engine::kSourceSavedArea, 1).address[0], 1);
}

TEST_F(CompressedSavedArea, UndoSourceReadsTheUndoPairs) {
    engine::EngineImage* image = holder.image();
    image->undoRowPairs = copies.data();
    // Four rows are room for two decoded pairs, which the row table must point at before undo
    // pairs can be read.
    std::vector<uint8_t> slotRows(4 * image->bytesPerRow);
    engine::FillBackupRowTable(context.get(), slotRows.data());
    const Lookup found = Locate(context.get(), nullptr, 3, 3, engine::kSourceUndoCopy, 3);
    // Row 3 is the second row of pair 1, hence 12. The lookup must also leave useUndoCopy at 0, so
    // that later reads see the image again.
    EXPECT_EQ(found.address[0], 12);
    EXPECT_EQ(context.get()->useUndoCopy, 0);
    image->undoRowPairs = nullptr;
}

}  // namespace
