// The two sides of a codec's rows: the caller's callbacks that a decoder hands the header and the
// rows to, and the source that an encoder asks for rows.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/imgkit/imgkit.h"
#include "platform/imgkit/kit_picture.h"

namespace platform::imgkit {

// What a direct codec answers, before any callback, for a file it leaves to GraphicsMagick (a
// layout of the format that it does not take itself).
constexpr int32_t kLeftToGraphicsMagick = 2;

// The caller of a decode: its header callback (given the description of the picture with its
// colour table) and its row callback (given the rows from the top).
class LoadCallbacks {
  public:
    LoadCallbacks(LoadRowCallback row, ImageHeaderCallback header, void* userData)
        : row_(row), header_(header), userData_(userData) {}

    // Hands the size, depth, colour table and resolution of picture (its pixels are not used) to the
    // header callback; false when the caller stops.
    bool ShowHeader(const KitPicture& picture) const;
    // Hands row y (0 the top) to the row callback; false when the caller stops.
    bool ShowRow(uint8_t* row, int32_t y) const { return row_(row, userData_, y) == 0; }

  private:
    LoadRowCallback row_;
    ImageHeaderCallback header_;
    void* userData_;
};

// Fills row (3 bytes a pixel, whatever the depth) with picture row y, 0 being the top. IMGLOW_OK, or
// IMGLOW_STOPPED to end the encoding.
using SaveRowSource = std::function<int32_t(int32_t y, uint8_t* row)>;

}  // namespace platform::imgkit
