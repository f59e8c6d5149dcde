// Shared set-up of the engine tests: the busy-list mutex, contexts and images made in the test.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "synthetic_images.h"

namespace engine_test {

// A context with the program's pixel format (3 bytes, 8 bits a channel); destroyed with its images.
class ContextHolder {
  public:
    ContextHolder();
    ~ContextHolder();
    ContextHolder(const ContextHolder&) = delete;
    ContextHolder& operator=(const ContextHolder&) = delete;
    engine::EngineContext* get() const { return context_; }

  private:
    engine::EngineContext* context_;
};

// An image made the way a canvas makes one; the holder frees the pairs and the buffer it got.
struct ImageShape {
    int32_t width;
    int32_t height;
    bool compressed;
    bool lossless;
    uint8_t slots;
};
class ImageHolder {
  public:
    ImageHolder(engine::EngineContext* context, const ImageShape& shape);
    ~ImageHolder();
    ImageHolder(const ImageHolder&) = delete;
    ImageHolder& operator=(const ImageHolder&) = delete;
    engine::EngineImage* image() const { return image_; }
    uint8_t* buffer() const { return buffer_; }
    int result() const { return result_; }

  private:
    engine::EngineContext* context_;
    engine::EngineImage* image_ = nullptr;
    uint8_t* buffer_ = nullptr;
    engine::CompressedRowPair** pairs_ = nullptr;
    int result_;
};

// Row stride a canvas gives: one spare pixel so the lossy codec can pad odd widths.
int32_t CanvasRowBytes(int32_t width);

}  // namespace engine_test
