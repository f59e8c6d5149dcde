// The neighbourhood filter stages of the effect pipeline. Each takes the stage input R, G, B as
// the centre, reads the neighbourhood cache the pipeline filled (3 x 3 for Smoothing, Sharpen,
// Noise Reduction and Edge Detection, 5 x 5 for the Special and Custom Filters) and changes
// R, G, B in place by the settings of its block. The JPEG Cleaner reads the pixels around the
// context's current point itself.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

void ApplySmoothing(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplySharpen(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyNoiseReduction(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyEdgeDetection(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplySpecialFilter(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyCustomFilter(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// The same two stages given their kernel's result at the pixel, as Convolve5x5Row gives it for a
// whole row when the stage input is the image pixel.
void ApplySpecialFilterResult(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                              const NeighborValue& convolved);
void ApplyCustomFilterResult(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                             const NeighborValue& convolved);
// One of them (special true: the Special Filters) over `count` pixels of a row, blue, green, red
// from `in` to `out`, given the kernel's result at each, as the pipeline runs a row on which
// nothing else is armed.
void ApplyFiveByFiveFilterToRow(const EngineContext* context, bool special, const uint8_t* in, int32_t count,
                                const NeighborValue* convolved, uint8_t* out);
// Softens the 8 x 8 block grid of a decoded JPEG at the current point. Rows whose place in the
// grid (y mod 8, or (height - y) mod 8 counted from the last row) is 0 or 1 take the mean of their
// upper and lower neighbours, columns with x mod 8 of 0 or 7 that of their left and right ones,
// and a pixel on both the mean of all four, which ends the stage. A smoothed row or column pixel
// then gets light noise and a light resharpening when the block's switches ask for them.
void CleanJpegBlockEdges(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);

// Each channel := |channel - (channel - new) x amount / 100|, in truncating integer arithmetic.
void BlendByAmount(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue, int32_t newRed,
                   int32_t newGreen, int32_t newBlue, int32_t amount);

}  // namespace engine
