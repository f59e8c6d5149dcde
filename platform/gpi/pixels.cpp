/*
 * Stores and fetches device values in four pixel layouts. WriteSpan drops spans that would change
 * nothing, finds the row and hands it to the writer for the surface's format. ReadPixel unpacks
 * the same layouts, so it returns what an overpainting write put there. Nothing is kept between
 * calls: the surface alone supplies the layout, the address and the stride.
 */
#include "platform/gpi/pixels.h"

#include <cstring>

namespace platform::gpi {

namespace {

void WriteBgrSpan(uint8_t* row, int32_t x0, int32_t x1, uint32_t value, Mix mix) {
    // The low byte goes first in memory: 0x112233 is stored as 33 22 11.
    const uint8_t b = value & 0xFF, g = (value >> 8) & 0xFF, r = (value >> 16) & 0xFF;
    uint8_t* p = row + x0 * 3;
    uint8_t* end = row + x1 * 3;
    if (mix == Mix::Xor) {
        for (; p < end; p += 3) {
            p[0] ^= b;
            p[1] ^= g;
            p[2] ^= r;
        }
        return;
    }
    for (; p < end; p += 3) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
}

void WriteIndexSpan(uint8_t* row, int32_t x0, int32_t x1, uint32_t value, Mix mix) {
    if (mix == Mix::Xor) {
        for (int32_t x = x0; x < x1; ++x) row[x] ^= static_cast<uint8_t>(value);
    } else {
        std::memset(row + x0, static_cast<int>(value & 0xFF), static_cast<size_t>(x1 - x0));
    }
}

void WriteNibbleSpan(uint8_t* row, int32_t x0, int32_t x1, uint32_t value, Mix mix) {
    for (int32_t x = x0; x < x1; ++x) {
        // An even pixel sits in the high half of its byte, an odd one in the low half.
        // Overpainting x = 4 with 0xA turns byte 2 from 0x3C into 0xAC.
        const int shift = (x & 1) ? 0 : 4;
        uint8_t& byte = row[x >> 1];
        const uint8_t bits = static_cast<uint8_t>((value & 0xF) << shift);
        byte = mix == Mix::Xor ? byte ^ bits : static_cast<uint8_t>((byte & ~(0xF << shift)) | bits);
    }
}

void WriteMonoSpan(uint8_t* row, int32_t x0, int32_t x1, uint32_t value, Mix mix) {
    const bool set = value & 1;
    // Exclusive-or with 0 changes no bit.
    if (mix == Mix::Xor && !set) return;
    for (int32_t x = x0; x < x1; ++x) {
        uint8_t& byte = row[x >> 3];
        // The leftmost pixel is the top bit: x = 10 gives byte 1 and mask 0x20.
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        if (mix == Mix::Xor)
            byte ^= bit;
        else if (set)
            byte |= bit;
        else
            byte &= static_cast<uint8_t>(~bit);
    }
}

}  // namespace

int BitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::Mono1:
            return 1;
        case PixelFormat::Index4:
            return 4;
        case PixelFormat::Index8:
            return 8;
        case PixelFormat::Bgr24:
            return 24;
    }
    return 24;
}

void WriteSpan(const Surface& surface, int32_t y, int32_t x0, int32_t x1, uint32_t value, Mix mix) {
    // Empty spans must stop here: in WriteIndexSpan a negative x1 - x0 would become a huge size
    // for memset.
    if (mix == Mix::LeaveAlone || x1 <= x0) return;
    uint8_t* row = RowAddress(surface, y);
    switch (surface.format) {
        case PixelFormat::Bgr24:
            WriteBgrSpan(row, x0, x1, value, mix);
            break;
        case PixelFormat::Index8:
            WriteIndexSpan(row, x0, x1, value, mix);
            break;
        case PixelFormat::Index4:
            WriteNibbleSpan(row, x0, x1, value, mix);
            break;
        case PixelFormat::Mono1:
            WriteMonoSpan(row, x0, x1, value, mix);
            break;
    }
}

uint32_t ReadPixel(const Surface& surface, int32_t x, int32_t y) {
    const uint8_t* row = RowAddress(surface, y);
    switch (surface.format) {
        case PixelFormat::Bgr24: {
            const uint8_t* p = row + x * 3;
            return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                   static_cast<uint32_t>(p[2]) << 16;
        }
        case PixelFormat::Index8:
            return row[x];
        case PixelFormat::Index4:
            return (x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
        case PixelFormat::Mono1:
            // Mirrors the mask of WriteMonoSpan: for x = 10 the shift is 5, which brings bit 0x20
            // down to bit 0.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return 0;
}

}  // namespace platform::gpi
