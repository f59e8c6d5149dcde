// Test helpers: bitmap headers and a small memory presentation space with a bitmap selected,
// whose pixels a test reads back through the query-bits call.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gpi/gpi.h"

namespace platform::testing {

// Builds 16-byte bitmap headers and off-screen surfaces that tests draw on and then inspect pixel
// by pixel. MemoryCanvas associates a presentation space with a memory device context and selects
// a new bitmap into it, so calls made on ps() paint that bitmap. Pixel(), Picture() and CountSet()
// all go through Pixels(), which reads the rows back through a BitsInfo and turns them into values
// with Decode(). Row 0 is the bottom row throughout.
inline BITMAPINFOHEADER2 ShortHeader(uint32_t width, uint32_t height, uint16_t bits) {
    BITMAPINFOHEADER2 header{};
    header.cbFix = kShortBitmapHeader;
    header.cx = width;
    header.cy = height;
    header.cPlanes = 1;
    header.cBitCount = bits;
    return header;
}

// A 16-byte header followed by room for a colour table: the 1,092-byte buffer callers use.
struct BitsInfo {
    BitsInfo(uint32_t width, uint32_t height, uint16_t bits) {
        const BITMAPINFOHEADER2 h = ShortHeader(width, height, bits);
        // Copies only the short header, so table() starts right behind it and the rest of the
        // buffer stays zero.
        std::memcpy(bytes, &h, kShortBitmapHeader);
    }
    BITMAPINFOHEADER2* header() { return reinterpret_cast<BITMAPINFOHEADER2*>(bytes); }
    RGB2* table() { return reinterpret_cast<RGB2*>(bytes + kShortBitmapHeader); }
    alignas(4) uint8_t bytes[1092] = {};
};

class MemoryCanvas {
  public:
    MemoryCanvas(int32_t width, int32_t height, uint16_t bits) : width_(width), height_(height), bits_(bits) {
        dc_ = OpenMemoryDC("*", "Display");
        const SIZEL page{0, 0};
        ps_ = CreatePS(dc_, &page, PU_PELS | GPIT_NORMAL | GPIF_LONG | GPIA_ASSOC);
        BITMAPINFOHEADER2 header = ShortHeader(width, height, bits);
        bitmap_ = CreateBitmap(ps_, &header, 0, nullptr, nullptr);
        EXPECT_EQ(SetBitmap(ps_, bitmap_), 0u);
    }
    // The bitmap is deselected first because DeleteBitmap refuses one that is still selected; the
    // presentation space goes before the device context it is associated with.
    ~MemoryCanvas() {
        SetBitmap(ps_, 0);
        DeleteBitmap(bitmap_);
        DestroyPS(ps_);
        CloseDC(dc_);
    }
    HPS ps() const { return ps_; }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }

    // Every pixel: 0x00RRGGBB for 24 bits, else the index.
    std::vector<uint32_t> Pixels() const {
        BitsInfo info(width_, height_, bits_);
        const int32_t stride = RowStride(width_, bits_);
        std::vector<uint8_t> rows(static_cast<size_t>(stride) * height_);
        EXPECT_EQ(QueryBitmapBits(ps_, 0, height_, rows.data(), info.header()), height_);
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x) pixels.push_back(Decode(rows.data() + y * stride, x));
        return pixels;
    }
    // Reads the whole bitmap for a single pixel, and x is not range-checked: on a canvas 6 wide,
    // Pixel(6, 0) yields the pixel at (0, 1).
    uint32_t Pixel(int32_t x, int32_t y) const { return Pixels()[static_cast<size_t>(y * width_ + x)]; }
    // The set pixels as a picture, top row first, '#' for non-zero.
    std::string Picture() const {
        const std::vector<uint32_t> pixels = Pixels();
        std::string text;
        for (int32_t y = height_ - 1; y >= 0; --y) {
            for (int32_t x = 0; x < width_; ++x)
                text += pixels[static_cast<size_t>(y * width_ + x)] ? '#' : '.';
            text += '\n';
        }
        return text;
    }
    int32_t CountSet() const {
        int32_t n = 0;
        for (uint32_t p : Pixels()) n += p != 0;
        return n;
    }

  private:
    // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 reads byte 1 shifted right by
    // 5; at 4 bits, an even x takes the high nibble. 24-bit pixels are stored blue, green, red.
    uint32_t Decode(const uint8_t* row, int32_t x) const {
        switch (bits_) {
            case 1:
                return (row[x >> 3] >> (7 - (x & 7))) & 1;
            case 4:
                return (x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
            case 8:
                return row[x];
            default:
                return uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
        }
    }
    int32_t width_, height_;
    uint16_t bits_;
    HDC dc_ = 0;
    HPS ps_ = 0;
    HBITMAP bitmap_ = 0;
};

}  // namespace platform::testing
