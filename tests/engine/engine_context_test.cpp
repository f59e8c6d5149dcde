/*
 * Checks how an engine context is created, reset, copied and destroyed. Creation answers both by
 * the returned pointer and by the request's result code. Outside sanitized builds calloc and free
 * are replaced for the whole test program, so that one test can make creation fail at a chosen
 * allocation and count what stays allocated. The last two tests show the two forms of destruction:
 * with 0 the images and the busy list stay for other contexts, with 1 both go, while the pixel
 * buffer and the row pairs are the caller's to free.
 */
#include "engine/engine_context.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/image_list.h"
#include "engine/row_access.h"
#include "engine/row_pair_busy_list.h"
#include "engine_test_support.h"

#if !defined(TN_SANITIZED)
// Zeroed allocations can be made to fail, and the blocks handed out meanwhile are tracked until
// freed, so that a failed creation can be checked to free what it had made.
extern "C" void* __libc_calloc(size_t count, size_t bytes);
// The replacements below call the C library's own entry points, since calling calloc or free by
// name from inside them would recurse without end.
extern "C" void __libc_free(void* block);
namespace {
// At -1 allocations pass untracked. A positive count lets that many through and tracks them; at 0
// calls fail until the test sets it back. With 2, two blocks are handed out and the third call
// returns null.
int callocsBeforeFailure = -1;
void* trackedBlocks[32];
int trackedCount = 0;
}  // namespace
extern "C" void* calloc(size_t count, size_t bytes) {
    if (callocsBeforeFailure == 0) return nullptr;
    void* block = __libc_calloc(count, bytes);
    if (callocsBeforeFailure > 0) {
        --callocsBeforeFailure;
        if (block != nullptr && trackedCount < 32) trackedBlocks[trackedCount++] = block;
    }
    return block;
}
extern "C" void free(void* block) {
    for (int i = 0; i < trackedCount; ++i) {
        // The last entry fills the freed slot, so removal needs no shifting; the order of the list
        // carries no meaning.
        if (trackedBlocks[i] == block) trackedBlocks[i] = trackedBlocks[--trackedCount];
    }
    __libc_free(block);
}
#endif

namespace {

using engine::PixelFormatRequest;

TEST(EngineContext, RefusesUnacceptablePixelFormats) {
    struct Case {
        const char* name;
        uint8_t bytesPerPixel, redBits, greenBits, blueBits, rowOrder;
    };
    // Three channels of 11 bits make 33, one more than four bytes can hold.
    const Case cases[] = {
        {"0 bytes a pixel", 0, 8, 8, 8, 0},  {"5 bytes a pixel", 5, 8, 8, 8, 0},
        {"no red bits", 3, 0, 8, 8, 0},      {"no green bits", 3, 8, 0, 8, 0},
        {"no blue bits", 3, 8, 8, 0, 0},     {"33 bits", 4, 11, 11, 11, 0},
        {"16/16/16 bits", 4, 16, 16, 16, 0}, {"row order 2", 3, 8, 8, 8, 2},
    };
    for (const Case& c : cases) {
        PixelFormatRequest request = engine::TrueColorPixelFormat();
        request.bytesPerPixel = c.bytesPerPixel;
        request.redBits = c.redBits;
        request.greenBits = c.greenBits;
        request.blueBits = c.blueBits;
        request.rowOrder = c.rowOrder;
        // A value that creation is not expected to write, so that -4 afterwards must come from
        // this call.
        request.result = 99;
        EXPECT_EQ(engine::CreateEngineContext(&request), nullptr) << c.name;
        EXPECT_EQ(request.result, -4) << c.name;
    }
}

TEST(EngineContext, ProgramFormatGivesMaxima255AndACleanPaintState) {
    PixelFormatRequest request = engine::TrueColorPixelFormat();
    request.rowOrder = 1;  // accepted, never interpreted
    engine::EngineContext* context = engine::CreateEngineContext(&request);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(request.result, 0);
    EXPECT_EQ(context->redMaximum, 255);
    EXPECT_EQ(context->greenMaximum, 255);
    EXPECT_EQ(context->blueMaximum, 255);
    EXPECT_EQ(context->pixelFormat->redMaximum, 255);
    EXPECT_EQ(context->pixelFormat->blueMaximum, 255);
    EXPECT_EQ(context->pixelFormat->bytesPerPixel, 3);
    EXPECT_EQ(context->drawingOptions[engine::kAntiAliasLinesOption], 0);
    EXPECT_EQ(context->stampAlpha, 0);
    EXPECT_EQ(context->effects.gradient.gradientActive, 0);
    EXPECT_EQ(context->effects.colorMapsActive, 0);
    EXPECT_EQ(context->maskEditMode, 0);
    EXPECT_EQ(context->brushStamp->shape, nullptr);
    ASSERT_NE(context->polygon, nullptr);
    EXPECT_EQ(context->imageList, nullptr);

    // A reset clears what painting set.
    context->drawingOptions[engine::kAntiAliasLinesOption] = 1;
    // Nonzero values first, or the zeros after the reset would prove nothing.
    context->stampAlpha = 40;
    context->maskEditMode = 1;
    context->effects.gradient.gradientActive = 1;
    context->effects.colorMapsActive = 1;
    engine::ResetPaintState(context);
    EXPECT_EQ(context->drawingOptions[engine::kAntiAliasLinesOption], 0);
    EXPECT_EQ(context->stampAlpha, 0);
    EXPECT_EQ(context->maskEditMode, 0);
    EXPECT_EQ(context->effects.gradient.gradientActive, 0);
    EXPECT_EQ(context->effects.colorMapsActive, 0);
    engine::DestroyEngineContext(context, 0);
}

#if !defined(TN_SANITIZED)
TEST(EngineContext, OutOfMemoryAtAnyRecordFreesWhatWasMade) {
    // The record, nine sub-records and the pixel format: eleven zeroed allocations.
    for (int failing = 0; failing < 11; ++failing) {
        PixelFormatRequest request = engine::TrueColorPixelFormat();
        trackedCount = 0;
        callocsBeforeFailure = failing;
        engine::EngineContext* context = engine::CreateEngineContext(&request);
        // Switched off before the checks, whose own allocations must neither fail nor be tracked.
        callocsBeforeFailure = -1;
        EXPECT_EQ(context, nullptr) << "allocation " << failing;
        EXPECT_EQ(request.result, -2) << "allocation " << failing;
        EXPECT_EQ(trackedCount, 0) << "allocation " << failing;
    }
}
#endif

TEST(EngineContext, PrivateContextSharesImagesAndLeavesThemOnDestruction) {
    engine_test::ContextHolder main;
    engine_test::ImageHolder holder(main.get(), engine_test::ImageShape{4, 4, true, true, 2});
    main.get()->paintRed = 12;
    main.get()->currentX = 3;
    main.get()->useUndoCopy = 1;
    main.get()->lineSegment->x1 = 9;
    main.get()->mapSlots[4].curve.points[8] = {255, 200};
    main.get()->effects.solarize.active = 1;
    main.get()->effects.gradient.gradientNoise = 37.0f;
    uint32_t colours[200] = {};
    // The array lives on this test's stack, and the copy must drop the pointer to it: the worker
    // gets null.
    main.get()->effects.gradientColors = colours;

    PixelFormatRequest request = engine::TrueColorPixelFormat();
    engine::EngineContext* worker = engine::CreateEngineContext(&request);
    ASSERT_NE(worker, nullptr);
    engine::CopyEngineContextSettings(worker, main.get());
    EXPECT_EQ(worker->imageList, holder.image());
    // The list is shared but the selection is not, so the worker selects an image before it reads
    // pixels below.
    EXPECT_EQ(worker->currentImage, nullptr);
    EXPECT_EQ(worker->paintRed, 12);
    EXPECT_EQ(worker->currentX, 3);
    EXPECT_EQ(worker->useUndoCopy, 0);
    EXPECT_EQ(worker->lineSegment->x1, 9);
    // Contents are copied into the worker's own sub-records; with shared pointers, destroying the
    // worker would take the main context's records away.
    EXPECT_NE(worker->lineSegment, main.get()->lineSegment);
    EXPECT_NE(worker->brushStamp, main.get()->brushStamp);
    EXPECT_EQ(worker->mapSlots[4].curve.points[8].y, 200);
    EXPECT_EQ(worker->mapSlots[4].table, nullptr);
    EXPECT_EQ(worker->effects.solarize.active, 1);
    EXPECT_EQ(worker->effects.gradient.gradientNoise, 37.0f);
    EXPECT_EQ(worker->effects.gradientColors, nullptr);

    EXPECT_EQ(engine::SelectImageByBuffer(worker, holder.buffer()), 0);
    uint8_t row[15];
    engine::ReadImagePixels(worker, 0, 0, 4, row);  // codes a row pair: the busy list exists
    const int32_t capacity = engine::QueryRowPairBusyListCapacity();
    engine::DestroyEngineContext(worker, 0);
    EXPECT_EQ(main.get()->imageList, holder.image());
    EXPECT_EQ(engine::QueryRowPairBusyListCapacity(), capacity);
    // Without this the equality above could hold between two zeros.
    EXPECT_GT(capacity, 0);
    // Cleared before the holder's destructor runs, so that destruction does not meet a pointer to
    // a local array.
    main.get()->effects.gradientColors = nullptr;
}

TEST(EngineContext, ShutdownFreesImagesAndTheBusyList) {
    PixelFormatRequest request = engine::TrueColorPixelFormat();
    engine::EngineContext* context = engine::CreateEngineContext(&request);
    ASSERT_NE(context, nullptr);
    uint8_t* buffer = nullptr;
    engine::CompressedRowPair** pairs = nullptr;
    engine::EngineImageParams params{};
    params.engineContext = context;
    params.width = 5;
    params.height = 3;
    params.bytesPerRow = 15;
    params.lossless = 1;
    params.compressed = 1;
    params.slots = 2;
    params.pixelBuffer = &buffer;
    params.rowPairsOut = &pairs;
    ASSERT_EQ(engine::CreateImageRecord(&params), 0);
    uint8_t row[15];
    // Row 2 is the last of three, and its five pixels fill the 15 bytes; after this read the busy
    // list must have room.
    engine::ReadImagePixels(context, 0, 2, 5, row);
    EXPECT_GT(engine::QueryRowPairBusyListCapacity(), 0);
    engine::FreeRowPairs(pairs, engine::RowPairCount(3));  // the canvas's part of a close
    engine::DestroyEngineContext(context, 1);
    EXPECT_EQ(engine::QueryRowPairBusyListCapacity(), 0);
    std::free(buffer);
}

}  // namespace
