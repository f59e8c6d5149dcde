#include "engine/tone_zone_gate.h"

namespace engine {

int PassesToneZoneGate(const EngineContext* context, const ToneZoneSwitches& zones, int32_t red,
                       int32_t green, int32_t blue) {
    if (zones.highlights == 1 && zones.shadows == 1 && zones.midtones == 1) return 1;
    const int32_t grey = (red + green + blue) / 3;
    uint8_t zoneSwitch = zones.midtones;
    if (grey <= context->effects.toneShadowLimit) {
        zoneSwitch = zones.shadows;
    } else if (grey >= context->effects.toneHighlightLimit) {
        zoneSwitch = zones.highlights;
    }
    return zoneSwitch != 0 ? 1 : 0;
}

}  // namespace engine
