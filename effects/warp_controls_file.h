// Warp controls files (.cwc in the program's "cwarp" folder): the Coons warp's four edges of five
// points (int32 x then y), the edge type byte and the width and height of the control window
// the edges were drawn in; 169 bytes, little-endian, no header and no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/coons_warp.h"

namespace effects {

constexpr size_t kWarpControlsFileBytes = 169;

struct WarpControls {
    engine::CoonsEdge edges[4];
    uint8_t edgeType;  // 1 curves, 0 straight lines
    int32_t width;     // the control window when saved
    int32_t height;
};

enum class WarpControlsFileResult { Read, Unreadable, Damaged };

// Reads the file into *controls, which is left alone unless the file is exactly 169 bytes with an
// edge type of 0 or 1 and a width and height above 0 (Damaged otherwise; Unreadable when it
// cannot be read). Points outside the stored window are moved to its nearest border, where a
// drag in the control window could have put them.
WarpControlsFileResult ReadWarpControlsFile(const std::string& path, WarpControls* controls);
// Writes the controls through a temporary file renamed over path; false on any failure, the old
// file then left as it was.
bool WriteWarpControlsFile(const std::string& path, const WarpControls& controls);
// The path of a file of the "cwarp" folder, "" when it would not fit a path buffer.
std::string WarpControlsFolderPath(const std::string& name);

// Every point from the stored window to one of width x height: x becomes
// trunc(x x (width / stored width)), y likewise, each ratio in single precision.
void RescaleWarpControls(WarpControls* controls, int32_t width, int32_t height);

}  // namespace effects
