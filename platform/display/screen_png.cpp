// Saving the desktop as a PNG file through libpng.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/display/display.h"

namespace platform::display {
namespace {

// RGB rows, top row first, as PNG wants them.
struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// Surface rows run bottom-up with blue first, so the loop starts at yTop - 1 and swaps bytes 0 and
// 2. An area with xLeft 2, xRight 5, yBottom 1 and yTop 4 gives a 3 by 3 image of 27 bytes, read
// from rows 3, 2, 1. The area must already lie inside the surface, and the caller holds the
// desktop lock.
RgbImage CopyArea(const Surface& surface, const RECTL& area) {
    RgbImage image;
    image.width = area.xRight - area.xLeft;
    image.height = area.yTop - area.yBottom;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    uint8_t* out = image.rgb.data();
    for (int32_t y = area.yTop - 1; y >= area.yBottom; --y) {
        const uint8_t* in = surface.bits + static_cast<size_t>(y) * surface.stride + area.xLeft * 3;
        for (int32_t x = 0; x < image.width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return image;
}

// Kept free of objects with destructors: libpng reports errors by a long jump.
bool WritePng(FILE* file, const RgbImage* image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in any later call returns here with setjmp giving nonzero, so this one branch
    // cleans up for all of them. Both pointers are set before setjmp and stay unchanged until the
    // end, so their values still hold after the jump.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < image->height; ++y) {
        png_write_row(png, image->rgb.data() + static_cast<size_t>(y) * image->width * 3);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The image goes to a sibling file such as shot.png.tmp1234 and is renamed over the target only
// when complete, so a failed save leaves an existing file as it was.
bool WriteFileReplacing(const std::string& path, const RgbImage& image) {
    std::string temporary = path + ".tmp" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = WritePng(file, &image);
    // Buffered bytes may first reach the disk in fclose, so its result counts too. It stands first
    // in the condition so that the file is closed even after a failed write.
    written = (std::fclose(file) == 0) && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace

bool SaveScreenPng(const char* path, const RECTL* area) {
    if (path == nullptr) return false;
    RgbImage image;
    {
        // The lock covers only the clipping and the copy; the slow compression and file writing
        // work on the private copy and don't hold up drawing.
        std::lock_guard<std::mutex> hold(DesktopLock());
        const Surface& surface = DesktopSurface();
        RECTL screen{0, 0, surface.width, surface.height};
        RECTL part = area ? IntersectRect(*area, screen) : screen;
        if (surface.bits == nullptr || IsRectEmpty(part)) return false;
        image = CopyArea(surface, part);
    }
    return WriteFileReplacing(path, image);
}

}  // namespace platform::display
