#include "engine/tone_zone_gate.h"

namespace engine {

namespace {

bool PassesZones(uint8_t shadowLimit, uint8_t highlightLimit, uint8_t highlights, uint8_t shadows,
                 uint8_t midtones, int32_t red, int32_t green, int32_t blue) {
    if (highlights == 1 && shadows == 1 && midtones == 1) return true;
    const int32_t grey = (red + green + blue) / 3;
    if (grey <= shadowLimit && shadows == 0) return false;
    if (grey >= highlightLimit && highlights == 0) return false;
    if (grey > shadowLimit && grey < highlightLimit) return midtones != 0;
    return true;
}

}  // namespace

bool PassesToneZoneGate(const EngineContext* context, const ToneZoneSwitches& zones, int32_t red,
                        int32_t green, int32_t blue) {
    return PassesToneZoneGate(zones, context->effects.toneShadowLimit, context->effects.toneHighlightLimit,
                              red, green, blue);
}

bool PassesToneZoneGate(const ToneZoneSwitches& zones, uint8_t shadowLimit, uint8_t highlightLimit,
                        int32_t red, int32_t green, int32_t blue) {
    return PassesZones(shadowLimit, highlightLimit, zones.highlights, zones.shadows, zones.midtones, red,
                       green, blue);
}

bool PassesToneZoneGate(const EngineContext* context, const ColorBalanceZones& zones, int32_t red,
                        int32_t green, int32_t blue) {
    return PassesZones(context->effects.toneShadowLimit, context->effects.toneHighlightLimit,
                       zones.highlights, zones.shadows, zones.midtones, red, green, blue);
}

}  // namespace engine
