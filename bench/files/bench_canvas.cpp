/*
 * Reads an image file into an engine image and saves it again, with one request record carrying
 * the state between the calls. The constructor points that record at the object's own operation
 * block and canvas. ReadHeader has to come first, because it makes the image that Load reads into
 * and Save writes from.
 */
#include "bench/files/bench_canvas.h"

#include <cstdio>
#include <cstdlib>

#include "engine/image_list.h"
#include "output/image_files.h"

namespace bench {

Canvas::Canvas() {
    engine::PixelFormatRequest format = engine::TrueColorPixelFormat();
    context_ = engine::CreateEngineContext(&format);
    block_ = std::make_unique<shell::OperationParameterBlock>();
    block_->engineContext = context_;
    block_->saveBitsPerPixel = 24;
    if (context_ != nullptr)
        context_->effects.gammaRed = context_->effects.gammaGreen = context_->effects.gammaBlue = 1.0;
    canvas_.unit = canvas::kUnitPixels;
    canvas_.resolutionX = canvas_.resolutionY = 72.0f;
    canvas_.colorReduction = output::kColorCacheCells;
    record_.operationBlock = block_.get();
    record_.canvas = &canvas_;
}

Canvas::~Canvas() {
    if (context_ == nullptr) return;
    // The image goes before the context, which DestroyImageRecord still takes.
    FreeImage();
    engine::DestroyEngineContext(context_, 0);
}

bool Canvas::ReadHeader(const std::string& path) {
    int fd = 0;
    record_.stopFlag = output::kReadHeaderOnly;
    if (context_ == nullptr || output::ReadImageFile(path.c_str(), &record_, &fd) != 0) return false;
    // The header read leaves the size as text, and atoi gives 0 for text that doesn't start with a
    // number.
    return MakeImage(std::atoi(record_.widthText), std::atoi(record_.heightText));
}

bool Canvas::Load(const std::string& path) {
    int fd = 0;
    record_.stopFlag = output::kReadWholeImage;
    return output::ReadImageFile(path.c_str(), &record_, &fd) == 0;
}

bool Canvas::Save(const std::string& path, int32_t formatCode) {
    std::snprintf(record_.path, sizeof record_.path, "%s", path.c_str());
    record_.saveFormatCode = formatCode;
    return output::SaveImageFile(&record_) == 0;
}

bool Canvas::MakeImage(int32_t width, int32_t height) {
    // A repeated header read replaces the image of the one before.
    FreeImage();
    engine::EngineImageParams params{};
    params.engineContext = context_;
    params.width = width;
    params.height = height;
    // Each row has room for one pixel more than the width: 6000 pixels give 3 * 6001 = 18003
    // bytes.
    params.bytesPerRow = 3 * (width + 1);
    params.pixelBuffer = &pixels_;
    params.rowPairsOut = &pairs_;
    canvas_.width = width;
    canvas_.height = height;
    return engine::CreateImageRecord(&params) == 0;
}

void Canvas::FreeImage() {
    if (pixels_ == nullptr) return;
    engine::DestroyImageRecord(context_, pixels_);
    std::free(pixels_);
    // A null pointer marks that there is no image, so a second call does nothing.
    pixels_ = nullptr;
}

}  // namespace bench
