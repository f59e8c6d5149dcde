// Span and brush painting into the current mask. While mask-paint mode is on, each painted pixel
// gets its mask bit set and the image pixel is tinted with the overlay colour; erasing clears the
// bit and puts back the pixel of the undo copy. With mask-paint mode off nothing changes.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Paints n pixels from (x, y) to the right as a plain span (brush intensity 0); 0.
int PaintMaskSpanAt(int32_t x, int32_t y, EngineContext* context, int32_t n);
// Stamps the context's brush centred on each of n pixels from (x, y) to the right, painting the
// shape pixels that lie in the image; 0.
int StampBrushAlongRow(int32_t x, int32_t y, EngineContext* context, int32_t n);
// Paints n pixels from the current point to the right; the last pixel's code (0 with mask-paint
// mode off).
int PaintMaskSpan(EngineContext* context, int32_t n);
// One pixel at the current point, R, G, B becoming what is written: 0, -2 (no current mask) or -9
// (already set and repainting not allowed; when erasing, not set).
int PaintMaskPixel(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
int EraseMaskPixel(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// The tint's channels lifted halfway to white, the other two halved.
void TintMaskOverlay(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);
// Writes the pixel at the current point: through the plain row pointer when given, else packed
// into the scratch pixel and written through the row access.
void WritePaintedPixel(EngineContext* context, uint8_t* rowPointer, int32_t red, int32_t green, int32_t blue);

}  // namespace engine
