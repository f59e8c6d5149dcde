// The tone-zone gate that most effect stages pass a pixel through first.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// True when the stage may change the pixel: the switches of the pixel's tone zones are on. With
// grey = (R + G + B) / 3, shadows are at or below the shadow limit, highlights at or above the
// highlight limit, midtones strictly between; with limits that overlap a grey can lie in both outer
// zones and passes only when both are on. With all three switches on no grey is computed.
bool PassesToneZoneGate(const ToneZoneSwitches& zones, uint8_t shadowLimit, uint8_t highlightLimit,
                        int32_t red, int32_t green, int32_t blue);
// The same with the context's copy of the canvas's limits.
bool PassesToneZoneGate(const EngineContext* context, const ToneZoneSwitches& zones, int32_t red,
                        int32_t green, int32_t blue);
// The same for the colour balance's switches, which keep another order.
bool PassesToneZoneGate(const EngineContext* context, const ColorBalanceZones& zones, int32_t red,
                        int32_t green, int32_t blue);

}  // namespace engine
