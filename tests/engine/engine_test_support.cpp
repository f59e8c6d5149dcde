/*
 * Builds the contexts and images that the engine tests share and takes them down again. A mutex is
 * created once before the tests and closed after them; ContextHolder and ImageHolder own what they
 * create, and an ImageHolder has to go before the context it points to.
 */
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "engine/row_pair_busy_list.h"

namespace engine_test {

namespace {

// The busy-list mutex exists for the whole test program, as it does for the program's run.
class RowCodecMutexEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_EQ(engine::CreateRowCodecMutex(nullptr), 0); }
    void TearDown() override { engine::CloseRowCodecMutex(); }
};

// Registered during static initialisation, before the tests start; GoogleTest owns and deletes the
// environment.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new RowCodecMutexEnvironment);

}  // namespace

ContextHolder::ContextHolder() {
    engine::PixelFormatRequest request = engine::TrueColorPixelFormat();
    context_ = engine::CreateEngineContext(&request);
}

ContextHolder::~ContextHolder() {
    // The images go first, because destruction with 0 leaves them alone.
    engine::DestroyAllImageRecords(context_);
    engine::DestroyEngineContext(context_, 0);
}

int32_t CanvasRowBytes(int32_t width) {
    return 3 * (width + 1);
}

ImageHolder::ImageHolder(engine::EngineContext* context, const ImageShape& shape) : context_(context) {
    engine::EngineImageParams params{};
    params.engineContext = context;
    params.lossless = shape.lossless ? 1 : 0;
    params.slots = shape.slots;
    params.width = shape.width;
    params.height = shape.height;
    params.bytesPerRow = CanvasRowBytes(shape.width);
    params.compressed = shape.compressed ? 1 : 0;
    params.pixelBuffer = &buffer_;
    params.rowPairsOut = &pairs_;
    result_ = engine::CreateImageRecord(&params);
    if (result_ == 0) image_ = context->currentImage;
}

ImageHolder::~ImageHolder() {
    if (image_ == nullptr) return;
    // The pair count comes from the record's height, so the pairs are freed before the record.
    if (pairs_ != nullptr) engine::FreeRowPairs(pairs_, engine::RowPairCount(image_->height));
    engine::DestroyImageRecord(context_, buffer_);
    std::free(buffer_);
}

}  // namespace engine_test
