// The brushes: the 6 shapes by 12 sizes of brush bitmaps turned into the 40 x 40 mask of the main
// engine context's brush stamp, softened with one of three averaging kernels, the kept mask the
// stamp is rebuilt from after a stroke, and the rendered sizes shown in the brush menu.
// Main thread, but for RestoreKeptBrush, which the canvas thread calls when a stroke ends.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace canvas {

constexpr int32_t kFirstBrushSizeId = 42;  // the menu commands of the 12 sizes, 42 to 53
constexpr int32_t kLightSoftening = 7410;  // centre and its 4 edge neighbours
constexpr int32_t kHeavySoftening = 7421;  // 3 x 3
constexpr int32_t kWideSoftening = 7422;   // 5 x 5

// The resource id of a shape's size (any other size id gives the shape's first size).
uint32_t BrushBitmapId(uint8_t shape, int32_t sizeId);
// Deletes the current shape's bitmaps and loads them again.
void LoadBrushShapeBitmaps();

// Stores the size id, reads that size of the current shape into the stamp (0 the brush, 255
// outside it) and keeps a copy of it. Does not soften.
void SelectBrushSize(int32_t sizeId);
// One pass of a softening kernel over a 40 x 40 mask; a neighbour outside the mask counts as the
// centre byte.
void SoftenBrushMaskOnce(const uint8_t* source, uint8_t* target, int32_t kernel);
// Softens a 40 x 40 mask in place with the current kernel and softness; out of memory reports -2
// and leaves the mask.
void SoftenCurrentBrush(uint8_t* mask);
// The Brush Settings masks: b := a softened; then a := the stamp with every non-zero byte 255.
void SoftenBrushBuffers(uint8_t* a, uint8_t* b);
// Renders the 12 sizes of the current shape into the brush set, dark on the dialog background.
void BuildBrushSet();
// Start-up: shape 0, Heavy softening, the shape bitmaps, the brush set and size 46 in the stamp.
void InitializeBrushes();
// Exit: the brush set's bitmaps, spaces and device contexts, and the shape bitmaps.
void ReleaseBrushes();
// The brush submenu is opening: its items 1 to 12 show the brush set, in the pop-up menu when that
// is visible, else in the menu bar.
void UpdateBrushMenuBitmaps();
// The same in the brush submenu of the given menu.
void ShowBrushSetInMenu(platform::HWND menu);
// A stroke has ended: the kept mask, softened, is the stamp again.
void RestoreKeptBrush();
// Menu commands 42 to 58: that size, softened.
void ChooseBrushSize(int32_t sizeId);

}  // namespace canvas
