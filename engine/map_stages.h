// The effect stages whose result depends on where the pixel lies: the gradient, clone, pixel
// displacement, texturize and the fade map. The map stages read a grey map (one byte a map pixel)
// at the context's current point, stretched over the current image or repeated across it.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// The map byte for point (x, y) of an image of imageWidth x imageHeight. Stretch (tile 0):
// trunc(x x (map width / image width)), the ratio a single-precision float; repeat (tile 1): x
// reduced by the map width while at least the map width; rows likewise. The coordinates are then
// kept inside the map.
uint8_t GreyMapValueAt(const LoadedGreyMap& map, uint8_t tile, int32_t x, int32_t y, int32_t imageWidth,
                       int32_t imageHeight);

// Rotates (x, y) in place about (centreX, centreY) by `angle` radians, truncating.
void RotatePointAboutCentre(int32_t* x, int32_t* y, double angle, int32_t centreX, int32_t centreY);
// The gradient at (x, y): sets the drawing merge opacity and/or the paint colour from the
// gradient block's tables.
void EvaluateGradientAtPoint(EngineContext* context, int32_t x, int32_t y);
// Paint colour := the gradient colour table's entry (0x00RRGGBB), its packed value with it.
void SetPaintColorFromTable(EngineContext* context, int32_t index);

// R, G, B := the clone source pixel for the current point; the source repeats in both directions.
// A stroke start of -1 is first set to the current point and stored as the canvas's clone anchor.
void CloneSourcePixel(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// R, G, B := the pixel at the current point moved by the displacement map, or left as they are.
void DisplacePixel(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// Adds map value - 128 to each channel, clamped.
void ApplyTextureMap(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// Each channel := (f x channel + (255 - f) x unprocessed) / 255, f the map value: white keeps the
// pipeline's result, black restores the unprocessed pixel.
void ApplyFadeMap(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue, int32_t unprocessedRed,
                  int32_t unprocessedGreen, int32_t unprocessedBlue);

// The clone anchor lives in the canvas record, which the engine does not know: the canvas library
// installs the writer at start-up. Without one, StoreCloneAnchor stores nothing.
using CloneAnchorWriter = void (*)(int32_t x, int32_t y, void* canvas);
void InstallCloneAnchorWriter(CloneAnchorWriter writer);
void StoreCloneAnchor(int32_t x, int32_t y, void* canvas);

}  // namespace engine
