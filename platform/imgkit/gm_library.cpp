#include "platform/imgkit/gm_library.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/imgkit/imgkit.h"
#include "platform/sys/sys.h"

namespace platform::imgkit {

namespace {

void IgnoreMessage(const ExceptionType, const char*, const char*) {}

// Large enough for a 12,000-pixel-square picture at 16 bits a sample, small enough to leave the
// machine to the program. Nothing may spill to disk.
constexpr magick_int64_t kMemoryBytes = magick_int64_t{3} << 30;

void SetLimits() {
    SetMagickResourceLimit(WidthResource, kImageKitMaxSide);
    SetMagickResourceLimit(HeightResource, kImageKitMaxSide);
    SetMagickResourceLimit(PixelsResource, kImageKitMaxPixelBytes / 3);
    SetMagickResourceLimit(MemoryResource, kMemoryBytes);
    SetMagickResourceLimit(MapResource, kMemoryBytes);
    SetMagickResourceLimit(DiskResource, 0);
    SetMagickResourceLimit(ReadResource, kMemoryBytes);
    // Decoding runs on the caller's operation thread; no worker threads of GraphicsMagick's own.
    SetMagickResourceLimit(ThreadsResource, 1);
}

// The pixels of a large picture take hundreds of megabytes: its blocks are marked for huge pages.
void* AllocateBlock(size_t size) {
    void* block = std::malloc(size);
    platform::AdviseLargeBlock(block, size);
    return block;
}

void* ResizeBlock(void* block, size_t size) {
    void* resized = std::realloc(block, size);
    platform::AdviseLargeBlock(resized, size);
    return resized;
}

void Initialise() {
    MagickAllocFunctions(std::free, AllocateBlock, ResizeBlock);
    GmException exception;
    InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, exception.get());
    SetErrorHandler(IgnoreMessage);
    SetWarningHandler(IgnoreMessage);
    SetLimits();
}

}  // namespace

void EnsureGraphicsMagick() {
    static std::once_flag once;
    std::call_once(once, Initialise);
}

ImageInfoPtr MakeImageInfo(const char* magick) {
    ImageInfoPtr info(CloneImageInfo(nullptr));
    if (!info) return info;
    std::snprintf(info->filename, sizeof info->filename, "%s:", magick);
    std::snprintf(info->magick, sizeof info->magick, "%s", magick);
    info->affirm = 1;
    return info;
}

}  // namespace platform::imgkit
