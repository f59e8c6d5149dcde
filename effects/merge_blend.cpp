/*
 * Combines a changed pixel with its former colour, applying the opacity to the result of the mode,
 * so the order of the two steps matters.
 */
#include "effects/merge_blend.h"

#include "effects/lab_framework.h"
#include "engine/colour_stages.h"

namespace effects {

void BlendWithOriginal(int32_t redBefore, int32_t greenBefore, int32_t blueBefore, uint8_t* row,
                       int32_t offset) {
    const engine::EngineContext* context = MainContext();
    uint8_t* pixel = row + offset;
    int32_t blue = pixel[0], green = pixel[1], red = pixel[2];
    if (context->effects.merge.blendMode != 0)
        engine::BlendWithOriginalByMode(context, &red, &green, &blue, redBefore, greenBefore, blueBefore);
    if (context->effects.merge.mergeOpacity != 100)
        engine::BlendWithOriginalByOpacity(context, &red, &green, &blue, redBefore, greenBefore, blueBefore);
    // The casts keep only the low eight bits, so the blends must leave values within 0 to 255.
    pixel[0] = static_cast<uint8_t>(blue);
    pixel[1] = static_cast<uint8_t>(green);
    pixel[2] = static_cast<uint8_t>(red);
}

}  // namespace effects
