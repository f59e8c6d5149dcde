/*
 * Clears, inverts, tests and copies bit masks that belong to the context's current image, one bit
 * for each pixel. The public calls pick a plane from the image and hand it to the small helpers at
 * the top, which work on whole planes and skip a null one. The single-bit tests go another way:
 * LocateMaskBit turns a pixel into a byte index and a bit, and the tests index the plane with
 * them. A current image must be set before any of the plane calls, because the planes and their
 * size come from it.
 */
#include "engine/mask_planes.h"

#include <algorithm>

#include "engine/image_list.h"
#include "engine/memory.h"

namespace engine {

namespace {

// The planes of an image share this one size, which is what lets one be copied whole onto another.
size_t PlaneBytes(const EngineContext* context) {
    const EngineImage* image = context->currentImage;
    return MaskPlaneBytes(image->width, image->height);
}

void ClearPlane(EngineContext* context, MaskPlane plane) {
    if (plane != nullptr) FillMemoryBytes(plane, 0, PlaneBytes(context));
}

// Stops at the first non-zero byte. Whole bytes are tested, so spare bits at row ends count as
// well.
int IsPlaneInUse(const EngineContext* context, const uint8_t* plane) {
    if (plane == nullptr) return 0;
    const uint8_t* end = plane + PlaneBytes(context);
    return std::any_of(plane, end, [](uint8_t byte) { return byte != 0; }) ? 1 : 0;
}

// With either plane null the target keeps its old contents, so storing without a current mask does
// not empty the saved one.
void CopyPlane(const EngineContext* context, const uint8_t* from, MaskPlane to) {
    if (from != nullptr && to != nullptr) CopyMemoryBytes(from, to, PlaneBytes(context));
}

EngineImage& Image(const EngineContext* context) {
    return *context->currentImage;
}

}  // namespace

void ClearMaskPlane(EngineContext* context) {
    ClearPlane(context, Image(context).currentMask);
}
void ClearSavedImageMask(EngineContext* context) {
    ClearPlane(context, Image(context).imageMask);
}
void ClearSavedProtectionMask(EngineContext* context) {
    ClearPlane(context, Image(context).protectionMask);
}
void ClearSavedDistortionMask(EngineContext* context) {
    ClearPlane(context, Image(context).distortionMask);
}

void InvertMaskPlane(EngineContext* context) {
    uint8_t* plane = Image(context).currentMask;
    if (plane == nullptr) return;
    std::transform(plane, plane + PlaneBytes(context), plane, [](uint8_t byte) { return uint8_t(~byte); });
}

int IsMaskPlaneInUse(EngineContext* context) {
    return IsPlaneInUse(context, Image(context).currentMask);
}
int IsSavedImageMaskInUse(EngineContext* context) {
    return IsPlaneInUse(context, Image(context).imageMask);
}
int IsSavedProtectionMaskInUse(EngineContext* context) {
    return IsPlaneInUse(context, Image(context).protectionMask);
}
int IsSavedDistortionMaskInUse(EngineContext* context) {
    return IsPlaneInUse(context, Image(context).distortionMask);
}

void StoreImageMask(EngineContext* context) {
    CopyPlane(context, Image(context).currentMask, Image(context).imageMask);
}
void StoreProtectionMask(EngineContext* context) {
    CopyPlane(context, Image(context).currentMask, Image(context).protectionMask);
}
void StoreDistortionMask(EngineContext* context) {
    CopyPlane(context, Image(context).currentMask, Image(context).distortionMask);
}

void LoadImageMask(EngineContext* context) {
    CopyPlane(context, Image(context).imageMask, Image(context).currentMask);
}
void LoadProtectionMask(EngineContext* context) {
    CopyPlane(context, Image(context).protectionMask, Image(context).currentMask);
}
void LoadDistortionMask(EngineContext* context) {
    CopyPlane(context, Image(context).distortionMask, Image(context).currentMask);
}

void LocateMaskBit(const EngineContext* context, int32_t x, int32_t y, size_t* byteIndex, uint8_t* bitMask) {
    // Adding 8 before dividing leaves at least one spare bit in each row, so a width of 8 takes 2
    // bytes. For width 10, pixel (9, 2) gives byte 2 * 2 + 1 = 5 and bit mask 1 << 1 = 2; the
    // lowest bit is the leftmost pixel.
    const size_t rowBytes = static_cast<size_t>((Image(context).width + 8) / 8);
    *byteIndex = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8);
    *bitMask = static_cast<uint8_t>(1u << (x % 8));
}

// Needs an existing current mask and a byte index located for the same image width.
int IsCurrentMaskBitSet(const EngineContext* context, size_t byteIndex, uint8_t bitMask) {
    return (Image(context).currentMask[byteIndex] & bitMask) != 0 ? 1 : 0;
}

bool IsCurrentMaskSetAt(const EngineContext* context, int32_t x, int32_t y) {
    size_t byte = 0;
    uint8_t bit = 0;
    LocateMaskBit(context, x, y, &byte, &bit);
    return IsCurrentMaskBitSet(context, byte, bit) != 0;
}

int IsProtectionBitSet(const EngineContext* context, size_t byteIndex, uint8_t bitMask) {
    return (Image(context).protectionMask[byteIndex] & bitMask) != 0 ? 1 : 0;
}

void SetMaskEditMode(EngineContext* context, uint8_t mode) {
    context->maskEditMode = mode;
}

void SetMaskRepaintAllowed(EngineContext* context, uint8_t allowed) {
    context->maskRepaintAllowed = allowed;
}

uint32_t GetPackedDrawingColor(const EngineContext* context) {
    return context->paintValue;
}

}  // namespace engine
