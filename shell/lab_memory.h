// What the adjustment labs remember between runs: their last dialog values (in memory only) and
// the Advanced Color Balance curves, which graphics-state files keep raw.
#pragma once

#include <cstdint>

#include "engine/effect_settings.h"

namespace shell {

using engine::ControlCurve;

struct ZoneSwitches16 {
    int16_t highlights, shadows, midtones;
};
struct RememberedDialogValues {
    double gammas[3];
    int16_t gammaValues[3];
    int16_t brightnessContrast[4];
    ZoneSwitches16 brightnessContrastZones;
    int16_t dodgeBurn[2];
    ZoneSwitches16 dodgeBurnZones;
    int32_t hueSaturation[4];  // hue shift, saturation shift, hue low, hue high
    int16_t hueSaturationTicks[2];
    uint8_t posterizeLevels[3];
    ZoneSwitches16 posterizeZones;
    uint8_t solarizeMode;
    int32_t thresholdLower, thresholdUpper;
    int16_t invert[2];
    ZoneSwitches16 invertZones;
    int16_t smoothing[3];
    ZoneSwitches16 smoothingZones;
    uint8_t smoothingProcess;
    int32_t smoothingThreshold;
    int16_t texturize[2];
    int16_t displacement;
    int32_t histogramLow[4];  // grey, red, green, blue
    int32_t histogramHigh[4];
    int32_t histogramZoom[4];
    int32_t histogramModes[8];  // the shadows modes of the four channels, then the highlights modes
};

// The Advanced Color Balance curves, 984 bytes, kept raw in graphics-state files.
struct ColorBalanceCurveSet {
    ControlCurve cyanCurve;
    uint8_t cyanTable[256];
    ControlCurve magentaCurve;
    uint8_t magentaTable[256];
    ControlCurve yellowCurve;
    uint8_t yellowTable[256];
};
static_assert(sizeof(ColorBalanceCurveSet) == 984);

}  // namespace shell
