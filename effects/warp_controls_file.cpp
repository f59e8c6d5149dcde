/*
 * Converts warp controls between memory and their fixed 169-byte file form, and rescales them to
 * another control window. Reading checks the size, then the edge type and window, and only then
 * the points, because the points are clamped to that window. Reading and writing have to agree on
 * one byte layout, which the offsets below describe for the reader and the order of the Put calls
 * fixes for the writer.
 */
#include "effects/warp_controls_file.h"

#include <algorithm>
#include <vector>

#include "engine/geometric_transforms.h"
#include "platform/little_endian_writer.h"
#include "platform/prf/file_io.h"
#include "shell/path_buffer.h"
#include "shell/program_profiles.h"

namespace effects {

namespace {

// Five points of two 32-bit values make 40 bytes an edge, so the edge type sits at offset 160, the
// width at 161 and the height at 165.
constexpr size_t kEdgeBytes = 8 * engine::kEdgeControlPoints;
constexpr size_t kTypeOffset = 4 * kEdgeBytes;
static_assert(kWarpControlsFileBytes == kTypeOffset + 1 + 4 + 4);

// Builds the value from the highest byte down, so it does not depend on the machine's byte order:
// 01 02 00 00 gives 513. The shifts are done unsigned; a set top bit comes out as a negative
// number.
int32_t Read32(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[i];
    return static_cast<int32_t>(value);
}

}  // namespace

WarpControlsFileResult ReadWarpControlsFile(const std::string& path, WarpControls* controls) {
    std::vector<uint8_t> bytes;
    // One byte more than the file holds tells a longer file from a sound one.
    if (platform::prf::ReadFileBytes(path, kWarpControlsFileBytes + 1, &bytes) !=
        platform::prf::ReadResult::Read)
        return WarpControlsFileResult::Unreadable;
    if (bytes.size() != kWarpControlsFileBytes) return WarpControlsFileResult::Damaged;
    // Filled locally and copied out at the end, so a rejected file leaves the caller's controls
    // untouched.
    WarpControls read{};
    read.edgeType = bytes[kTypeOffset];
    read.width = Read32(&bytes[kTypeOffset + 1]);
    read.height = Read32(&bytes[kTypeOffset + 5]);
    // A positive width and height are needed twice: std::clamp below requires its bounds in order,
    // and RescaleWarpControls divides by both.
    if (read.edgeType > engine::kCurvedEdges || read.width <= 0 || read.height <= 0)
        return WarpControlsFileResult::Damaged;
    for (size_t e = 0; e < 4; ++e) {
        for (size_t p = 0; p < engine::kEdgeControlPoints; ++p) {
            const uint8_t* point = &bytes[e * kEdgeBytes + 8 * p];
            read.edges[e].points[p] = {std::clamp(Read32(point), 0, read.width),
                                       std::clamp(Read32(point + 4), 0, read.height)};
        }
    }
    *controls = read;
    return WarpControlsFileResult::Read;
}

// Written field by field because the structure in memory has padding after edgeType that the file
// does not. Values are not checked here; the reader rejects or clamps them.
bool WriteWarpControlsFile(const std::string& path, const WarpControls& controls) {
    platform::LittleEndianWriter out;
    for (const engine::CoonsEdge& edge : controls.edges) {
        for (const engine::ControlPoint& point : edge.points) {
            out.Put32(static_cast<uint32_t>(point.x));
            out.Put32(static_cast<uint32_t>(point.y));
        }
    }
    out.PutBytes(&controls.edgeType, 1);
    out.Put32(static_cast<uint32_t>(controls.width));
    out.Put32(static_cast<uint32_t>(controls.height));
    return platform::prf::ReplaceFile(path, out.bytes());
}

std::string WarpControlsFolderPath(const std::string& name) {
    char path[shell::kPathBufferBytes];
    return shell::BuildProgramFilePath(("cwarp/" + name).c_str(), "", path) ? std::string(path)
                                                                            : std::string();
}

void RescaleWarpControls(WarpControls* controls, int32_t width, int32_t height) {
    // Both ratios are taken before the stored size is overwritten, and the stored width and height
    // must not be 0. Going from width 400 to 200, x = 101 becomes 50; scaling back gives 100, so
    // repeated rescaling can drift.
    const float fx = static_cast<float>(width) / static_cast<float>(controls->width);
    const float fy = static_cast<float>(height) / static_cast<float>(controls->height);
    for (engine::CoonsEdge& edge : controls->edges) {
        for (engine::ControlPoint& point : edge.points)
            point = {engine::TruncateToInt32(static_cast<float>(point.x) * fx),
                     engine::TruncateToInt32(static_cast<float>(point.y) * fy)};
    }
    controls->width = width;
    controls->height = height;
}

}  // namespace effects
