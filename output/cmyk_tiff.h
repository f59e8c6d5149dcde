// The CMYK TIFF writer: an uncompressed little-endian TIFF of four 8-bit samples a pixel (cyan,
// magenta, yellow, black), one strip, each row converted by the separation engine.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace output {

// The directory's entries and where the pixels start.
constexpr int32_t kCmykTiffEntries = 15;
constexpr int32_t kCmykTiffPixelOffset = 218;

// The header, directory and the values it points at: the first kCmykTiffPixelOffset bytes. False
// when the write fails.
bool WriteCmykTiffHeader(int32_t width, int32_t height, int fd, int32_t pixelsPerInchX,
                         int32_t pixelsPerInchY);
// Writes the canvas, top row first, under the block's separation set-up. 0, -2 (no memory) or
// -17 (a write failed, the picture is too large for the format, or the save was stopped).
int32_t WriteCmykTiff(canvas::CanvasRecord* canvas, int fd, const shell::OperationParameterBlock* block);

}  // namespace output
