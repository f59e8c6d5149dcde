// Where a painted or computed pixel takes its input from: the current pixel, or the running
// operation's saved area when effects or an anti-aliased edge read the image as it was.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Plain current image: the address of the current point's pixel; compressed: null.
void GetPlainRowPointer(EngineContext* context, uint8_t** pointer);
// Sets the mark to 1 and loads R, G, B of the current point: from the saved area (where it covers
// the point) when an anti-aliased edge is drawn outside mask painting during a span, or when a
// brush is stamped with a stage armed that reads its input; else the current pixel, through the
// plain row pointer when there is one.
void FetchStageInput(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue, int32_t* mark,
                     const uint8_t* rowPointer);
// 1 when a stage is armed that makes a stamped brush read the saved area.
bool IsSavedAreaInputStageArmed(const EffectSettings& effects);

}  // namespace engine
