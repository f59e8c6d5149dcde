// The imaging kit: image file type detection, decoding to rows and encoding from rows.
//
// Decoding hands the caller a bitmap header (with its colour table) and then the picture one row at
// a time from the top; encoding asks the caller for the rows, also from the top. JPEG and TIFF go
// through libjpeg and libtiff a row at a time, with no copy of the whole picture; Amiga IFF ILBM has
// a codec of its own here; the other formats (and the TIFF and JPEG layouts the direct codecs leave,
// such as tiles or CMYK) go through GraphicsMagick.
//
// File handles are open file descriptors. Every call reports failure through its result; nothing is
// printed and the process is never ended.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace platform {

static_assert(std::endian::native == std::endian::little, "the kit header is little-endian in memory");

// The bitmap information header the kit uses on both sides, followed in memory by the colour table
// (at the byte offset headerSize) when bitsPerPixel is below 24: 2^bitsPerPixel entries.
struct ImageKitHeader {
    uint32_t headerSize;       // 40
    int32_t width;             // pixels
    int32_t height;            // pixels
    uint16_t planes;           // 1
    uint16_t bitsPerPixel;     // 1, 4, 8 or 24
    uint32_t compression;      // 0
    uint32_t imageSize;        // 0
    int32_t resolutionX;       // pixels per inch
    int32_t resolutionY;       // pixels per inch
    uint32_t colorsUsed;       // 256 for 8 bits, else 0
    uint32_t colorsImportant;  // 256 for 8 bits, else 0
};
static_assert(sizeof(ImageKitHeader) == 40);
static_assert(offsetof(ImageKitHeader, planes) == 12 && offsetof(ImageKitHeader, compression) == 16);
static_assert(offsetof(ImageKitHeader, resolutionX) == 24 && offsetof(ImageKitHeader, colorsImportant) == 36);

// One colour-table entry.
struct ImageKitColor {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};
static_assert(sizeof(ImageKitColor) == 4);

// The largest header with its colour table: 40 bytes and 256 entries.
constexpr size_t kImageKitHeaderBufferBytes = sizeof(ImageKitHeader) + 256 * sizeof(ImageKitColor);

// Called once before the rows with the header (and its colour table); the callee may change the
// header while it runs. 0 goes on, -1 stops the decoding.
using ImageHeaderCallback = int32_t (*)(ImageKitHeader* header, void* userData);
// Called once per decoded row, kitRow 0 being the top of the picture. Row layout by depth: 24 bits
// blue, green, red a pixel; 8 bits one index a byte; 4 bits two a byte, high half first; 1 bit eight
// a byte, most significant first. The callee may change the row. 0 goes on, -1 stops the decoding.
using LoadRowCallback = int32_t (*)(uint8_t* rowData, void* userData, int32_t kitRow);
// Called once per row to save, kitRow 0 being the top: fills rowBuffer with the row, 3 bytes a
// pixel (blue, green, red) for a 24-bit save, one colour-table index a byte for an 8-bit save.
using SaveRowCallback = int32_t (*)(void* userData, uint8_t* rowBuffer, int32_t kitRow);

// File types reported by IMGLOW_get_filetype_fd.
constexpr int32_t IMGLOW_TYPE_TIFF = 0;
constexpr int32_t IMGLOW_TYPE_BMP = 1;
constexpr int32_t IMGLOW_TYPE_PCX = 2;
constexpr int32_t IMGLOW_TYPE_TGA = 3;
constexpr int32_t IMGLOW_TYPE_GIF = 4;
constexpr int32_t IMGLOW_TYPE_SUN_RASTER = 5;
constexpr int32_t IMGLOW_TYPE_TIFF_LZW = 9;
constexpr int32_t IMGLOW_TYPE_BMP_OS2 = 12;  // a bitmap with the 12-byte core header
constexpr int32_t IMGLOW_TYPE_JPEG = 13;
constexpr int32_t IMGLOW_TYPE_EPS = 14;
constexpr int32_t IMGLOW_TYPE_PICT = 15;
constexpr int32_t IMGLOW_TYPE_IFF = 26;
constexpr int32_t IMGLOW_TYPE_PHOTO_CD = 39;

// Save format codes taken by IMGLOW_save_bitmap.
constexpr int32_t IMGLOW_SAVE_TIFF = 0;
constexpr int32_t IMGLOW_SAVE_BMP = 1;
constexpr int32_t IMGLOW_SAVE_PCX = 2;
constexpr int32_t IMGLOW_SAVE_TGA = 3;
constexpr int32_t IMGLOW_SAVE_GIF = 4;
constexpr int32_t IMGLOW_SAVE_SUN_RASTER = 5;
constexpr int32_t IMGLOW_SAVE_TIFF_LZW = 9;
constexpr int32_t IMGLOW_SAVE_JPEG = 13;
constexpr int32_t IMGLOW_SAVE_PICT = 15;
constexpr int32_t IMGLOW_SAVE_IFF = 26;

// Results. Decoding answers IMGLOW_STOPPED when a callback returned -1.
constexpr int32_t IMGLOW_OK = 0;
constexpr int32_t IMGLOW_STOPPED = 1;
constexpr int32_t IMGLOW_ERROR_INVALID = -1;          // a bad argument or an unsupported save code
constexpr int32_t IMGLOW_ERROR_NO_MEMORY = -2;        // the picture is too large or memory ran out
constexpr int32_t IMGLOW_ERROR_FILE = -6;             // the file cannot be read (or is no regular file)
constexpr int32_t IMGLOW_ERROR_DAMAGED = -7;          // a damaged file: see IMGLOW_decompress_bitmap
constexpr int32_t IMGLOW_ERROR_NOT_RECOGNISED = -11;  // unknown type, or a damaged file
constexpr int32_t IMGLOW_ERROR_WRITE = -17;           // encoding or writing the file failed

// Picture limits: a side of at most 100,000 pixels and at most 2^31 bytes of 24-bit pixels.
constexpr int64_t kImageKitMaxSide = 100000;
constexpr int64_t kImageKitMaxPixelBytes = int64_t{1} << 31;

extern "C" {

// The file's type from its contents (read from its start; the file position is not moved), or
// IMGLOW_ERROR_NOT_RECOGNISED.
int32_t IMGLOW_get_filetype_fd(int fd);

// 0, or the rotation in degrees (90 or 270) recorded in a Photo CD file.
int32_t IMGLOW_get_image_orientation(const char* path);

// Decodes the whole file: headerCallback once, then rowCallback once per row from the top. For Photo
// CD files sizeIndex picks the image size (0 768 x 512, 1 384 x 256, 2 192 x 128, 3 1536 x 1024,
// 4 3072 x 2048) and the rows come as the file stores them (before its rotation). JPEG and TIFF
// headers are handed over before the pixels are decoded, so a header-only read is quick.
// A file whose data is damaged or cut short, once its header went out, answers
// IMGLOW_ERROR_DAMAGED: every row went out, with what the decoder made up where data was missing
// (a JPEG's grey or blurred rows), or the rows up to the first that could not be read. Other
// failures come before any callback (or, for memory not had, after the header) and give no rows.
int32_t IMGLOW_decompress_bitmap(int fd, int32_t reserved, int32_t sizeIndex, LoadRowCallback rowCallback,
                                 void* userData, ImageHeaderCallback headerCallback);

// Encodes header->width x header->height pixels of header->bitsPerPixel (24, or 8 with the 256-entry
// colour table after the header) in the format of formatCode and writes the file to fd. A save that
// is stopped or fails leaves a regular file written from its start empty, and writes nothing to any
// other destination.
int32_t IMGLOW_save_bitmap(int fd, const ImageKitHeader* header, int32_t formatCode,
                           SaveRowCallback rowCallback, void* userData);

// JPEG quality 1..100 for the saves that follow (safe to call from any thread).
void IMGLOW_set_comp_quality(int32_t quality);

}  // extern "C"

}  // namespace platform
