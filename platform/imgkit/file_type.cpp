/*
 * Decides a file's type from its content. The first bytes are loaded once into a Head, which the
 * signature tests share; the TIFF directory and the Targa footer are read from the file
 * separately. Targa is tried only when no signature matched, since its header test is the weakest
 * evidence.
 */
#include "platform/imgkit/file_type.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/imgkit.h"

namespace platform::imgkit {

namespace {

// Enough of the start of a file for every signature but the TIFF directory and the Targa footer.
constexpr size_t kHeadBytes = 4096;

struct Head {
    std::array<uint8_t, kHeadBytes> bytes{};
    // Counts the bytes really read; the rest of the array stays zero. Le16 and Le32 do not look at
    // it, so their callers check it first.
    size_t size = 0;

    bool Has(size_t offset, std::string_view text) const {
        // A short file fails here rather than being compared with the zero filling: finding "ILBM"
        // at 8 needs at least 12 bytes.
        return offset + text.size() <= size &&
               std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
    }
    uint16_t Le16(size_t offset) const {
        return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
    }
    uint32_t Le32(size_t offset) const {
        return Le16(offset) | static_cast<uint32_t>(Le16(offset + 2)) << 16;
    }
};

// Assembles n bytes, at most 4, into a number. The bytes 01 02 give 0x0102 in big-endian order and
// 0x0201 in little-endian order.
uint32_t ReadTiffNumber(const uint8_t* p, size_t n, bool bigEndian) {
    uint32_t value = 0;
    for (size_t i = 0; i < n; ++i)
        value |= static_cast<uint32_t>(p[bigEndian ? i : n - 1 - i]) << (8 * (n - 1 - i));
    return value;
}

// TIFF, told apart by the compression of its first directory (5 = LZW).
int32_t TiffType(const ByteReader& file, bool bigEndian) {
    uint8_t word[4];
    // The byte order mark has already matched, so a directory that cannot be read still leaves the
    // file a plain TIFF.
    if (!file.Read(4, word, 4)) return IMGLOW_TYPE_TIFF;
    uint64_t directory = ReadTiffNumber(word, 4, bigEndian);
    uint8_t countBytes[2];
    if (!file.Read(directory, countBytes, 2)) return IMGLOW_TYPE_TIFF;
    uint32_t count = ReadTiffNumber(countBytes, 2, bigEndian);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t entry[12];
        // Entries of 12 bytes follow the 2-byte count: with the directory at 8, entry 3 starts at
        // 46. The loop ends at the first entry outside the file, whatever the count claims.
        if (!file.Read(directory + 2 + uint64_t{12} * i, entry, 12)) break;
        if (ReadTiffNumber(entry, 2, bigEndian) != 259) continue;
        uint32_t type = ReadTiffNumber(entry + 2, 2, bigEndian);
        // A 16-bit value (type 3) fills only the first half of the 4-byte field. Read as 4
        // big-endian bytes, 00 05 00 00 would give 0x50000 instead of 5.
        uint32_t compression = ReadTiffNumber(entry + 8, type == 3 ? 2 : 4, bigEndian);
        return compression == 5 ? IMGLOW_TYPE_TIFF_LZW : IMGLOW_TYPE_TIFF;
    }
    return IMGLOW_TYPE_TIFF;
}

int32_t BmpType(const Head& head) {
    // Le32(14) below needs bytes 14 to 17.
    if (head.size < 18) return IMGLOW_ERROR_NOT_RECOGNISED;
    // This field holds the size of the header that follows the 14-byte file header, and that size
    // tells the OS/2 form from the others.
    switch (head.Le32(14)) {
        case 12:
            return IMGLOW_TYPE_BMP_OS2;
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return IMGLOW_TYPE_BMP;
        default:
            return IMGLOW_ERROR_NOT_RECOGNISED;
    }
}

bool IsEps(const Head& head) {
    static constexpr uint8_t kDosEps[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    if (head.size >= 4 && std::memcmp(head.bytes.data(), kDosEps, 4) == 0) return true;
    if (!head.Has(0, "%!PS-Adobe-")) return false;
    const auto* begin = reinterpret_cast<const char*>(head.bytes.data());
    std::string_view firstLine(begin, std::min<size_t>(head.size, 80));
    // Without a line end, find_first_of gives npos and the whole window of up to 80 bytes is kept.
    // "%!PS-Adobe-3.0 EPSF-3.0" passes; "%!PS-Adobe-3.0" alone does not.
    firstLine = firstLine.substr(0, firstLine.find_first_of("\r\n"));
    return firstLine.find(" EPSF-") != std::string_view::npos;
}

bool IsPict(const Head& head) {
    static constexpr uint8_t kVersion2[4] = {0x00, 0x11, 0x02, 0xFF};
    static constexpr uint8_t kVersion1[2] = {0x11, 0x01};
    // The longer mark occupies bytes 522 to 525, so 526 bytes cover both comparisons.
    if (head.size < 526) return false;
    return std::memcmp(head.bytes.data() + 522, kVersion2, 4) == 0 ||
           std::memcmp(head.bytes.data() + 522, kVersion1, 2) == 0;
}

bool IsPcx(const Head& head) {
    if (head.size < 128 || head.bytes[0] != 0x0A) return false;
    uint8_t version = head.bytes[1], encoding = head.bytes[2], bits = head.bytes[3];
    bool knownVersion = version == 0 || (version >= 2 && version <= 5);
    return knownVersion && encoding <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

// Targa has no signature: a version 2 file ends in a footer, an older one is judged by a header
// that is consistent with itself.
bool IsTarga(const ByteReader& file, const Head& head) {
    static constexpr char kFooter[18] = {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                         'N', '-', 'X', 'F', 'I', 'L', 'E', '.', '\0'};
    char footer[18];
    // The size test also keeps Size() - 18 from wrapping below zero on a tiny file.
    if (file.Size() >= 44 && file.Read(file.Size() - 18, footer, 18) && std::memcmp(footer, kFooter, 18) == 0)
        return true;
    if (head.size < 18) return false;
    const uint8_t* h = head.bytes.data();
    uint8_t mapType = h[1], imageType = h[2], mapEntryBits = h[7], depth = h[16];
    bool mapped = imageType == 1 || imageType == 9;
    bool truecolor = imageType == 2 || imageType == 10;
    bool grey = imageType == 3 || imageType == 11;
    // A colour-mapped image must bring a map, whereas a truecolor or grey one may carry one too.
    if (mapType > 1 || !(mapped || truecolor || grey) || (mapped && mapType != 1)) return false;
    if (mapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
        return false;
    // Without a map, its length and entry size must both be zero.
    if (mapType == 0 && (head.Le16(5) != 0 || mapEntryBits != 0)) return false;
    if (head.Le16(12) == 0 || head.Le16(14) == 0 || (h[17] & 0xC0) != 0) return false;
    // Grey may have 8 or 16 bits per pixel, mapped images only 8.
    if (mapped || grey) return depth == 8 || (grey && depth == 16);
    return depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

int32_t SignatureType(const ByteReader& file, const Head& head) {
    // The explicit length 4 keeps the zero byte in the signature; a view made from the bare
    // literal would stop before it.
    if (head.Has(0, std::string_view("II*\0", 4))) return TiffType(file, false);
    if (head.Has(0, std::string_view("MM\0*", 4))) return TiffType(file, true);
    if (head.Has(0, "BM")) return BmpType(head);
    if (head.Has(0, "GIF87a") || head.Has(0, "GIF89a")) return IMGLOW_TYPE_GIF;
    if (head.Has(0, "\xFF\xD8\xFF")) return IMGLOW_TYPE_JPEG;
    if (head.Has(0, "FORM") && head.Has(8, "ILBM")) return IMGLOW_TYPE_IFF;
    if (head.Has(0, "\x59\xA6\x6A\x95")) return IMGLOW_TYPE_SUN_RASTER;
    if (head.Has(0x800, "PCD_IPI")) return IMGLOW_TYPE_PHOTO_CD;
    if (IsEps(head)) return IMGLOW_TYPE_EPS;
    if (IsPict(head)) return IMGLOW_TYPE_PICT;
    if (IsPcx(head)) return IMGLOW_TYPE_PCX;
    return IMGLOW_ERROR_NOT_RECOGNISED;
}

}  // namespace

int32_t DetectFileType(const ByteReader& file) {
    Head head;
    head.size = static_cast<size_t>(std::min<uint64_t>(file.Size(), kHeadBytes));
    if (head.size == 0 || !file.Read(0, head.bytes.data(), head.size)) return IMGLOW_ERROR_NOT_RECOGNISED;
    int32_t type = SignatureType(file, head);
    // This also gives a file that begins with "BM" but has an unknown header size a chance as
    // Targa.
    if (type == IMGLOW_ERROR_NOT_RECOGNISED && IsTarga(file, head)) type = IMGLOW_TYPE_TGA;
    return type;
}

}  // namespace platform::imgkit

namespace platform {

int32_t IMGLOW_get_filetype_fd(int fd) {
    uint64_t size = 0;
    // Each failure of the size query, including a file above the size limit, is reported as not
    // recognised.
    if (imgkit::QueryFileSize(fd, &size) != IMGLOW_OK) return IMGLOW_ERROR_NOT_RECOGNISED;
    return imgkit::DetectFileType(imgkit::DescriptorByteReader(fd, size));
}

}  // namespace platform
