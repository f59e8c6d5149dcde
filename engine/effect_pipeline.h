// The effect pipeline: one output pixel of the context's current image with every armed effect
// applied, in one fixed order. It runs on a private context made for a stacked preview: it sets
// that context's span flag to 1, its anti-alias flag and brush intensity to 0, and fills its
// neighbourhood caches.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// The pixel at the context's current point through every armed stage, stored as the low bytes of
// the results. x and y number the output pixel as the caller does; only the gradient uses them. A
// current point outside the image is read as the nearest edge pixel. Always 0.
int ApplyEffectPipelineToPixel(EngineContext* context, uint8_t* red, uint8_t* green, uint8_t* blue, int32_t x,
                               int32_t y);

// `count` pixels of image row y from column `left` through the pipeline into `out` (blue, green,
// red a pixel), each computed as ApplyEffectPipelineToPixel at its own place (out must not lie in
// the image, which the stages read around each pixel). The stacked preview applies effects only to
// canvases stored plain: 0, or -1 with nothing written for a compressed current image.
int ApplyEffectPipelineToRow(EngineContext* context, int32_t left, int32_t y, int32_t count, uint8_t* out);

}  // namespace engine
