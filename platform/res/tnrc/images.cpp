/*
 * Builds bitmap and pointer records from images held as 0xAARRGGBB pixels, top row first.
 * ArtToRgba turns pixel art into such an image, so MakeBitmap and MakePointer treat drawn and
 * decoded pictures alike. MakeBitmap packs 24-bit colours or palette indices, bottom row first;
 * MakePointer keeps the pixels as they are and turns only the hot spot round. Failures return
 * false with a message in error, and the output may then be partly filled.
 */
#include "platform/res/tnrc/images.h"

#include <algorithm>
#include <unordered_map>

#include "platform/res/resource_codec.h"

namespace tnrc {

namespace {

uint32_t Rgb(uint32_t argb) {
    return argb & 0x00FFFFFF;
}

// The index of each colour of image, extending palette with the colours it lacks.
bool IndexColours(const RgbaImage& image, size_t maxColours, std::vector<uint32_t>* palette,
                  std::vector<uint8_t>* indices, std::string* error) {
    // The given palette must fit whole, even where the image uses few of its colours: three
    // colours fail at 1 bit a pixel, which allows two. The limit also keeps indices within a byte
    // for depths up to 8.
    if (palette->size() > maxColours) {
        *error = std::to_string(palette->size()) + " colours do not fit in " + std::to_string(maxColours);
        return false;
    }
    std::unordered_map<uint32_t, uint8_t> index;
    // emplace keeps the first of two equal colours, so a repeated palette entry still takes up a
    // slot but pixels use the earlier index.
    for (size_t i = 0; i < palette->size(); ++i) index.emplace((*palette)[i], static_cast<uint8_t>(i));
    indices->resize(image.pixels.size());
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t colour = Rgb(image.pixels[i]);
        auto found = index.find(colour);
        if (found == index.end()) {
            if (palette->size() == maxColours) {
                *error = "the image has more than " + std::to_string(maxColours) + " colours";
                return false;
            }
            // The new index is the palette's size before the push_back below, so these two steps
            // must stay in this order.
            found = index.emplace(colour, static_cast<uint8_t>(palette->size())).first;
            palette->push_back(colour);
        }
        (*indices)[i] = found->second;
    }
    return true;
}

// Writes one pixel into a row: three bytes, blue first, at 24 bits; otherwise an index packed with
// the leftmost pixel in the high bits. At 4 bits, x = 3 starts at bit 12, which is byte 1 with
// shift 0, the low half. The index is ORed in, so the bits must start as zero.
void PutPixel(std::vector<uint8_t>& bits, size_t rowStart, int32_t x, uint16_t bitCount, uint32_t value) {
    if (bitCount == 24) {
        uint8_t* p = &bits[rowStart + static_cast<size_t>(x) * 3];
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        return;
    }
    const size_t bit = static_cast<size_t>(x) * bitCount;
    const int shift = 8 - bitCount - static_cast<int>(bit % 8);
    bits[rowStart + bit / 8] |= static_cast<uint8_t>(value << shift);
}

}  // namespace

bool ArtToRgba(const PixelArt& art, RgbaImage* image, std::string* error) {
    if (art.rows.empty()) {
        *error = "the image has no rows";
        return false;
    }
    const size_t width = art.rows.front().size();
    if (width == 0 || width > 4096 || art.rows.size() > 4096) {
        *error = "the image must be 1 to 4096 pixels wide and high";
        return false;
    }
    image->width = static_cast<int32_t>(width);
    image->height = static_cast<int32_t>(art.rows.size());
    // Pixels are appended below, so leftovers from an earlier image must go first.
    image->pixels.clear();
    for (const std::string& row : art.rows) {
        if (row.size() != width) {
            *error =
                "rows differ in width (" + std::to_string(row.size()) + " and " + std::to_string(width) + ")";
            return false;
        }
        for (char c : row) {
            // The first entry for a character wins if the palette lists it twice.
            auto entry = std::find_if(art.palette.begin(), art.palette.end(),
                                      [c](const std::pair<char, uint32_t>& p) { return p.first == c; });
            if (entry == art.palette.end()) {
                *error = std::string("pixel '") + c + "' has no COLOR";
                return false;
            }
            image->pixels.push_back(entry->second);
        }
    }
    return true;
}

bool MakeBitmap(const RgbaImage& image, uint16_t bitCount, std::vector<uint32_t> palette,
                platform::BitmapResource* bitmap, std::string* error) {
    std::vector<uint8_t> indices;
    if (bitCount != 24) {
        // IndexColours looks pixels up without their alpha, so the palette must lose its own:
        // 0xFFFF0000 becomes 0x00FF0000, or no pixel would match it.
        for (uint32_t& colour : palette) colour = Rgb(colour);
        if (!IndexColours(image, size_t{1} << bitCount, &palette, &indices, error)) return false;
    }
    bitmap->width = image.width;
    bitmap->height = image.height;
    bitmap->bitCount = bitCount;
    bitmap->rowBytes = platform::res::BitmapRowBytes(image.width, bitCount);
    // By now palette also holds the colours IndexColours appended, so the indices in the bits all
    // have an entry.
    bitmap->palette = bitCount == 24 ? std::vector<uint32_t>{} : palette;
    bitmap->bits.assign(static_cast<size_t>(bitmap->rowBytes) * image.height, 0);
    for (int32_t y = 0; y < image.height; ++y) {
        // In an image 16 high, y = 0 reads source row 15 and y = 15 reads row 0.
        const size_t source = static_cast<size_t>(image.height - 1 - y) * image.width;  // bottom row first
        const size_t rowStart = static_cast<size_t>(y) * bitmap->rowBytes;
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t value = bitCount == 24 ? Rgb(image.pixels[source + x]) : indices[source + x];
            PutPixel(bitmap->bits, rowStart, x, bitCount, value);
        }
    }
    return true;
}

bool MakePointer(const RgbaImage& image, int32_t xHotspot, int32_t yHotspotFromTop,
                 platform::PointerResource* pointer, std::string* error) {
    if (xHotspot < 0 || xHotspot >= image.width || yHotspotFromTop < 0 || yHotspotFromTop >= image.height) {
        *error = "the hot spot lies outside the " + std::to_string(image.width) + " x " +
                 std::to_string(image.height) + " image";
        return false;
    }
    pointer->width = image.width;
    pointer->height = image.height;
    pointer->xHotspot = xHotspot;
    // The record counts the hot spot from the bottom row: in an image 32 high, 0 from the top
    // becomes 31.
    pointer->yHotspot = image.height - 1 - yHotspotFromTop;
    pointer->pixels = image.pixels;
    return true;
}

}  // namespace tnrc
