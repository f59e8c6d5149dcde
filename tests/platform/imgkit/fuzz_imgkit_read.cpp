// libFuzzer target over the kit's read path: type detection, orientation and decoding of any bytes.
// The callbacks read every byte the kit hands over, so out-of-bounds rows and tables show under
// AddressSanitizer, and they check the kit's promises (one header, rows in order from the top, no
// rows from a picture that fails other than as damaged).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/imgkit/imgkit.h"

namespace {

using namespace platform;

struct Sink {
    int headerCalls = 0;
    int32_t nextRow = 0;
    size_t rowBytes = 0;
    int32_t height = 0;
    int32_t stopAfter = -1;
    unsigned checksum = 0;
};

void Require(bool condition) {
    if (!condition) std::abort();
}

int32_t TakeHeader(ImageKitHeader* header, void* userData) {
    auto& sink = *static_cast<Sink*>(userData);
    Require(++sink.headerCalls == 1);
    Require(header->headerSize == sizeof(ImageKitHeader));
    Require(header->width > 0 && header->height > 0);
    uint16_t bits = header->bitsPerPixel;
    Require(bits == 1 || bits == 4 || bits == 8 || bits == 24);
    if (bits < 24) {
        const auto* table = reinterpret_cast<const uint8_t*>(header) + header->headerSize;
        for (size_t i = 0; i < (size_t{4} << bits); ++i) sink.checksum += table[i];
    }
    sink.rowBytes = (static_cast<size_t>(header->width) * bits + 7) / 8;
    sink.height = header->height;
    return 0;
}

int32_t TakeRow(uint8_t* row, void* userData, int32_t kitRow) {
    auto& sink = *static_cast<Sink*>(userData);
    Require(sink.headerCalls == 1 && kitRow == sink.nextRow && kitRow < sink.height);
    for (size_t i = 0; i < sink.rowBytes; ++i) sink.checksum += row[i];
    ++sink.nextRow;
    return sink.stopAfter >= 0 && sink.nextRow > sink.stopAfter ? -1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("fuzz_imgkit_read", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    int32_t type = IMGLOW_get_filetype_fd(fd);
    if (type == IMGLOW_TYPE_PHOTO_CD)
        IMGLOW_get_image_orientation(("/proc/self/fd/" + std::to_string(fd)).c_str());
    Sink sink;
    int32_t sizeIndex = size > 0 ? data[size - 1] % 5 : 0;
    if (size > 1 && (data[size - 2] & 1)) sink.stopAfter = data[size - 2] >> 1;
    int32_t result = IMGLOW_decompress_bitmap(fd, 0, sizeIndex, TakeRow, &sink, TakeHeader);
    if (result == IMGLOW_OK) Require(sink.nextRow == sink.height);
    // A damaged file had its header, and any of its rows. Any other failure gives no rows; only JPEG and
    // TIFF, whose headers go out before the decoding, may have had their header by then.
    const bool headerFirst =
        type == IMGLOW_TYPE_JPEG || type == IMGLOW_TYPE_TIFF || type == IMGLOW_TYPE_TIFF_LZW;
    if (result == IMGLOW_ERROR_DAMAGED)
        Require(sink.headerCalls == 1);
    else if (result != IMGLOW_OK && result != IMGLOW_STOPPED)
        Require(sink.nextRow == 0 && (sink.headerCalls == 0 || headerFirst));
    close(fd);
    return 0;
}
