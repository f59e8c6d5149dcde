// GraphicsMagick set up once for the kit: no signal handlers, no messages, resource limits that keep
// a hostile file from taking the machine; and owners for its objects.
#pragma once

#include <magick/api.h>

#include <memory>

namespace platform::imgkit {

// Initialises GraphicsMagick on first use; later calls do nothing. Thread-safe.
void EnsureGraphicsMagick();

struct ImageDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;

// An ExceptionInfo that is released with its owner.
class GmException {
  public:
    GmException() { GetExceptionInfo(&info_); }
    ~GmException() { DestroyExceptionInfo(&info_); }
    GmException(const GmException&) = delete;
    GmException& operator=(const GmException&) = delete;
    ExceptionInfo* get() { return &info_; }

  private:
    ExceptionInfo info_;
};

// A fresh ImageInfo whose coder is fixed to magick (no guessing from the contents).
ImageInfoPtr MakeImageInfo(const char* magick);

}  // namespace platform::imgkit
