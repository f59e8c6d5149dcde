/*
 * Checks picture sizes and fills in a KitPicture, either as a description alone or with zeroed
 * pixels as well.
 */
#include "platform/imgkit/kit_picture.h"

#include <new>

namespace platform::imgkit {

bool IsPictureSizeSane(int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > kImageKitMaxSide || height > kImageKitMaxSide) return false;
    // The sides are limited first, so the product stays bounded. Three bytes a pixel are counted
    // whatever the real depth.
    return width * height * 3 <= kImageKitMaxPixelBytes;
}

int32_t DescribePicture(KitPicture& picture, int64_t width, int64_t height, int bits) {
    if (!IsPictureSizeSane(width, height)) return IMGLOW_ERROR_NO_MEMORY;
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.bitsPerPixel = bits;
    // 4 bits give 16 entries and 8 bits 256; a 24-bit picture gets an empty palette.
    picture.palette.assign(bits < 24 ? size_t{1} << bits : 0, ImageKitColor{0, 0, 0, 0});
    return IMGLOW_OK;
}

int32_t AllocatePicture(KitPicture& picture, int64_t width, int64_t height, int bits) {
    try {
        const int32_t result = DescribePicture(picture, width, height, bits);
        if (result != IMGLOW_OK) return result;
        picture.pixels.assign(picture.RowBytes() * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        // The palette may already have been made when the pixels fail, so both are dropped.
        picture.palette.clear();
        picture.pixels.clear();
        return IMGLOW_ERROR_NO_MEMORY;
    }
    return IMGLOW_OK;
}

}  // namespace platform::imgkit
