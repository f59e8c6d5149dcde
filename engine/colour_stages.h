// The per-pixel stages of the effect pipeline that work in a colour model (lightness, hue and
// saturation shifts, channel swap), blend with the unprocessed pixel, or mask channels. Each takes
// the context, whose settings blocks it reads, and the three channel values (normally 0 to 255),
// which it changes in place.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Dodge/Burn: gate; the lightness moved by the shift and held in 0 ... 100.
void ApplyLightnessShift(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// The pixel's lightness (percent) moved by the shift and held in 0 ... 100, through HLS and back.
void ShiftLightness(int32_t shift, int32_t* red, int32_t* green, int32_t* blue);
// Hue/Saturation: pixels whose hue lies in the block's range get the hue shift (a sum above 359
// becomes 359 - sum, then a negative one + 359) and the saturation shift (100 or more becomes
// 99, below 0 becomes 0); others stay unchanged.
void ShiftHueSaturation(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// Channel Swap: pair 0 swaps the first and second channel, 1 the first and third, 2 the second
// and third, of R, G, B or of their complements C, M, Y.
void SwapChannels(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);

// The drawing merge's blend mode, 1 to 8, between the processed pixel and the pixel before.
void BlendWithOriginalByMode(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                             int32_t beforeRed, int32_t beforeGreen, int32_t beforeBlue);
// The same combination by an explicit mode: 1, 2 choose by channel sums, 3 to 5 add, subtract
// (processed - before) and multiply, each held in 0 ... 255, 6 to 8 take one HLS component of the
// processed pixel with the rest of the one before; any other mode leaves the processed pixel.
void CombineByBlendMode(uint8_t mode, int32_t* red, int32_t* green, int32_t* blue, int32_t beforeRed,
                        int32_t beforeGreen, int32_t beforeBlue);
// (p x processed + (100 - p) x before) / 100 per channel, p the merge opacity, unsigned arithmetic.
void BlendWithOriginalByOpacity(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                                int32_t beforeRed, int32_t beforeGreen, int32_t beforeBlue);
// Channel Mask: puts back the unprocessed pixel's components by the switches and ranges of the
// block, in HLS, RGB and CMY in that order for each model switched on.
void ApplyChannelMask(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                      int32_t beforeRed, int32_t beforeGreen, int32_t beforeBlue);

}  // namespace engine
