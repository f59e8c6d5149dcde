/*
 * Decodes an ILBM file held in memory into a kit picture. The chunks are located first, then the
 * bitmap header is checked, and only then is the body turned into rows, with sizes tested before
 * the picture is allocated. Each picture row is stored as one row of bits per plane, which are
 * gathered into a buffer and recombined into blue-green-red pixels or packed palette indexes. The
 * chunk spans point into the file's bytes, so the file must stay unchanged while decoding runs.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/imgkit/byte_run1.h"
#include "platform/imgkit/iff_ilbm.h"
#include "platform/imgkit/indexed_layout.h"

namespace platform::imgkit {

namespace {

constexpr int32_t kDamaged = IMGLOW_ERROR_NOT_RECOGNISED;

uint16_t Be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(Be16(p)) << 16 | Be16(p + 2);
}

// A view of bytes owned by the file vector. A null data means the chunk was not found, which
// differs from a chunk found with length 0.
struct Span {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

struct BitmapHeader {
    int64_t width = 0;
    int64_t height = 0;
    int planes = 0;
    int masking = 0;
    int compression = 0;
};

struct IlbmChunks {
    Span header, colorMap, body;
};

// Walks the chunks of the FORM; every chunk must lie inside the form and the file.
bool FindChunks(const std::vector<uint8_t>& file, IlbmChunks& chunks) {
    if (file.size() < 12 || std::memcmp(file.data(), "FORM", 4) != 0 ||
        std::memcmp(file.data() + 8, "ILBM", 4) != 0)
        return false;
    // The form's length leaves out its own 8-byte prefix. A form that claims more than the file
    // holds is cut to the file's end, and 64-bit sums keep a huge length from wrapping.
    uint64_t formEnd = std::min<uint64_t>(uint64_t{8} + Be32(file.data() + 4), file.size());
    uint64_t at = 12;
    while (at + 8 <= formEnd) {
        const uint8_t* chunk = file.data() + at;
        uint64_t length = Be32(chunk + 4);
        // The loop condition guarantees 8 bytes from at to formEnd, so this subtraction cannot go
        // below zero.
        if (length > formEnd - at - 8) return false;
        Span data{chunk + 8, static_cast<size_t>(length)};
        // When a chunk is repeated, the last one counts.
        if (std::memcmp(chunk, "BMHD", 4) == 0) chunks.header = data;
        if (std::memcmp(chunk, "CMAP", 4) == 0) chunks.colorMap = data;
        if (std::memcmp(chunk, "BODY", 4) == 0) chunks.body = data;
        // Odd chunks are followed by a pad byte that their length leaves out: a length of 5 moves
        // on by 14 bytes.
        at += 8 + length + (length & 1);
    }
    // The colour map may be absent; FileColors then supplies greys.
    return chunks.header.data != nullptr && chunks.body.data != nullptr;
}

bool ParseHeader(const Span& chunk, BitmapHeader& header) {
    if (chunk.size < 20) return false;
    const uint8_t* p = chunk.data;
    header.width = Be16(p);
    header.height = Be16(p + 2);
    header.planes = p[8];
    header.masking = p[9];
    header.compression = p[10];
    // Depths of 9 to 23 planes are refused, which also keeps an indexed pixel's value within 0 to
    // 255.
    bool planesKnown = (header.planes >= 1 && header.planes <= 8) || header.planes == 24;
    return planesKnown && header.masking <= 3 && header.compression <= 1;
}

// The file's colours for an indexed picture: its colour map, or a grey ramp when it has none.
std::vector<ImageKitColor> FileColors(const Span& colorMap, int planes) {
    size_t wanted = size_t{1} << planes;
    std::vector<ImageKitColor> colors;
    // Entries beyond what the planes can address are dropped, as is an incomplete last entry: 4
    // planes use at most 16 colours.
    size_t entries = std::min(colorMap.size / 3, wanted);
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* rgb = colorMap.data + 3 * i;
        colors.push_back(ImageKitColor{rgb[2], rgb[1], rgb[0], 0});
    }
    if (colors.empty()) {
        for (size_t i = 0; i < wanted; ++i) {
            // Spreads the greys evenly from black to white: 2 planes give 0, 85, 170 and 255. With
            // at least one plane, wanted is 2 or more, so the divisor is not zero.
            auto grey = static_cast<uint8_t>(i * 255 / (wanted - 1));
            colors.push_back(ImageKitColor{grey, grey, grey, 0});
        }
    }
    return colors;
}

// Supplies the plane rows of the body, packed or not.
class BodyReader {
  public:
    BodyReader(const Span& body, int compression)
        : body_(body), packed_(compression == 1), unpacker_(body.data, body.size) {}
    // Copies the next n bytes, carrying on where the last call ended, so plane rows must be
    // requested in file order. False means the body ran out.
    bool Fill(uint8_t* destination, size_t n) {
        if (packed_) return unpacker_.Fill(destination, n);
        // position_ never passes the body's size, so the remainder cannot wrap round.
        if (n > body_.size - position_) return false;
        std::memcpy(destination, body_.data + position_, n);
        position_ += n;
        return true;
    }

  private:
    Span body_;
    bool packed_;
    ByteRun1Reader unpacker_;
    size_t position_ = 0;
};

// The leftmost pixel is the high bit: x = 10 reads byte 1 and shifts by 5.
inline unsigned PlaneBit(const uint8_t* planeRow, int32_t x) {
    return (planeRow[x >> 3] >> (7 - (x & 7))) & 1u;
}

void ConvertTrueColorRow(const std::vector<uint8_t>& planes, size_t planeBytes, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x) {
        unsigned channel[3] = {0, 0, 0};  // red, green, blue: planes 0-7, 8-15, 16-23, low bit first
        // Plane 9, for example, supplies bit 1 of green: 9 / 8 picks channel 1 and 9 % 8 the bit.
        for (int p = 0; p < 24; ++p) channel[p / 8] |= PlaneBit(&planes[p * planeBytes], x) << (p % 8);
        out[3 * x] = static_cast<uint8_t>(channel[2]);
        out[3 * x + 1] = static_cast<uint8_t>(channel[1]);
        out[3 * x + 2] = static_cast<uint8_t>(channel[0]);
    }
}

void ConvertIndexedRow(const std::vector<uint8_t>& planes, size_t planeBytes, int planeCount, int32_t width,
                       const IndexedLayout& layout, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x) {
        unsigned index = 0;
        // Plane 0 is the lowest bit of the index: bits set in planes 0 and 2 alone give 5.
        for (int p = 0; p < planeCount; ++p) index |= PlaneBit(&planes[p * planeBytes], x) << p;
        // The file's index is translated to the kit's, since a black-and-white layout may number
        // the two colours differently.
        PutPackedIndex(out, x, layout.bits, layout.kitIndex[index]);
    }
}

// A ByteRun1 pair of bytes unpacks to at most 128 bytes.
constexpr uint64_t kLargestUnpacking = 64;

// True when the body is long enough for the rows the header declares, so that a tiny file cannot
// make the kit allocate a huge picture.
bool BodyCanHoldRows(const BitmapHeader& header, const Span& body, size_t planeBytes, int storedPlanes) {
    uint64_t needed =
        uint64_t{planeBytes} * static_cast<uint64_t>(storedPlanes) * static_cast<uint64_t>(header.height);
    uint64_t available = header.compression == 1 ? body.size * kLargestUnpacking : body.size;
    return available >= needed;
}

int32_t DecodeBody(const BitmapHeader& header, const IlbmChunks& chunks, KitPicture& picture) {
    // Plane rows are padded to whole 16-bit words: 17 pixels take 4 bytes.
    size_t planeBytes = static_cast<size_t>((header.width + 15) / 16 * 2);
    // Masking 1 stores a mask as one more plane after the colour planes. It is read to keep the
    // body in step, but the converters do not use it.
    int storedPlanes = header.planes + (header.masking == 1 ? 1 : 0);
    if (!BodyCanHoldRows(header, chunks.body, planeBytes, storedPlanes)) return kDamaged;
    bool trueColor = header.planes == 24;
    IndexedLayout layout;
    // The layout must be chosen before allocation, as it sets the picture's depth and palette.
    if (!trueColor) layout = ChooseIndexedLayout(FileColors(chunks.colorMap, header.planes));
    int32_t result = trueColor ? AllocatePicture(picture, header.width, header.height, 24)
                               : AllocateIndexedPicture(picture, header.width, header.height, layout);
    if (result != IMGLOW_OK) return result;
    std::vector<uint8_t> planes;
    try {
        planes.resize(planeBytes * static_cast<size_t>(storedPlanes));
    } catch (const std::bad_alloc&) {
        return IMGLOW_ERROR_NO_MEMORY;
    }
    BodyReader body(chunks.body, header.compression);
    // A body that runs out part-way fails the decoding, though earlier rows are already in the
    // picture.
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int p = 0; p < storedPlanes; ++p)
            if (!body.Fill(&planes[p * planeBytes], planeBytes)) return kDamaged;
        if (trueColor)
            ConvertTrueColorRow(planes, planeBytes, picture.width, picture.Row(y));
        else
            ConvertIndexedRow(planes, planeBytes, header.planes, picture.width, layout, picture.Row(y));
    }
    return IMGLOW_OK;
}

}  // namespace

int32_t DecodeIlbm(const std::vector<uint8_t>& file, KitPicture& picture) {
    IlbmChunks chunks;
    BitmapHeader header;
    if (!FindChunks(file, chunks) || !ParseHeader(chunks.header, header)) return kDamaged;
    // A zero side counts as damage; other refused sizes are reported as too large.
    if (!IsPictureSizeSane(header.width, header.height))
        return header.width == 0 || header.height == 0 ? kDamaged : IMGLOW_ERROR_NO_MEMORY;
    int32_t result = DecodeBody(header, chunks, picture);
    // A bitmap header gives only an aspect ratio: the picture has no resolution.
    picture.resolutionX = picture.resolutionY = 0;
    return result;
}

}  // namespace platform::imgkit
