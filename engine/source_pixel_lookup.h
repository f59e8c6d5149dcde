// Finding the bytes of one source pixel for the effect stages: in the current image, in the
// running operation's saved area, or in the undo copy.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

constexpr int kSourceImage = 0;
constexpr int kSourceSavedArea = 1;  // the saved area where it covers the pixel, else the image
constexpr int kSourceUndoCopy = 2;

// Returns the address of pixel (x, y) (blue, green, red follow); x and y lie in the image.
// runFlag := 1 when `count` pixels from x lie in the row; rowStep := the bytes from one row to the
// next when, for a plain image, `count` rows from y also lie in the rows of that address, else 0.
// rowBuffer is the image's decode buffer, which receives decoded rows of compressed images.
uint8_t* LocateSourcePixel(EngineContext* context, const SavedArea* area, int32_t x, int32_t y, int source,
                           uint8_t* rowBuffer, int32_t* runFlag, int32_t count, int32_t* rowStep);
// Pixel (x, y) of a compressed image's saved area, decoded into a three-slot cache of pairs.
uint8_t* LocateUndoRegionPixel(EngineContext* context, int32_t x, int32_t y, const SavedArea* area,
                               uint8_t* decodeBuffer);

}  // namespace engine
