// The per-pixel stages of the effect pipeline that change a pixel's tone through tables, offsets
// and thresholds, and the shared tone-zone gate. Each stage takes the context, whose settings
// blocks it reads, and the three channel values (normally 0 to 255), which it changes in place.
// Integer divisions truncate toward zero.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/tone_zone_gate.h"

namespace engine {

// Each channel through its 256-entry table (indexed by the value's low byte).
void MapThroughTables(const uint8_t* redTable, const uint8_t* greenTable, const uint8_t* blueTable,
                      int32_t* red, int32_t* green, int32_t* blue);
// Each channel plus the brightness, held in 0 ... 255.
void AddBrightness(int32_t brightness, int32_t* red, int32_t* green, int32_t* blue);
// Mode 0 turns each channel of 128 and above into 255 - v, mode 1 each channel below 128.
void SolarizeChannels(uint8_t mode, int32_t* red, int32_t* green, int32_t* blue);
// A grey (r + g + b) / 3 at or below lower turns the pixel black, at or above upper white.
void ThresholdChannels(int32_t lower, int32_t upper, int32_t* red, int32_t* green, int32_t* blue);
// Each channel v := |trunc(amount x 255 / 100) - v|: amount 100 is the complement, 0 leaves v.
void InvertTowardsAmount(int32_t amount, int32_t* red, int32_t* green, int32_t* blue);

// (p x value + (100 - p) x before) / 100 in unsigned arithmetic: a percent mix of two values.
int32_t MixPercent(uint32_t percent, int32_t value, int32_t before);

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
