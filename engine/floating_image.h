// The floating image: a rectangle of pixels lifted out of the current image (3 bytes a pixel,
// rows exactly the float's width long, row j at image row top + j), moved, flipped, turned and
// merged back. Key-coloured pixels are holes and never merge.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Key-coloured float pixels (bytes blue, green, red) are holes.
inline bool IsKeyColourPixel(const uint8_t* pixel) {
    return pixel[0] == kKeyBlue && pixel[1] == kKeyGreen && pixel[2] == kKeyRed;
}

// The float's size from its inclusive rectangle.
inline int32_t FloatWidth(const FloatingImage& f) {
    return f.right - f.left + 1;
}
inline int32_t FloatHeight(const FloatingImage& f) {
    return f.bottom - f.top + 1;
}

int FloatWholeImage(EngineContext* context);
// Floats the bounding box of the current mask; pixels outside the mask become holes. -1 when no
// mask bit is set.
int FloatMaskedArea(EngineContext* context);
// Bounding box of the set bits of the current mask; (1000000, 1000000, 0, 0) when none is set.
void ComputeMaskBounds(EngineContext* context);
// New float pixels for the float's rectangle, read from the image; 0, or -2 with no float pixels.
int CopyImageRegionToFloat(EngineContext* context);
void NudgeKeyColorPixels(EngineContext* context);
void KeyOutUnmaskedFloatPixels(EngineContext* context);
// Copies the float pixels into the backup buffer the canvas allocated with the float's size.
void BackUpFloatPixels(EngineContext* context);

// The flips and the turn report (row x 100 / rows) / divisor + *progressBase for each row, then
// the end of progress; the flips add their last percentage to *progressBase. -2 when out of memory,
// the float unchanged.
int FlipFloatVertically(EngineContext* context, int32_t* progressBase, int32_t progressDivisor, void* canvas);
int FlipFloatHorizontally(EngineContext* context, int32_t* progressBase, int32_t progressDivisor,
                          void* canvas);
// 90 turns a quarter counter-clockwise on screen, 180 a half, 270 a quarter clockwise.
int RotateFloatByRightAngle(EngineContext* context, int32_t degrees, int32_t* progressBase,
                            int32_t progressDivisor, void* canvas);

// Merges the float into the current image at the paste position; -2 when out of memory.
int PasteFloatIntoImage(EngineContext* context, void* canvas, int32_t progressDivisor);
// Merges one float pixel into one image pixel (bytes blue, green, red) at image position (x, y)
// by the context's float merge mode, opacity, channel switches and protection switch.
void MergeFloatPixel(EngineContext* context, uint8_t* imagePixel, const uint8_t* floatPixel, int32_t x,
                     int32_t y);
// MergeFloatPixel over `count` float pixels into the image row `imageRow` from column x on (image
// row y, every column inside the image), key-coloured float pixels skipped. With merge mode 0,
// opacity 100 and no protection in force the switched-on channels are copied along the row.
void MergeFloatRow(EngineContext* context, uint8_t* imageRow, const uint8_t* floatRow, int32_t x,
                   int32_t count, int32_t y);
// Each switched-on channel := (merged x opacity + earlier x (100 - opacity)) / 100.
void BlendMergedPixelByOpacity(EngineContext* context, uint8_t* imagePixel, int32_t earlierRed,
                               int32_t earlierGreen, int32_t earlierBlue);

}  // namespace engine
