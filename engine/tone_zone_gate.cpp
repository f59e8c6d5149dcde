#include "engine/tone_zone_gate.h"

namespace engine {

namespace {

bool PassesZones(const EngineContext* context, uint8_t highlights, uint8_t shadows, uint8_t midtones,
                 int32_t red, int32_t green, int32_t blue) {
    if (highlights == 1 && shadows == 1 && midtones == 1) return true;
    const int32_t grey = (red + green + blue) / 3;
    if (grey <= context->effects.toneShadowLimit) return shadows != 0;
    if (grey >= context->effects.toneHighlightLimit) return highlights != 0;
    return midtones != 0;
}

}  // namespace

bool PassesToneZoneGate(const EngineContext* context, const ToneZoneSwitches& zones, int32_t red,
                        int32_t green, int32_t blue) {
    return PassesZones(context, zones.highlights, zones.shadows, zones.midtones, red, green, blue);
}

bool PassesToneZoneGate(const EngineContext* context, const ColorBalanceZones& zones, int32_t red,
                        int32_t green, int32_t blue) {
    return PassesZones(context, zones.highlights, zones.shadows, zones.midtones, red, green, blue);
}

}  // namespace engine
