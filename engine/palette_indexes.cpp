/*
 * Turns rows of pixels into palette indexes: each pixel is dithered if asked, cut to 4 bits a
 * channel and looked up in a cache, and an empty cell causes a search of the palette. The cells
 * hold answers for one palette, so a caller that changes the palette must set them back to empty.
 */
#include "engine/palette_indexes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace engine {

namespace {

// Above the largest squared distance between two 8-bit colours, 3 x 255 x 255 = 195075.
constexpr int32_t kNoDistanceYet = 16777215;

// Ordered dither offsets by x mod 4 (rows) and y mod 4 (columns).
constexpr int32_t kOrderedDither[4][4] = {
    {-7, -4, 3, 0},
    {5, -3, 7, 1},
    {-4, 4, -6, 2},
    {8, 0, 6, -2},
};

int32_t SquaredDistance(const uint8_t* entry, int32_t red, int32_t green, int32_t blue) {
    const int32_t db = blue - entry[0], dg = green - entry[1], dr = red - entry[2];
    return dr * dr + dg * dg + db * db;
}

}  // namespace

int32_t NearestPaletteEntry(const uint8_t* palette, int32_t red, int32_t green, int32_t blue) {
    int32_t best = 0, bestDistance = kNoDistanceYet;
    for (int32_t i = 0; i < kPaletteIndexEntries; ++i) {
        const int32_t distance = SquaredDistance(palette + 4 * i, red, green, blue);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

int32_t FindNearestPaletteColor(const uint8_t* shiftedPalette, int32_t red, int32_t green, int32_t blue,
                                uint8_t* cache) {
    // Channels must lie in 0..255 or the cell index leaves the cache. Red 200, green 100, blue 50
    // become 12, 6, 3 and cell 3171.
    const int32_t r = red >> 4, g = green >> 4, b = blue >> 4;
    // Bands of one paint share the cache: a cell only ever goes from empty to the one index that
    // belongs there, so relaxed loads and stores are enough.
    const std::atomic_ref<uint8_t> cell(cache[r * 256 + g * 16 + b]);
    uint8_t index = cell.load(std::memory_order_relaxed);
    // Indexes end at 235, so a stored result cannot be mistaken for the empty mark.
    if (index == kEmptyPaletteCacheCell) {
        index = static_cast<uint8_t>(NearestPaletteEntry(shiftedPalette, r, g, b));
        cell.store(index, std::memory_order_relaxed);
    }
    return index;
}

void MapRowToPaletteIndexes(const uint8_t* row, uint8_t* indices, const uint8_t* shiftedPalette,
                            int32_t first, int32_t count, uint8_t* cache, int32_t y, bool dither) {
    for (int32_t x = first; x < first + count; ++x) {
        const uint8_t* pixel = row + 3 * static_cast<size_t>(x);
        int32_t blue = pixel[0], green = pixel[1], red = pixel[2];
        if (dither) {
            // Needs x and y of 0 or more; x 5, y 2 picks row 1, column 2, an offset of 7.
            const int32_t offset = kOrderedDither[x % 4][y % 4];
            blue = std::clamp(blue + offset, 0, 255);
            green = std::clamp(green + offset, 0, 255);
            red = std::clamp(red + offset, 0, 255);
        }
        // Written at x, not x - first, so parts of a row can share one array.
        indices[x] = static_cast<uint8_t>(FindNearestPaletteColor(shiftedPalette, red, green, blue, cache));
    }
}

}  // namespace engine
