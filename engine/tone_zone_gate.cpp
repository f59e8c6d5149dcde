/*
 * Adapts two forms of the tone-zone gate to the inline test, supplying the shadow and highlight
 * limits from the context's effect settings.
 */
#include "engine/tone_zone_gate.h"

namespace engine {

bool PassesToneZoneGate(const EngineContext* context, const ToneZoneSwitches& zones, int32_t red,
                        int32_t green, int32_t blue) {
    return PassesToneZoneGate(zones, context->effects.toneShadowLimit, context->effects.toneHighlightLimit,
                              red, green, blue);
}

bool PassesToneZoneGate(const EngineContext* context, const ColorBalanceZones& zones, int32_t red,
                        int32_t green, int32_t blue) {
    // The values are matched by position, so their order here must follow the members of
    // ToneZoneSwitches.
    const ToneZoneSwitches inOrder{zones.highlights, zones.shadows, zones.midtones};
    return PassesToneZoneGate(inOrder, context->effects.toneShadowLimit, context->effects.toneHighlightLimit,
                              red, green, blue);
}

}  // namespace engine
