#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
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

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new RowCodecMutexEnvironment);

// A small linear congruential generator: the same pictures on every run.
class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

  private:
    uint32_t state_;
};

uint8_t ClampToByte(double value) {
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

}  // namespace

engine::PixelFormatRequest ProgramPixelFormat() {
    engine::PixelFormatRequest request{};
    request.redShift = 16;
    request.greenShift = 8;
    request.blueShift = 0;
    request.bytesPerPixel = 3;
    request.rowOrder = 0;
    request.redBits = request.greenBits = request.blueBits = 8;
    return request;
}

ContextHolder::ContextHolder() {
    engine::PixelFormatRequest request = ProgramPixelFormat();
    context_ = engine::CreateEngineContext(&request);
}

ContextHolder::~ContextHolder() {
    engine::DestroyAllImageRecords(context_);
    engine::DestroyEngineContext(context_, 0);
}

int32_t CanvasRowBytes(int32_t width) {
    return 3 * (width + 1);
}

ImageHolder::ImageHolder(engine::EngineContext* context, const ImageSpec& spec) : context_(context) {
    engine::EngineImageParams params{};
    params.engineContext = context;
    params.lossless = spec.lossless ? 1 : 0;
    params.slots = spec.slots;
    params.width = spec.width;
    params.height = spec.height;
    params.bytesPerRow = CanvasRowBytes(spec.width);
    params.compressed = spec.compressed ? 1 : 0;
    params.pixelBuffer = &buffer_;
    params.rowPairsOut = &pairs_;
    result_ = engine::CreateImageRecord(&params);
    if (result_ == 0) image_ = context->currentImage;
}

ImageHolder::~ImageHolder() {
    if (image_ == nullptr) return;
    if (pairs_ != nullptr) engine::FreeRowPairs(pairs_, engine::RowPairCount(image_->height));
    engine::DestroyImageRecord(context_, buffer_);
    std::free(buffer_);
}

std::vector<uint8_t> MakePhotoLikeImage(int32_t width, int32_t height, uint32_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    Random random(seed);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // Smooth gradients and a soft highlight, an object with a hard edge, mild sensor noise.
            const double light = 60.0 * std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6)) * 8.0);
            const bool object = (u - 0.65) * (u - 0.65) + (v - 0.4) * (v - 0.4) < 0.03;
            const double noise = static_cast<double>(random.Next() % 7) - 3.0;
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            pixel[0] = ClampToByte((object ? 40.0 : 150.0 + 60.0 * v) + light + noise);
            pixel[1] = ClampToByte((object ? 90.0 : 110.0 + 40.0 * u) + light + noise);
            pixel[2] = ClampToByte((object ? 200.0 : 80.0 + 50.0 * (1.0 - v)) + light + noise);
        }
    }
    return pixels;
}

std::vector<uint8_t> MakeNoiseImage(int32_t width, int32_t height, uint32_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    Random random(seed);
    for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random.Next());
    return pixels;
}

}  // namespace engine_test
