// The pen's records: the pressure devices, the pressure curve and scales, and what pressure varies.
// They live in memory only.
#pragma once

#include <cstdint>

#include "engine/effect_settings.h"

namespace shell {

using engine::ControlCurve;

struct PenState {
    int16_t currentMaximumPressure;
    int16_t deviceMaximumPressures[10];
    uint8_t pressureDevicePresent;
    uint8_t someDeviceHasPressure;
    float colorScale;
    float curveScale;
    float backScale;
    float sizeScale;
    int32_t pressureCurve[256];
    ControlCurve pressureCurvePoints;
    int16_t mapEditorValue;
    uint8_t* penBrushTable;  // 12 masks of 40 x 40 bytes, or null
};
static_assert(sizeof(PenState::pressureCurve) == 1024);

struct PressureVariation {
    uint8_t varyOpacity;
    uint8_t varyBrushSize;
    uint8_t varyPaletteColor;
};

}  // namespace shell
