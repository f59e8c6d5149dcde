#include "output/cmyk_tiff.h"

#include <vector>

#include "output/cmyk_rows.h"
#include "output/image_files.h"
#include "output/operation_progress.h"
#include "platform/sys/files.h"

namespace output {

namespace {

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;

constexpr uint32_t kDirectoryOffset = 8;
constexpr uint32_t kBitsOffset = kDirectoryOffset + 2 + kCmykTiffEntries * 12 + 4;
constexpr uint32_t kResolutionXOffset = kBitsOffset + 8;
constexpr uint32_t kResolutionYOffset = kResolutionXOffset + 8;
static_assert(kResolutionYOffset + 8 == kCmykTiffPixelOffset);

// The largest side a 2-byte width or height holds.
constexpr int32_t kLargestSide = 65535;

class LittleEndian {
  public:
    void Short(uint16_t value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Long(uint32_t value) {
        Short(static_cast<uint16_t>(value));
        Short(static_cast<uint16_t>(value >> 16));
    }
    // A directory entry; a 2-byte value sits in the first two bytes of its 4-byte field.
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Short(tag);
        Short(type);
        Long(count);
        Long(value);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

bool WriteCmykTiffHeader(int32_t width, int32_t height, int fd, int32_t pixelsPerInchX,
                         int32_t pixelsPerInchY) {
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    LittleEndian out;
    out.Short(0x4949);
    out.Short(42);
    out.Long(kDirectoryOffset);
    out.Short(kCmykTiffEntries);
    out.Entry(255, kShort, 1, 1);  // subfile type
    out.Entry(256, kShort, 1, w);
    out.Entry(257, kShort, 1, h);
    out.Entry(258, kShort, 4, kBitsOffset);
    out.Entry(259, kShort, 1, 1);  // no compression
    out.Entry(262, kShort, 1, 5);  // separated
    out.Entry(273, kLong, 1, kCmykTiffPixelOffset);
    out.Entry(274, kShort, 1, 1);  // first row at the top, first column at the left
    out.Entry(277, kShort, 1, 4);
    out.Entry(278, kShort, 1, h);  // one strip
    out.Entry(279, kLong, 1, w * h * 4);
    out.Entry(282, kRational, 1, kResolutionXOffset);
    out.Entry(283, kRational, 1, kResolutionYOffset);
    out.Entry(284, kShort, 1, 1);  // samples of a pixel together
    out.Entry(296, kShort, 1, 2);  // inch
    out.Long(0);                   // no further directory
    for (int i = 0; i < 4; ++i) out.Short(8);
    out.Long(static_cast<uint32_t>(pixelsPerInchX));
    out.Long(1);
    out.Long(static_cast<uint32_t>(pixelsPerInchY));
    out.Long(1);
    return platform::WriteAll(fd, out.bytes().data(), out.bytes().size());
}

int32_t WriteCmykTiff(canvas::CanvasRecord* canvas, int fd, const shell::OperationParameterBlock* block) {
    if (canvas->width > kLargestSide || canvas->height > kLargestSide) return kImageSaveFailed;
    CmykRows rows(canvas, block);
    if (!rows.ok()) return kImageNoMemory;
    int32_t dpiX = 0, dpiY = 0;
    ComputeResolutionDpi(canvas, &dpiX, &dpiY);
    if (!WriteCmykTiffHeader(canvas->width, canvas->height, fd, dpiX, dpiY)) return kImageSaveFailed;
    const size_t rowBytes = static_cast<size_t>(canvas->width) * 4;
    int32_t result = kImageFileOk;
    for (int32_t step = 0; step < canvas->height && result == kImageFileOk; ++step) {
        if (!ContinueSaveRow(step, canvas)) {
            result = kImageSaveFailed;
            break;
        }
        rows.Read(canvas->height - 1 - step);
        if (!platform::WriteAll(fd, rows.Convert(), rowBytes)) result = kImageSaveFailed;
    }
    ShowOperationProgress(kEndProgress, canvas);
    return result;
}

}  // namespace output
