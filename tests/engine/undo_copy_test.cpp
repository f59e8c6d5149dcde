// The undo copy of plain and compressed images: made, saved and restored byte for byte, restore
// as a copy rather than a swap, allocation failures that leave the image as it was, and the
// freeing of the copy with the current mask.
#include "engine/undo_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/image_list.h"
#include "engine/memory.h"
#include "engine/row_access.h"
#include "engine_test_support.h"
#include "tests/engine/pair_code.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;

// Fails every allocation once the budget is spent; a negative budget never fails.
int gAllocationsLeft = -1;
void* BudgetAllocator(size_t bytes) {
    if (gAllocationsLeft == 0) return nullptr;
    if (gAllocationsLeft > 0) --gAllocationsLeft;
    return std::malloc(bytes);
}

// The image's pixels as the rows read them, and (compressed) its coded pairs.
struct ImageState {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> codes;
    bool operator==(const ImageState&) const = default;
};

using engine_test::PairCode;

std::vector<uint8_t> PairCodes(const engine::EngineImage* image, engine::CompressedRowPair* const* pairs) {
    std::vector<uint8_t> codes;
    for (int32_t n = 0; pairs != nullptr && n < engine::RowPairCount(image->height); ++n) {
        const std::vector<uint8_t> code = PairCode(pairs[n]);
        codes.insert(codes.end(), code.begin(), code.end());
    }
    return codes;
}

class UndoCopyTest : public ::testing::TestWithParam<ImageShape> {
  protected:
    void SetUp() override {
        ASSERT_EQ(holder.result(), 0);
        engine::SetUndoCopyAllocator(BudgetAllocator);
    }
    void TearDown() override {
        gAllocationsLeft = -1;
        engine::SetUndoCopyAllocator(nullptr);
        engine::FreeImageWorkBuffers(context.get());
    }

    engine::EngineContext* ctx() const { return context.get(); }
    engine::EngineImage* image() const { return holder.image(); }

    // Writes a picture over every row and codes it into the pairs.
    void Paint(uint32_t seed) {
        const ImageShape& shape = GetParam();
        const std::vector<uint8_t> picture =
            seed % 2 ? engine_test::MakeNoiseImage(shape.width, shape.height, seed)
                     : engine_test::MakePhotoLikeImage(shape.width, shape.height, seed);
        for (int32_t y = 0; y < shape.height; ++y)
            engine::WritePixels(ctx(), 0, y, shape.width,
                                picture.data() + 3 * static_cast<size_t>(y) * shape.width);
        if (image()->compressed) engine::FlushRowCache(ctx());
    }

    ImageState State() {
        ImageState state;
        for (int32_t y = 0; y < image()->height; ++y) {
            std::vector<uint8_t> row(3 * static_cast<size_t>(image()->width));
            engine::ReadImagePixels(ctx(), 0, y, image()->width, row.data());
            state.pixels.insert(state.pixels.end(), row.begin(), row.end());
        }
        if (image()->compressed) {
            engine::InvalidateRowCache(ctx());  // reading decoded only; nothing was written
            state.codes = PairCodes(image(), image()->rowPairs);
        }
        return state;
    }

    // The undo copy's pixels as ReadUndoPixel gives them, packed 3 bytes a pixel.
    std::vector<uint8_t> UndoPixels() {
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < image()->height; ++y)
            for (int32_t x = 0; x < image()->width; ++x) {
                uint32_t value = 0;
                engine::ReadUndoPixel(ctx(), x, y, &value, image()->undoCopy);
                for (int i = 0; i < 3; ++i) pixels.push_back(static_cast<uint8_t>(value >> (8 * i)));
            }
        return pixels;
    }

    bool HasNoUndoCopy() const {
        return image()->undoCopy == nullptr && image()->undoRowPairs == nullptr &&
               image()->currentMask == nullptr;
    }

    ContextHolder context;
    ImageHolder holder{context.get(), GetParam()};
};

TEST_P(UndoCopyTest, SaveChangeRestoreGivesTheSavedStateBackByteForByte) {
    Paint(2);
    const ImageState first = State();
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(ctx()), 0);
    const size_t maskBytes = engine::MaskPlaneBytes(image()->width, image()->height);
    EXPECT_EQ(std::vector<uint8_t>(image()->currentMask, image()->currentMask + maskBytes),
              std::vector<uint8_t>(maskBytes, 0));
    EXPECT_EQ(UndoPixels(), first.pixels);
    if (image()->compressed) {
        EXPECT_EQ(PairCodes(image(), image()->undoRowPairs), first.codes);
    }

    Paint(3);
    const ImageState second = State();
    ASSERT_NE(second, first);
    EXPECT_EQ(UndoPixels(), first.pixels);  // the copy is not touched by changes to the image
    ASSERT_EQ(engine::RestoreImageFromUndo(ctx()), 0);
    EXPECT_EQ(State(), first);
    EXPECT_EQ(UndoPixels(), first.pixels);  // a copy, not a swap

    Paint(3);
    ASSERT_EQ(engine::SaveImageForUndo(ctx()), 0);
    EXPECT_EQ(UndoPixels(), second.pixels);  // the undo cache held rows of the first state
    Paint(4);
    ASSERT_EQ(engine::RestoreImageFromUndo(ctx()), 0);
    EXPECT_EQ(State(), second);
}

TEST_P(UndoCopyTest, RestoreDropsDecodedRowsOfTheOldStateFromTheRowCache) {
    Paint(2);
    const ImageState saved = State();
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(ctx()), 0);
    // Rows written but not yet coded: a restore must not let them come back later.
    const std::vector<uint8_t> white(3 * static_cast<size_t>(image()->width), 255);
    for (int32_t y = 0; y < image()->height; ++y)
        engine::WritePixels(ctx(), 0, y, image()->width, white.data());
    ASSERT_EQ(engine::RestoreImageFromUndo(ctx()), 0);
    if (image()->compressed) engine::FlushRowCache(ctx());
    EXPECT_EQ(State(), saved);
}

TEST_P(UndoCopyTest, SaveAndRestoreWithoutACopyChangeNothing) {
    Paint(2);
    const ImageState before = State();
    EXPECT_EQ(engine::SaveImageForUndo(ctx()), -1);
    EXPECT_EQ(engine::RestoreImageFromUndo(ctx()), -1);
    EXPECT_TRUE(HasNoUndoCopy());
    EXPECT_EQ(State(), before);
}

TEST_P(UndoCopyTest, AnImageWithACurrentMaskIsLeftAsItIs) {
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(ctx()), 0);
    engine::MaskPlane mask = image()->currentMask;
    uint8_t* copy = image()->undoCopy;
    EXPECT_EQ(engine::AllocateMaskAndUndoBuffers(ctx()), 0);
    EXPECT_EQ(image()->currentMask, mask);
    EXPECT_EQ(image()->undoCopy, copy);

    engine::FreeMemory(&image()->undoCopy);  // the copy went, the mask stayed
    engine::FreeImageWorkBuffers(ctx());
    image()->currentMask = static_cast<uint8_t*>(std::calloc(1, 1));
    gAllocationsLeft = 0;
    EXPECT_EQ(engine::AllocateMaskAndUndoBuffers(ctx()), 0);
    EXPECT_EQ(image()->undoCopy, nullptr);
}

TEST_P(UndoCopyTest, EveryFailedAllocationReturnsMinusTwoAndLeavesTheImageWithoutCopy) {
    Paint(5);
    const ImageState before = State();
    for (int budget = 0;; ++budget) {
        gAllocationsLeft = budget;
        const int rc = engine::AllocateMaskAndUndoBuffers(ctx());
        if (rc == 0) {
            EXPECT_GT(budget, 1);  // the copy and the mask at the least
            break;
        }
        ASSERT_EQ(rc, -2) << "budget " << budget;
        EXPECT_TRUE(HasNoUndoCopy()) << "budget " << budget;
        EXPECT_EQ(State(), before) << "budget " << budget;
    }
    gAllocationsLeft = -1;
    EXPECT_EQ(UndoPixels(), before.pixels);
}

TEST_P(UndoCopyTest, AFailedRecopyKeepsTheOlderCopy) {
    Paint(5);
    ASSERT_EQ(engine::AllocateUndoCopy(ctx()), 0);
    Paint(6);
    gAllocationsLeft = 0;
    EXPECT_EQ(engine::AllocateUndoCopy(ctx()), -2);
    gAllocationsLeft = -1;
    Paint(5);
    EXPECT_EQ(UndoPixels(), State().pixels);
}

TEST_P(UndoCopyTest, FreeingForgetsTheFloatBufferAndTheCopyCanBeMadeAgain) {
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(ctx()), 0);
    std::vector<uint8_t> floatPixels(12);
    image()->floatingImage->pixels = floatPixels.data();  // taken over by the caller
    engine::FreeUndoAndMaskBuffers(ctx());
    EXPECT_TRUE(HasNoUndoCopy());
    EXPECT_EQ(image()->floatingImage->pixels, nullptr);
    Paint(7);
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(ctx()), 0);
    EXPECT_EQ(UndoPixels(), State().pixels);
}

INSTANTIATE_TEST_SUITE_P(Images, UndoCopyTest,
                         ::testing::Values(ImageShape{9, 7, false, false, 0},
                                           ImageShape{1, 1, false, false, 0},
                                           ImageShape{10, 7, true, true, 2}, ImageShape{9, 6, true, false, 3},
                                           ImageShape{1, 1, true, true, 2}),
                         [](const ::testing::TestParamInfo<ImageShape>& info) {
                             const ImageShape& shape = info.param;
                             const char* kind = !shape.compressed ? "Plain"
                                                : shape.lossless  ? "Lossless"
                                                                  : "Lossy";
                             return kind + std::to_string(shape.width) + "x" + std::to_string(shape.height);
                         });

// A save that runs out of memory at pair 2: pairs 0 and 1 are copied, pair 2 and after keep what
// they held, and each pair stays whole.
TEST(UndoCopyPairs, ACopyThatRunsOutStopsAtThePairItCouldNotCopy) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{8, 8, true, true, 2});
    engine::EngineImage* image = holder.image();
    ASSERT_EQ(engine::AllocateUndoCopy(context.get()), 0);
    const std::vector<uint8_t> black = PairCode(image->undoRowPairs[0]);
    const std::vector<uint8_t> noise = engine_test::MakeNoiseImage(8, 8, 11);
    for (int32_t y = 0; y < 8; ++y) engine::WritePixels(context.get(), 0, y, 8, noise.data() + 24 * y);
    engine::FlushRowCache(context.get());

    engine::SetUndoCopyAllocator(BudgetAllocator);
    gAllocationsLeft = 4 * 2 + 3;  // pairs 0 and 1, then three buffers of pair 2
    EXPECT_EQ(engine::SaveImageForUndo(context.get()), -2);
    gAllocationsLeft = -1;
    engine::SetUndoCopyAllocator(nullptr);

    for (int n = 0; n < 4; ++n) {
        ASSERT_NE(PairCode(image->rowPairs[n]), black) << "pair " << n;
        EXPECT_EQ(PairCode(image->undoRowPairs[n]), n < 2 ? PairCode(image->rowPairs[n]) : black)
            << "pair " << n;
    }
    engine::FreeImageWorkBuffers(context.get());
}

}  // namespace
