// The tone-zone gate that most effect stages pass a pixel through first.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// True when the stage may change the pixel: the switch of the pixel's tone zone is on. The zone of
// grey = (R + G + B) / 3 is shadows at or below the context's shadow limit, else highlights at or
// above its highlight limit, else midtones. With all three switches on no grey is computed.
bool PassesToneZoneGate(const EngineContext* context, const ToneZoneSwitches& zones, int32_t red,
                        int32_t green, int32_t blue);
// The same for the colour balance's switches, which keep another order.
bool PassesToneZoneGate(const EngineContext* context, const ColorBalanceZones& zones, int32_t red,
                        int32_t green, int32_t blue);

}  // namespace engine
