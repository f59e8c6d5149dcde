// The optimized palette of a canvas: its 236 most frequent colours, counted over a histogram of
// 16 levels a channel.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "engine/engine.h"

namespace output {

constexpr int kOptimizedPaletteEntries = 236;

// Fills table with 236 entries 0x00RRGGBB (in memory blue, green, red, 0), each the low corner
// of its colour cell (levels 0, 16, ..., 240), read through the context's current image (the
// canvas's). Slots past the image's distinct colours are black. 0, or -2 when the histogram
// cannot be had (the table is then unchanged).
int32_t BuildOptimizedPalette(const canvas::CanvasRecord* canvas, uint32_t* table,
                              engine::EngineContext* context);
// When the canvas shows through its own palette on a palette display: builds that palette from
// the image read through the context and selects it into every view of the canvas. Without the
// histogram's memory the palette is made black and no message is shown.
void CreateCanvasDisplayPalette(canvas::CanvasRecord* canvas, engine::EngineContext* context);

}  // namespace output
