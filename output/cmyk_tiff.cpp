/*
 * Writes an uncompressed CMYK TIFF front to back, so no byte is ever sought back to. Every offset
 * in the directory is therefore a constant fixed beforehand, and the header must come out exactly
 * as long as those constants say. The pixels follow it directly, a block of rows at a time from
 * CmykRows, each row going straight to the file.
 */
#include "output/cmyk_tiff.h"

#include "canvas/operation_progress.h"
#include "output/cmyk_rows.h"
#include "output/image_files.h"
#include "platform/little_endian_writer.h"
#include "platform/sys/files.h"

namespace output {

namespace {

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;

constexpr uint32_t kDirectoryOffset = 8;
// The directory is a 2-byte count, 12 bytes an entry and a 4-byte link: 8 + 2 + 15 * 12 + 4 = 194.
// The resolutions then lie at 202 and 210, and the pixels at 218, which the assertion holds to the
// header's constant.
constexpr uint32_t kBitsOffset = kDirectoryOffset + 2 + kCmykTiffEntries * 12 + 4;
constexpr uint32_t kResolutionXOffset = kBitsOffset + 8;
constexpr uint32_t kResolutionYOffset = kResolutionXOffset + 8;
static_assert(kResolutionYOffset + 8 == kCmykTiffPixelOffset);

// The largest side a 2-byte width or height holds.
constexpr int32_t kLargestSide = 65535;

// A directory entry; a 2-byte value sits in the first two bytes of its 4-byte field.
void PutEntry(platform::LittleEndianWriter& out, uint16_t tag, uint16_t type, uint32_t count,
              uint32_t value) {
    out.Put16(tag);
    out.Put16(type);
    out.Put32(count);
    // Little-endian order puts the low half first, so Put32 also places a 2-byte value correctly.
    out.Put32(value);
}

}  // namespace

bool WriteCmykTiffHeader(int32_t width, int32_t height, int fd, int32_t pixelsPerInchX,
                         int32_t pixelsPerInchY) {
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    platform::LittleEndianWriter out;
    // The letters II, which announce little-endian numbers; 42 is TIFF's fixed mark.
    out.Put16(0x4949);
    out.Put16(42);
    out.Put32(kDirectoryOffset);
    out.Put16(kCmykTiffEntries);
    // TIFF wants entries in ascending tag order, and their number must match kCmykTiffEntries.
    PutEntry(out, 255, kShort, 1, 1);  // subfile type
    PutEntry(out, 256, kShort, 1, w);
    PutEntry(out, 257, kShort, 1, h);
    // Four 2-byte values do not fit the 4-byte field, so it holds their offset.
    PutEntry(out, 258, kShort, 4, kBitsOffset);
    PutEntry(out, 259, kShort, 1, 1);  // no compression
    PutEntry(out, 262, kShort, 1, 5);  // separated
    PutEntry(out, 273, kLong, 1, kCmykTiffPixelOffset);
    PutEntry(out, 274, kShort, 1, 1);  // first row at the top, first column at the left
    PutEntry(out, 277, kShort, 1, 4);
    PutEntry(out, 278, kShort, 1, h);  // one strip
    PutEntry(out, 279, kLong, 1, w * h * 4);
    PutEntry(out, 282, kRational, 1, kResolutionXOffset);
    PutEntry(out, 283, kRational, 1, kResolutionYOffset);
    PutEntry(out, 284, kShort, 1, 1);  // samples of a pixel together
    PutEntry(out, 296, kShort, 1, 2);  // inch
    out.Put32(0);                      // no further directory
    // From here the values must follow in the order of the offset constants: sample depths, then
    // the two resolutions, each a numerator over 1.
    for (int i = 0; i < 4; ++i) out.Put16(8);
    out.Put32(static_cast<uint32_t>(pixelsPerInchX));
    out.Put32(1);
    out.Put32(static_cast<uint32_t>(pixelsPerInchY));
    out.Put32(1);
    return platform::WriteAll(fd, out.bytes().data(), out.bytes().size());
}

int32_t WriteCmykTiff(canvas::CanvasRecord* canvas, int fd, const shell::OperationParameterBlock* block) {
    // Tested before anything is written, because the directory stores both sides as 2-byte values.
    if (canvas->width > kLargestSide || canvas->height > kLargestSide) return kImageSaveFailed;
    CmykRows rows(canvas, block);
    if (!rows.ok()) return kImageNoMemory;
    int32_t dpiX = 0, dpiY = 0;
    ComputeResolutionDpi(canvas, &dpiX, &dpiY);
    if (!WriteCmykTiffHeader(canvas->width, canvas->height, fd, dpiX, dpiY)) return kImageSaveFailed;
    const size_t rowBytes = static_cast<size_t>(canvas->width) * 4;
    // Rows go out top first to match the orientation entry, with no change made to them before
    // separation.
    const bool written = rows.Run(
        true, [](uint8_t*) {}, [&](const uint8_t* inks) { return platform::WriteAll(fd, inks, rowBytes); });
    canvas::ShowOperationProgress(canvas::kEndProgress, canvas);
    // A stopped save and a failed write look the same here, since Run answers false to both.
    return written ? kImageFileOk : kImageSaveFailed;
}

}  // namespace output
