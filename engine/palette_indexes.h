// Reducing rows of blue, green, red pixels to indexes of a 236-colour palette: the nearest entry
// (through a cache of 16 x 16 x 16 cells) and the ordered 4 x 4 dither. Used by the 8-bit save and
// by a canvas painted through its own display palette.
#pragma once

#include <cstdint>

namespace engine {

constexpr int32_t kPaletteIndexEntries = 236;  // the entries the searches consider
constexpr int32_t kPaletteCacheCells = 4096;
constexpr uint8_t kEmptyPaletteCacheCell = 255;

// The first of the palette's 236 entries (4 bytes each: blue, green, red, unused) with the smallest
// squared distance to the colour; the values compared as given.
int32_t NearestPaletteEntry(const uint8_t* palette, int32_t red, int32_t green, int32_t blue);
// The nearest entry to the colour's 4-bit levels (red / 16 ...) in a palette already shifted right
// by 4, kept in the cache cell (red / 16) x 256 + (green / 16) x 16 + blue / 16 once found.
int32_t FindNearestPaletteColor(const uint8_t* shiftedPalette, int32_t red, int32_t green, int32_t blue,
                                uint8_t* cache);
// Indexes of pixels first .. first + count - 1 of row number y into indices (one byte a pixel);
// with dither each channel first gets the ordered-dither offset of x mod 4, y mod 4, clamped. The
// row itself is left as it is.
void MapRowToPaletteIndexes(const uint8_t* row, uint8_t* indices, const uint8_t* shiftedPalette,
                            int32_t first, int32_t count, uint8_t* cache, int32_t y, bool dither);

}  // namespace engine
