// The mask planes of the current image: the current mask, which the mask tools edit, and the
// saved Image, Protection and Distortion Masks. A plane missing (the current mask before it is first
// needed) is left alone by these operations and reads as not in use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

namespace engine {

void ClearMaskPlane(EngineContext* context);
void ClearSavedImageMask(EngineContext* context);
void ClearSavedProtectionMask(EngineContext* context);
void ClearSavedDistortionMask(EngineContext* context);
// Complements every byte of the current mask, the spare bits at row ends included.
void InvertMaskPlane(EngineContext* context);
// 1 when any byte of the plane is not 0, else 0.
int IsMaskPlaneInUse(EngineContext* context);
int IsSavedImageMaskInUse(EngineContext* context);
int IsSavedProtectionMaskInUse(EngineContext* context);
int IsSavedDistortionMaskInUse(EngineContext* context);
// Copy the current mask into a saved plane.
void StoreImageMask(EngineContext* context);
void StoreProtectionMask(EngineContext* context);
void StoreDistortionMask(EngineContext* context);
// Copy a saved plane into the current mask.
void LoadImageMask(EngineContext* context);
void LoadProtectionMask(EngineContext* context);
void LoadDistortionMask(EngineContext* context);

// The place of pixel (x, y) in a plane of the current image.
void LocateMaskBit(const EngineContext* context, int32_t x, int32_t y, size_t* byteIndex, uint8_t* bitMask);
int IsCurrentMaskBitSet(const EngineContext* context, size_t byteIndex, uint8_t bitMask);
// Whether pixel (x, y) is set in the current mask.
bool IsCurrentMaskSetAt(const EngineContext* context, int32_t x, int32_t y);
int IsProtectionBitSet(const EngineContext* context, size_t byteIndex, uint8_t bitMask);

void SetMaskEditMode(EngineContext* context, uint8_t mode);
void SetMaskRepaintAllowed(EngineContext* context, uint8_t allowed);
// The packed paint colour.
uint32_t GetPackedDrawingColor(const EngineContext* context);

}  // namespace engine
