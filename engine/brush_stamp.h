// The brush stamp of an engine context: a grid of shape bytes centred on a point and walked pixel
// by pixel, each opaque shape pixel becoming the context's current point for one paint step.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Shape bytes below this are opaque, their value the intensity; this and above are transparent.
constexpr uint8_t kFirstTransparentShapeByte = 246;

// Sets the size, resets the walk and allocates height x width shape bytes (the old shape is
// freed); 0, or -1 when out of memory (the stamp is then empty).
int AllocateBrushShape(EngineContext* context, int32_t height, int32_t width);
// Copies width x height bytes into the shape.
void CopyBrushShape(const uint8_t* shape, EngineContext* context);
void ResetBrushWalk(EngineContext* context);
// Current point := (x - (width - 1) / 2, y - (height - 1) / 2).
void CentreBrushAt(int32_t x, int32_t y, EngineContext* context);
// Moves the cursor and the walk position one shape byte on; 0 (and the walk reset) after the last
// byte, else 1.
int AdvanceBrushCursor(uint8_t** cursor, EngineContext* context);
// Puts the current point on the next opaque shape pixel of a stamp at (x, y) and sets the
// intensity; first = 1 starts at the walk position. 1 when a pixel was found, 0 at the shape's end.
int NextBrushShapePixel(int32_t x, int32_t y, int first, EngineContext* context);
// The map of one bit per image pixel that an anti-aliased line keeps while it is drawn.
int AllocatePaintOnceMap(EngineContext* context);
void ClearPaintOnceMap(EngineContext* context);
void FreePaintOnceMap(EngineContext* context);

}  // namespace engine
