/*
 * Converts one row of pixels between formats. ConvertRow copies bytes when both rows read the same
 * way, and otherwise goes pixel by pixel, carrying indices over or translating through colours.
 * Nothing is kept from one row to the next.
 */
#include "platform/gpi/convert.h"

#include <cstring>

#include "platform/gpi/colour.h"
#include "platform/gpi/pixels.h"

namespace platform::gpi {

namespace {

// A stride of 0 will do because only row 0 is used. The const cast is there for the source row,
// which is only read.
Surface RowSurface(const uint8_t* row, PixelFormat format, int32_t width) {
    return Surface{const_cast<uint8_t*>(row), width, 1, 0, format};
}

// Remembers the last colour looked up, since rows repeat colours.
class NearestCache {
  public:
    explicit NearestCache(const std::vector<RGBColor>& table) : table_(table) {}
    uint32_t Find(RGBColor rgb) {
        // valid_ matters for black: last_ starts at 0, so without it a leading black would get
        // index 0 unsearched.
        if (!valid_ || rgb != last_) {
            last_ = rgb;
            index_ = NearestIndex(rgb, table_);
            valid_ = true;
        }
        return index_;
    }

  private:
    const std::vector<RGBColor>& table_;
    bool valid_ = false;
    RGBColor last_ = 0;
    uint32_t index_ = 0;
};

}  // namespace

void ConvertRow(const uint8_t* source, const RowFormat& from, uint8_t* target, const RowFormat& to,
                int32_t width, bool keepIndices) {
    const int fromBits = BitsPerPixel(from.format), toBits = BitsPerPixel(to.format);
    const bool fromIndexed = from.format != PixelFormat::Bgr24, toIndexed = to.format != PixelFormat::Bgr24;
    if (from.format == to.format && (!fromIndexed || keepIndices || *from.table == *to.table)) {
        // Rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
        std::memcpy(target, source, (static_cast<size_t>(width) * fromBits + 7) / 8);
        return;
    }
    const Surface in = RowSurface(source, from.format, width);
    const Surface out = RowSurface(target, to.format, width);
    const bool indices = keepIndices && fromIndexed && toIndexed && toBits >= fromBits;
    NearestCache nearest(*to.table);
    for (int32_t x = 0; x < width; ++x) {
        uint32_t value = ReadPixel(in, x, 0);
        if (!indices) {
            // An index past the end of the table reads as black.
            if (fromIndexed) value = value < from.table->size() ? (*from.table)[value] : 0;
            if (toIndexed) value = nearest.Find(value);
        }
        WriteSpan(out, 0, x, x + 1, value, Mix::Overpaint);
    }
}

}  // namespace platform::gpi
