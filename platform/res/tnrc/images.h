// Pointers, icons and bitmaps from inline pixel art or PNG pixels.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/res/resources.h"
#include "platform/res/tnrc/png_file.h"

namespace tnrc {

constexpr uint32_t kTransparent = 0x00000000;

// Pixel art as written: one character a pixel, rows top first, each character's colour given
// as 0xAARRGGBB (kTransparent for a see-through pixel).
struct PixelArt {
    std::vector<std::pair<char, uint32_t>> palette;
    std::vector<std::string> rows;
};

bool ArtToRgba(const PixelArt& art, RgbaImage* image, std::string* error);

// Colour indices follow palette first (inline art gives its colours in the order written), then
// the image's other colours in the order they first appear from the top row. Alpha is ignored.
bool MakeBitmap(const RgbaImage& image, uint16_t bitCount, std::vector<uint32_t> palette,
                platform::BitmapResource* bitmap, std::string* error);

// The hot spot is given from the top-left pixel, as drawn.
bool MakePointer(const RgbaImage& image, int32_t xHotspot, int32_t yHotspotFromTop,
                 platform::PointerResource* pointer, std::string* error);

}  // namespace tnrc
