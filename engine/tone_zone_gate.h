// The tone-zone gate that most effect stages pass a pixel through first.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// True when the stage may change the pixel: the switches of the pixel's tone zones are on. With
// grey = (R + G + B) / 3, shadows are at or below the shadow limit, highlights at or above the
// highlight limit, midtones strictly between; with limits that overlap a grey can lie in both outer
// zones and passes only when both are on. With all three switches on no grey is computed.
// Inline, as row loops in other libraries call it for every pixel.
inline bool PassesToneZoneGate(const ToneZoneSwitches& zones, uint8_t shadowLimit, uint8_t highlightLimit,
                               int32_t red, int32_t green, int32_t blue) {
    if (zones.highlights == 1 && zones.shadows == 1 && zones.midtones == 1) return true;
    const int32_t grey = (red + green + blue) / 3;
    if (grey <= shadowLimit && zones.shadows == 0) return false;
    if (grey >= highlightLimit && zones.highlights == 0) return false;
    if (grey > shadowLimit && grey < highlightLimit) return zones.midtones != 0;
    return true;
}
// The same with the context's copy of the canvas's limits.
bool PassesToneZoneGate(const EngineContext* context, const ToneZoneSwitches& zones, int32_t red,
                        int32_t green, int32_t blue);
// The same for the colour balance's switches, which keep another order.
bool PassesToneZoneGate(const EngineContext* context, const ColorBalanceZones& zones, int32_t red,
                        int32_t green, int32_t blue);

}  // namespace engine
