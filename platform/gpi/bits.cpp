// Setting and querying a bitmap's scan lines, with format conversion.
#include <algorithm>
#include <cstring>

#include "platform/gpi/bitmap.h"
#include "platform/gpi/colour.h"
#include "platform/gpi/convert.h"
#include "platform/gpi/pixels.h"

namespace platform::gpi {

namespace {

bool ParseInfo(const BITMAPINFOHEADER2* info, PixelFormat* format) {
    return info && info->cbFix >= kShortBitmapHeader && info->cPlanes == 1 &&
           ParseBitCount(info->cBitCount, format);
}

// An 8-bit info with cclrUsed 16 has 16 entries; with cclrUsed 0, or a header too short to hold
// that field, 256; with cclrUsed 300, the cap of 256.
uint32_t TableEntries(const BITMAPINFOHEADER2& info) {
    if (info.cBitCount == 24) return 0;
    const uint32_t full = 1u << info.cBitCount;
    if (info.cbFix >= offsetof(BITMAPINFOHEADER2, cclrUsed) + 4 && info.cclrUsed != 0)
        return std::min(info.cclrUsed, full);
    return full;
}

// The table starts cbFix bytes in, not after the whole structure, so its place moves with the
// header length the caller chose.
const RGB2* TableAddress(const BITMAPINFOHEADER2& info) {
    return reinterpret_cast<const RGB2*>(reinterpret_cast<const uint8_t*>(&info) + info.cbFix);
}

// Fills all 1 << cBitCount entries whatever cclrUsed says, so an 8-bit caller needs room for 256
// behind its header. Entries the table lacks become black.
void WriteColorTable(BITMAPINFOHEADER2& info, const std::vector<RGBColor>& table) {
    RGB2* out = reinterpret_cast<RGB2*>(reinterpret_cast<uint8_t*>(&info) + info.cbFix);
    const uint32_t entries = 1u << info.cBitCount;
    for (uint32_t i = 0; i < entries; ++i) {
        const RGBColor c = i < table.size() ? table[i] : 0;
        out[i] =
            RGB2{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0};
    }
}

// Clamps the scan line range to the bitmap; false when nothing of it is inside.
bool ClampLines(const Bitmap& bitmap, int32_t first, int32_t* count) {
    // first may equal the height, which leaves a count of 0 rather than an error. With height 10,
    // first 8 and count 5, count becomes 2.
    if (first < 0 || *count < 0 || first > bitmap.surface.height) return false;
    *count = std::min(*count, bitmap.surface.height - first);
    return true;
}

}  // namespace

bool ParseBitCount(uint32_t bitCount, PixelFormat* format) {
    switch (bitCount) {
        case 1:
            *format = PixelFormat::Mono1;
            return true;
        case 4:
            *format = PixelFormat::Index4;
            return true;
        case 8:
            *format = PixelFormat::Index8;
            return true;
        case 24:
            *format = PixelFormat::Bgr24;
            return true;
        default:
            return false;
    }
}

std::vector<RGBColor> ReadColorTable(const BITMAPINFOHEADER2& info) {
    std::vector<RGBColor> table;
    const RGB2* entries = TableAddress(info);
    const uint32_t count = TableEntries(info);
    for (uint32_t i = 0; i < count; ++i)
        table.push_back(static_cast<RGBColor>(entries[i].bRed) << 16 |
                        static_cast<RGBColor>(entries[i].bGreen) << 8 | entries[i].bBlue);
    return table;
}

// Takes no lock itself: SetBitmapBits holds the bitmap's, and CreateBitmap passes a bitmap nobody
// else can see yet. Returns the rows written, which may be fewer than asked.
int32_t WriteBitmapRows(Bitmap& bitmap, int32_t first, int32_t count, const uint8_t* bits,
                        const BITMAPINFOHEADER2& info) {
    PixelFormat format;
    if (!bits || !ParseInfo(&info, &format) || !ClampLines(bitmap, first, &count)) return GPI_ALTERROR;
    std::vector<RGBColor> table = ReadColorTable(info);
    // With the same indexed format the bitmap takes over the incoming table, padded with black or
    // cut to its present length, so ConvertRow sees equal tables and copies bytes. The table
    // serves the whole bitmap, so rows outside the range change colours too.
    if (format == bitmap.surface.format && format != PixelFormat::Bgr24) {
        table.resize(bitmap.table.size(), 0);
        bitmap.table = table;
    }
    const int32_t width = bitmap.surface.width;
    const int32_t stride = RowStride(width, info.cBitCount);
    const RowFormat from{format, &table}, to{bitmap.surface.format, &bitmap.table};
    for (int32_t i = 0; i < count; ++i)
        ConvertRow(bits + static_cast<int64_t>(i) * stride, from, RowAddress(bitmap.surface, first + i), to,
                   width, false);
    return count;
}

}  // namespace platform::gpi

namespace platform {

int32_t SetBitmapBits(HPS ps, int32_t first, int32_t count, const uint8_t* bits,
                      const BITMAPINFOHEADER2* info) {
    return gpi::WithPS(ps, GPI_ALTERROR, [&](gpi::PresentationSpace& space) {
        if (!space.bitmap || !info) return GPI_ALTERROR;
        std::lock_guard guard(space.bitmap->lock);
        return gpi::WriteBitmapRows(*space.bitmap, first, count, bits, *info);
    });
}

int32_t QueryBitmapBits(HPS ps, int32_t first, int32_t count, uint8_t* bits, BITMAPINFOHEADER2* info) {
    return gpi::WithPS(ps, GPI_ALTERROR, [&](gpi::PresentationSpace& space) {
        PixelFormat format;
        if (!space.bitmap || !bits || !gpi::ParseInfo(info, &format)) return GPI_ALTERROR;
        gpi::Bitmap& bitmap = *space.bitmap;
        std::lock_guard guard(bitmap.lock);
        if (!gpi::ClampLines(bitmap, first, &count)) return GPI_ALTERROR;
        // An indexed bitmap read at its own depth or deeper keeps its indices: index 5 of a 4-bit
        // bitmap stays 5 at 8 bits, and the bitmap's own table is written out. Going to fewer
        // bits, or from 24 bits to indices, colours are matched to the standard table instead.
        const bool widening = bitmap.surface.format != PixelFormat::Bgr24 && format != PixelFormat::Bgr24 &&
                              info->cBitCount >= bitmap.bitCount;
        const std::vector<RGBColor>& table = widening ? bitmap.table : gpi::StandardTable(info->cBitCount);
        if (format != PixelFormat::Bgr24) gpi::WriteColorTable(*info, table);
        const int32_t width = bitmap.surface.width;
        const int32_t stride = RowStride(width, info->cBitCount);
        const gpi::RowFormat from{bitmap.surface.format, &bitmap.table}, to{format, &table};
        for (int32_t i = 0; i < count; ++i) {
            uint8_t* row = bits + static_cast<int64_t>(i) * stride;
            // ConvertRow fills only the pixels, so this gives the padding after them a fixed
            // value.
            std::memset(row, 0, static_cast<size_t>(stride));
            // keepIndices is true, but between different formats ConvertRow keeps them only under
            // the condition that made widening true, so the pixels agree with the table written.
            gpi::ConvertRow(gpi::RowAddress(bitmap.surface, first + i), from, row, to, width, true);
        }
        return count;
    });
}

}  // namespace platform
