// The per-pixel stages of the effect pipeline that change a pixel's tone through tables, offsets
// and thresholds, and the shared tone-zone gate. Each stage takes the context, whose settings
// blocks it reads, and the three channel values (normally 0 to 255), which it changes in place.
// Integer divisions truncate toward zero.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/engine.h"
#include "engine/tone_zone_gate.h"

namespace engine {

// A channel value as the index of a 256-entry table: the values reaching a table are already
// bytes; the low 8 bits keep it so.
inline uint8_t TableIndex(int32_t channel) {
    return static_cast<uint8_t>(channel);
}

// The small per-pixel routines are defined here so that row loops in other libraries inline them.

// Each channel through its 256-entry table (indexed by the value's low byte).
inline void MapThroughTables(const uint8_t* redTable, const uint8_t* greenTable, const uint8_t* blueTable,
                             int32_t* red, int32_t* green, int32_t* blue) {
    *red = redTable[TableIndex(*red)];
    *green = greenTable[TableIndex(*green)];
    *blue = blueTable[TableIndex(*blue)];
}

// Each channel plus the brightness, held in 0 ... 255.
inline void AddBrightness(int32_t brightness, int32_t* red, int32_t* green, int32_t* blue) {
    for (int32_t* v : {red, green, blue}) *v = std::clamp(*v + brightness, 0, 255);
}

// Mode 0 turns each channel of 128 and above into 255 - v, mode 1 each channel below 128.
inline void SolarizeChannels(uint8_t mode, int32_t* red, int32_t* green, int32_t* blue) {
    const bool invertDark = mode == 1;
    for (int32_t* v : {red, green, blue}) {
        if ((*v < 128) == invertDark) *v = 255 - *v;
    }
}

// A grey (r + g + b) / 3 at or below lower turns the pixel black, at or above upper white.
inline void ThresholdChannels(int32_t lower, int32_t upper, int32_t* red, int32_t* green, int32_t* blue) {
    const int32_t grey = (*red + *green + *blue) / 3;
    if (grey <= lower) *red = *green = *blue = 0;
    if (grey >= upper) *red = *green = *blue = 255;
}

// Each channel v := |trunc(amount x 255 / 100) - v|: amount 100 is the complement, 0 leaves v.
inline void InvertTowardsAmount(int32_t amount, int32_t* red, int32_t* green, int32_t* blue) {
    const int32_t top = amount * 255 / 100;
    for (int32_t* v : {red, green, blue}) *v = std::abs(top - *v);
}

// (p x value + (100 - p) x before) / 100 in unsigned arithmetic: a percent mix of two values.
inline int32_t MixPercent(uint32_t percent, int32_t value, int32_t before) {
    const uint32_t mixed =
        percent * static_cast<uint32_t>(value) + (100u - percent) * static_cast<uint32_t>(before);
    return static_cast<int32_t>(mixed / 100u);
}

// Each value v := trunc(v x f + low), f = (high - low) / 255 as a float; no clamping.
void MapToToneRange(int32_t* red, int32_t* green, int32_t* blue, uint8_t low, uint8_t high);

void ApplyGammaTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyBrightnessContrast(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyColorBalance(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyColorOffsetTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyTonalCompression(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyHistogramTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyPosterizeTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplySolarize(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyThreshold(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ApplyInvertAmount(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
void ConvertToGrey(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// Each channel := (p x channel + (100 - p) x source) / 100 with p the grey conversion's strength,
// in unsigned arithmetic.
void BlendGreyscaleWithOriginal(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                                int32_t sourceRed, int32_t sourceGreen, int32_t sourceBlue);
// Strength 0 to 255; one draw of the thread's generator for all channels, or one per channel
// (red, green, blue) when perChannel is 1. A draw r gives n = s x r / 32767, negated for r below
// 16383; absolute 1 adds n, absolute 0 adds n percent of the value. Then clamped.
void AddPixelNoise(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                   int32_t strength, int32_t perChannel, int32_t absolute);

}  // namespace engine
