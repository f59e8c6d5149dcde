// A picture held by the kit between a codec and the caller's row callbacks, or (its pixels left
// empty) the description of one whose rows are made one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/imgkit/imgkit.h"

namespace platform::imgkit {

struct KitPicture {
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 24;               // 1, 4, 8 or 24
    std::vector<ImageKitColor> palette;  // 2^bitsPerPixel entries below 24 bits
    std::vector<uint8_t> pixels;         // rows from the top, RowBytes apart
    int32_t resolutionX = 0;             // pixels per inch
    int32_t resolutionY = 0;

    size_t RowBytes() const { return RowBytesFor(width, bitsPerPixel); }
    uint8_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * RowBytes(); }
    const uint8_t* Row(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * RowBytes(); }

    static size_t RowBytesFor(int64_t width, int bits) { return static_cast<size_t>((width * bits + 7) / 8); }
};

// True when width x height is a picture the kit accepts: both sides 1..kImageKitMaxSide and at most
// kImageKitMaxPixelBytes of 24-bit pixels.
bool IsPictureSizeSane(int64_t width, int64_t height);

// Sets the size and depth and a palette of 2^bits entries (black) of a sane size, without pixels.
// Returns IMGLOW_OK, or IMGLOW_ERROR_NO_MEMORY for a size refused or memory not had.
int32_t DescribePicture(KitPicture& picture, int64_t width, int64_t height, int bits);

// Sets the size and depth and allocates the pixels (and a palette of 2^bits entries, black) of a
// sane size. Returns IMGLOW_OK, or IMGLOW_ERROR_NO_MEMORY for a size refused or memory not had.
int32_t AllocatePicture(KitPicture& picture, int64_t width, int64_t height, int bits);

}  // namespace platform::imgkit
