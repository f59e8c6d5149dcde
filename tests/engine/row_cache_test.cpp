/*
 * Tests how image rows and pixels are read and written, for images stored as compressed row pairs
 * and for plain ones. In a compressed image rows 2p and 2p + 1 form pair p, which is decoded into
 * one of a few cache slots on first access; cacheTags names the pair in each slot, with -1 for an
 * empty one. Written rows reach the compressed pair only when their slot is evicted or flushed, so
 * the order of calls decides what each test sees. The later tests place decoded file rows, with
 * rotation, gamma and clipping, and read them back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/image_list.h"
#include "engine/row_access.h"
#include "engine/row_codec.h"
#include "engine_test_support.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;

// Goes through the same cache as any other read, so a call may load a pair, evict another and move
// the cursor. Several tests call it only for that effect and drop the result.
std::vector<uint8_t> ReadRow(engine::EngineContext* context, int32_t y) {
    std::vector<uint8_t> row(3 * context->currentImage->width);
    engine::ReadImagePixels(context, 0, y, context->currentImage->width, row.data());
    return row;
}

std::vector<uint8_t> FilledRow(int32_t width, uint8_t value) {
    return std::vector<uint8_t>(3 * width, value);
}

// Six by eight pixels make four row pairs for only two slots, so touching a third pair already
// forces an eviction. The members depend on their order: the holder needs the context, and image
// needs the holder. A new compressed image reads as black.
class CompressedCache : public ::testing::Test {
  protected:
    ContextHolder context;
    ImageHolder holder{context.get(), ImageShape{6, 8, true, true, 2}};
    engine::EngineImage* image = holder.image();
};

TEST_F(CompressedCache, FillsSlotsInOrderThenEvictsAtTheCursor) {
    // Rows 0, 2 and 4 lie in pairs 0, 1 and 2; a write to row 0 survives the eviction of its slot.
    const std::vector<uint8_t> grey = FilledRow(6, 77);
    engine::WritePixels(context.get(), 0, 0, 6, grey.data());
    ReadRow(context.get(), 2);
    EXPECT_EQ(image->cacheTags[0], 0);
    EXPECT_EQ(image->cacheTags[1], 1);
    // Filling empty slots does not move the cursor; it still points to slot 0, the next one to be
    // given up.
    EXPECT_EQ(image->cacheCursor, 0);
    // Row 4 needs pair 2 while both slots are taken, so slot 0 is evicted. Its changed rows must
    // be encoded into pair 0 at this point, or the grey written above would be lost.
    ReadRow(context.get(), 4);
    EXPECT_EQ(image->cacheTags[0], 2);
    EXPECT_EQ(image->cacheTags[1], 1);
    EXPECT_EQ(image->cacheCursor, 1);
    EXPECT_EQ(ReadRow(context.get(), 0), grey);  // decoded again from the pair, into slot 1
    EXPECT_EQ(image->cacheTags[1], 0);
}

TEST_F(CompressedCache, PairIndexedSlotsKeepEachPairInItsOwnSlot) {
    // Pair p lives in slot p mod 2: pairs 1 and 2 both stay while they alternate, and a write to
    // pair 0 survives pair 2 taking its slot.
    image->pairIndexedSlots = 1;
    const std::vector<uint8_t> grey = FilledRow(6, 77);
    // Row 1 is the second row of pair 0, so the write lands in slot 0, the slot that pair 2 needs
    // as well.
    engine::WritePixels(context.get(), 0, 1, 6, grey.data());
    ReadRow(context.get(), 2);
    ReadRow(context.get(), 4);
    EXPECT_EQ(image->cacheTags[0], 2);
    EXPECT_EQ(image->cacheTags[1], 1);
    // The table has two rows for each slot, so entry 0 is the first row of slot 0, which now
    // stands for image row 4.
    image->rowTable[0][0] = 42;  // a byte that only the slot of pair 2 holds
    ReadRow(context.get(), 3);
    // Finding the 42 proves that reading pair 1 in between left slot 0 alone; decoding pair 2
    // again would have brought back the 0.
    EXPECT_EQ(ReadRow(context.get(), 4)[0], 42);
    EXPECT_EQ(image->cacheTags[1], 1);
    // Pair 0 returns to slot 0 and pushes out pair 2. The grey can only come from the code stored
    // when pair 2 took the slot.
    EXPECT_EQ(ReadRow(context.get(), 1), grey);
    EXPECT_EQ(image->cacheTags[0], 0);
}

TEST_F(CompressedCache, SecondRowOfAPairIsACacheHit) {
    // One miss decodes both rows of the pair, so row 1 is already in table entry 1 before anyone
    // asks for it.
    ReadRow(context.get(), 0);
    image->rowTable[1][0] = 42;  // a decoded byte that only the cached slot holds
    EXPECT_EQ(ReadRow(context.get(), 1)[0], 42);
    // The second slot is still empty: reading row 1 did not load the pair a second time.
    EXPECT_EQ(image->cacheTags[1], -1);
}

TEST_F(CompressedCache, InvalidateLosesWritesAndFlushKeepsThem) {
    const std::vector<uint8_t> white = FilledRow(6, 255);
    engine::WritePixels(context.get(), 0, 3, 6, white.data());
    // Invalidating empties the slots without encoding them, so the next read decodes the old black
    // pair.
    engine::InvalidateRowCache(context.get());
    EXPECT_EQ(ReadRow(context.get(), 3), FilledRow(6, 0));

    engine::WritePixels(context.get(), 0, 3, 6, white.data());
    // Rows 3 and 6 belong to pairs 1 and 3, so the flush has two changed slots to encode.
    engine::WritePixels(context.get(), 0, 6, 6, white.data());
    engine::FlushRowCache(context.get());
    EXPECT_EQ(image->cacheTags[0], -1);
    EXPECT_EQ(image->cacheTags[1], -1);
    // The flushed pairs hold black below white: every plane jumps by 255 and is stored raw.
    EXPECT_EQ(holder.image()->rowPairs[1]->rawFlags, 1 | 2 | 8);
    // A plane of this pair is 12 bytes raw, while a step of 255 alone takes 257 bits in the delta
    // code, over 32 bytes. Flags 1, 2 and 8 stand for planes 0, 1 and 3; lossless coding leaves
    // plane 2 unused.
    EXPECT_EQ(holder.image()->rowPairs[3]->rawFlags, 1 | 2 | 8);
    // Pair 2 was not written, so the flush leaves its flags as they were.
    EXPECT_EQ(holder.image()->rowPairs[2]->rawFlags, 0);
    EXPECT_EQ(ReadRow(context.get(), 3), white);
    EXPECT_EQ(ReadRow(context.get(), 6), white);
    // Row 2 shares its pair with the white row 3. Encoding works on whole pairs, so the unwritten
    // row must come through unchanged.
    EXPECT_EQ(ReadRow(context.get(), 2), FilledRow(6, 0));
}

TEST_F(CompressedCache, ShortTransfersCopyPixelByPixel) {
    const uint8_t two[6] = {1, 2, 3, 4, 5, 6};
    // Columns 4 and 5 are the last two of the row, so the transfer ends exactly at the image edge.
    engine::WritePixels(context.get(), 4, 5, 2, two);
    uint8_t back[6] = {};
    engine::ReadImagePixels(context.get(), 4, 5, 2, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 6), std::vector<uint8_t>(two, two + 6));
    uint32_t value = 0;
    engine::ReadPixel(context.get(), 5, 5, &value);
    // The pixel's bytes 4, 5, 6 are packed with the first, blue, in the lowest byte and red in the
    // highest.
    EXPECT_EQ(value, 0x060504u);
}

TEST_F(CompressedCache, UndoReadsComeFromTheUndoPairs) {
    // An undo copy whose pairs hold a grey row pair 0.
    const int32_t pairs = engine::RowPairCount(image->height);
    image->undoRowPairs = static_cast<engine::CompressedRowPair**>(std::calloc(pairs, sizeof(void*)));
    // Two rows for each of the two slots, kept apart from the rows of the image's own cache.
    std::vector<uint8_t> slotRows(2 * image->slots * image->bytesPerRow);
    for (int32_t n = 0; n < pairs; ++n) {
        image->undoRowPairs[n] =
            static_cast<engine::CompressedRowPair*>(std::calloc(1, sizeof(engine::CompressedRowPair)));
        // Each buffer is a real allocation even though its size stays 0, because encoding replaces
        // the buffers it codes.
        for (auto*& buffer : image->undoRowPairs[n]->buffers)
            buffer = static_cast<uint8_t*>(std::calloc(1, 1));
    }
    engine::FillBackupRowTable(context.get(), slotRows.data());
    std::vector<uint8_t> grey(3 * 7, 50);
    // The same buffer serves as both rows, so row 1, read below, is grey as well.
    engine::EncodeRowPair(grey.data(), grey.data(), 6, image->undoRowPairs[0], 1);

    uint32_t value = 0;
    // No undo buffer is passed: for a compressed image the pixel comes from the undo pairs. Row 1
    // lies in pair 0, and 50 in each channel gives 0x323232.
    engine::ReadUndoPixel(context.get(), 2, 1, &value, nullptr);
    EXPECT_EQ(value, 0x323232u);
    // The switch to the undo copy must end with the call, or the ordinary read below would return
    // undo pixels.
    EXPECT_EQ(context.get()->useUndoCopy, 0);
    // Undo reads keep their own tags. With shared ones, pair 0 of the undo copy could pass for
    // pair 0 of the image.
    EXPECT_EQ(image->secondCacheTags[0], 0);
    EXPECT_EQ(ReadRow(context.get(), 1), FilledRow(6, 0));  // the image itself is still black
    engine::FreeImageWorkBuffers(context.get());
}

// Every pair's code: its four buffers and their sizes and the raw flags.
std::vector<std::vector<uint8_t>> PairCodes(const engine::EngineImage* image) {
    // Reads the stored pairs directly and not the cache, so changed slots have to be flushed first
    // to appear here.
    std::vector<std::vector<uint8_t>> codes;
    for (int32_t n = 0; n < engine::RowPairCount(image->height); ++n) {
        const engine::CompressedRowPair* pair = image->rowPairs[n];
        std::vector<uint8_t> code{pair->rawFlags};
        for (int plane = 0; plane < 4; ++plane) {
            // Only the low byte of the size is kept, which is enough for comparing since the
            // plane's bytes follow in full.
            code.push_back(static_cast<uint8_t>(pair->sizes[plane]));
            code.insert(code.end(), pair->buffers[plane], pair->buffers[plane] + pair->sizes[plane]);
        }
        codes.push_back(code);
    }
    return codes;
}

TEST(LossyRows, ReadingLeavesEveryCodeAsItWas) {
    // Re-encoding decoded lossy rows changes the pairs whose blocks clamp a channel (strong
    // colours beside each other, as in this noise); rows that were only read are dropped instead.
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{41, 30, true, false, 2});
    const std::vector<uint8_t> noise = engine_test::MakeNoiseImage(41, 30, 4);
    for (int32_t y = 0; y < 30; ++y) engine::WritePixels(context.get(), 0, y, 41, &noise[y * 3 * 41]);
    // Brings the last written pairs out of the slots, so that the snapshot below covers the whole
    // picture.
    engine::FlushRowCache(context.get());
    const auto written = PairCodes(holder.image());
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t y = 0; y < 30; ++y) ReadRow(context.get(), y);
        // Steps of three rows backwards land in a different pair each time (14, 13, 11, 10 and so
        // on), which keeps the two slots changing in another order than the forward pass.
        for (int32_t y = 29; y >= 0; y -= 3) ReadRow(context.get(), y);
    }
    // A slot wrongly marked as changed by a read would be encoded here at the latest, and its pair
    // could then differ from the snapshot.
    engine::FlushRowCache(context.get());
    EXPECT_EQ(PairCodes(holder.image()), written);
}

TEST(PlainRows, UndoPixelComesFromTheGivenBuffer) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{3, 2, false, true, 0});
    std::vector<uint8_t> undo(holder.image()->imageBytes, 0);
    const int32_t stride = holder.image()->bytesPerRow;
    // Rows are addressed by bytesPerRow, not by three times the width, so this is the first byte
    // of pixel 1 in row 1.
    undo[stride + 3] = 9;
    undo[stride + 4] = 8;
    undo[stride + 5] = 7;
    uint32_t value = 0;
    engine::ReadUndoPixel(context.get(), 1, 1, &value, undo.data());
    EXPECT_EQ(value, 0x070809u);
    // The same position in the image is still white, the colour a new plain image starts with.
    engine::ReadPixel(context.get(), 1, 1, &value);
    EXPECT_EQ(value, 0xFFFFFFu);
}

TEST(FileRows, RotationsPlaceRowsInColumns) {
    struct Case {
        int32_t rotation;
        int32_t column;
        uint8_t atRow0, atRow1, atRow2;  // first byte of each pixel written
    };
    // File row a, b, c at index 5 of an image 8 wide.
    const Case cases[] = {{90, 5, 'c', 'b', 'a'}, {270, 2, 'a', 'b', 'c'}};
    for (const Case& c : cases) {
        ContextHolder context;
        ImageHolder holder(context.get(), ImageShape{8, 4, false, true, 0});
        // With all gammas at 1 the bytes are stored unmapped, so the letters can be found again.
        context.get()->effects.gammaRed = context.get()->effects.gammaGreen =
            context.get()->effects.gammaBlue = 1.0;
        uint8_t row[9] = {'a', 1, 1, 'b', 2, 2, 'c', 3, 3};
        engine::StoreDecodedFileRow(context.get(), 0, 3, 5, row, c.rotation);
        uint8_t pixel[3];
        const uint8_t expected[3] = {c.atRow0, c.atRow1, c.atRow2};
        for (int32_t y = 0; y < 3; ++y) {
            engine::ReadImagePixels(context.get(), c.column, y, 1, pixel);
            EXPECT_EQ(pixel[0], expected[y]) << "rotation " << c.rotation << " row " << y;
        }
        // Only three pixels were stored, so the fourth row of the column keeps its white.
        engine::ReadImagePixels(context.get(), c.column, 3, 1, pixel);
        EXPECT_EQ(pixel[0], 255) << "rotation " << c.rotation;
    }
}

TEST(FileRows, GammaTablesMapEachChannelUnlessAllGammasAreOne) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{4, 1, false, true, 0});
    engine::EffectSettings& effects = context.get()->effects;
    // Each channel gets a different shift, so using the wrong table for a byte would show: 10, 20,
    // 30 must become 11, 22, 33.
    for (int i = 0; i < 256; ++i) {
        effects.gamma.blueTable[i] = static_cast<uint8_t>(i + 1);
        effects.gamma.greenTable[i] = static_cast<uint8_t>(i + 2);
        effects.gamma.redTable[i] = static_cast<uint8_t>(i + 3);
    }
    // Only the red gamma changes, yet at 1.8 blue and green are mapped too: the gammas decide
    // whether to map at all, and the tables decide the values.
    for (double red : {1.0, 1.8}) {
        effects.gammaRed = red;
        effects.gammaGreen = effects.gammaBlue = 1.0;
        uint8_t row[6] = {10, 20, 30, 40, 50, 60};
        engine::StoreDecodedFileRow(context.get(), 1, 2, 0, row, 0);
        uint8_t stored[6];
        engine::ReadImagePixels(context.get(), 1, 0, 2, stored);
        const std::vector<uint8_t> expected = red == 1.0 ? std::vector<uint8_t>{10, 20, 30, 40, 50, 60}
                                                         : std::vector<uint8_t>{11, 22, 33, 41, 52, 63};
        EXPECT_EQ(std::vector<uint8_t>(stored, stored + 6), expected) << "red gamma " << red;
    }
}

TEST(GammaRows, AnyGammaOtherThanOneMapsEveryChannelOfTheCountedPixels) {
    ContextHolder context;
    engine::EffectSettings& effects = context.get()->effects;
    for (int i = 0; i < 256; ++i) {
        effects.gamma.blueTable[i] = static_cast<uint8_t>(i + 1);
        effects.gamma.greenTable[i] = static_cast<uint8_t>(i + 2);
        effects.gamma.redTable[i] = static_cast<uint8_t>(i + 3);
    }
    struct Case {
        double red, green, blue;
        bool maps;
    };
    // One gamma other than 1 is enough, whichever channel it belongs to and whether it lies above
    // or below 1.
    const Case cases[] = {
        {1.0, 1.0, 1.0, false}, {1.8, 1.0, 1.0, true}, {1.0, 0.5, 1.0, true}, {1.0, 1.0, 2.2, true}};
    for (const Case& c : cases) {
        effects.gammaRed = c.red;
        effects.gammaGreen = c.green;
        effects.gammaBlue = c.blue;
        std::vector<uint8_t> row = {10, 20, 30, 40, 50, 60, 70, 80, 90};
        engine::MapRowThroughGamma(context.get(), row.data(), 2);  // the third pixel is not counted
        const std::vector<uint8_t> expected = c.maps
                                                  ? std::vector<uint8_t>{11, 22, 33, 41, 52, 63, 70, 80, 90}
                                                  : std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80, 90};
        EXPECT_EQ(row, expected) << "gammas " << c.red << " " << c.green << " " << c.blue;
    }
}

TEST(FileRows, RowsBeyondTheImageAreClipped) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{2, 2, false, true, 0});
    context.get()->effects.gammaRed = context.get()->effects.gammaGreen = context.get()->effects.gammaBlue =
        1.0;
    uint8_t row[12] = {};
    engine::StoreDecodedFileRow(context.get(), 0, 4, 1, row, 0);   // two pixels too many
    engine::StoreDecodedFileRow(context.get(), 0, 4, 2, row, 0);   // a row past the top
    engine::StoreDecodedFileRow(context.get(), 0, 4, 7, row, 90);  // a column past the right
    // Index 0 at 270 degrees is column 2 - 1 - 0 = 1. Four pixels are offered for two rows, so the
    // lower two are cut off.
    engine::StoreDecodedFileRow(context.get(), 0, 4, 0, row, 270);
    uint32_t value = 0;
    engine::ReadPixel(context.get(), 0, 1, &value);
    EXPECT_EQ(value, 0u);
    engine::ReadPixel(context.get(), 1, 0, &value);
    EXPECT_EQ(value, 0u);  // the 270 column
    engine::ReadPixel(context.get(), 0, 0, &value);
    // No call covers this pixel. If a clipped row or column had wrapped round or been moved to the
    // nearest edge, it could have turned black.
    EXPECT_EQ(value, 0xFFFFFFu);
}

}  // namespace
