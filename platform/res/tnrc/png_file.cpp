/*
 * Decodes a PNG through libpng's simplified API: one call opens the file and reads its header, a
 * second converts the pixels to the format set in between. The bytes are then joined into
 * 0xAARRGGBB values.
 */
#include "platform/res/tnrc/png_file.h"

#include <png.h>

#include <cstring>

namespace tnrc {

bool ReadPngFile(const std::string& path, RgbaImage* image, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        *error = "cannot read PNG file \"" + path + "\": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_BGRA;  // bytes blue, green, red, alpha
    // Checked before the buffer is allocated, which limits it to 64 MiB.
    if (png.width == 0 || png.height == 0 || png.width > 4096 || png.height > 4096) {
        // Leaving before png_image_finish_read means freeing libpng's state here.
        png_image_free(&png);
        *error = "PNG file \"" + path + "\" is larger than 4096 x 4096";
        return false;
    }
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        *error = "cannot read PNG file \"" + path + "\": " + png.message;
        return false;
    }
    image->width = static_cast<int32_t>(png.width);
    image->height = static_cast<int32_t>(png.height);
    image->pixels.resize(static_cast<size_t>(png.width) * png.height);
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        const uint8_t* p = &bytes[i * 4];
        // Bytes 10 20 30 FF give 0xFF302010.
        image->pixels[i] = static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
    }
    return true;
}

}  // namespace tnrc
