// Reads a PNG file back into 0xRRGGBB pixels, bottom row first, for checking saved screens.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace testing_png {

struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;  // bottom row first
    // Does not check its arguments: x and y must lie inside the picture.
    uint32_t At(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Fills out only after both libpng steps have succeeded, so a failed read leaves it as it was.
inline bool ReadPng(const char* path, Pixels* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rows(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr)) return false;
    out->width = static_cast<int32_t>(image.width);
    out->height = static_cast<int32_t>(image.height);
    out->rgb.resize(static_cast<size_t>(out->width) * out->height);
    for (int32_t y = 0; y < out->height; ++y) {
        // The decoded rows come top first. For a height of 10, y = 0 takes row 9 and y = 9 takes
        // row 0.
        const uint8_t* p = rows.data() + static_cast<size_t>(out->height - 1 - y) * out->width * 3;
        for (int32_t x = 0; x < out->width; ++x, p += 3) {
            out->rgb[static_cast<size_t>(y) * out->width + x] = (uint32_t{p[0]} << 16) | (p[1] << 8) | p[2];
        }
    }
    return true;
}

}  // namespace testing_png
