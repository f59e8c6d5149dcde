// The depth at which a palette picture is handed to the caller. The caller turns 1-bit pictures into
// pure black and white whatever their colour table says, so only a black-and-white palette goes out
// as 1 bit; other palettes of up to 16 colours go out as 4 bits, larger ones as 8 bits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/imgkit/imgkit.h"
#include "platform/imgkit/kit_picture.h"

namespace platform::imgkit {

struct IndexedLayout {
    int bits = 8;
    std::array<uint8_t, 256> kitIndex{};  // file palette index -> index in the delivered picture
    std::vector<ImageKitColor> palette;   // the delivered colour table, 2^bits entries
};

// The layout for a file palette of 1..256 colours.
IndexedLayout ChooseIndexedLayout(const std::vector<ImageKitColor>& colors);

// Allocates the picture at the layout's depth with its colour table.
int32_t AllocateIndexedPicture(KitPicture& picture, int64_t width, int64_t height,
                               const IndexedLayout& layout);

// Stores the (already mapped) index of pixel x into a packed row of the given depth.
inline void PutPackedIndex(uint8_t* row, int32_t x, int bits, uint8_t index) {
    if (bits == 8) {
        row[x] = index;
    } else if (bits == 4) {
        row[x >> 1] |= static_cast<uint8_t>((index & 0x0F) << ((x & 1) ? 0 : 4));
    } else {
        row[x >> 3] |= static_cast<uint8_t>((index & 1) << (7 - (x & 7)));
    }
}

}  // namespace platform::imgkit
