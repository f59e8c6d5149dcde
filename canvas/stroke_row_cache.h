// The row cache of a drawing on a compressed canvas. A brush stamp covers up to half its height
// in row pairs at once, more than the canvas's few cache slots, so a stroke's stamps would decode
// and encode every pair they touch again for every stamp. While the hold lives, the drawing's
// context reads and writes the image through a cache of its own with a slot for every pair the
// brush reaches, each pair in its own slot; the stored pairs get exactly the bytes they would
// have got through the canvas's cache.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace canvas {

// The slots that hold every row pair a brush of that height covers, with room for one more.
uint8_t BrushRowCacheSlots(int32_t brushHeight);

class StrokeRowCacheHold {
  public:
    StrokeRowCacheHold(shell::OperationParameterBlock* block, const CanvasRecord* canvas);
    // Writes the held cache back; the context then has the image state it had before.
    ~StrokeRowCacheHold();
    StrokeRowCacheHold(const StrokeRowCacheHold&) = delete;
    StrokeRowCacheHold& operator=(const StrokeRowCacheHold&) = delete;

    // False when the context was left without an image (no memory for any row cache).
    bool ready() const;

  private:
    void Restore();

    shell::OperationParameterBlock* block_;
    const CanvasRecord* canvas_;
    bool held_ = false;
};

}  // namespace canvas
