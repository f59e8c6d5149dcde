// The row cache of a drawing on a compressed canvas. A brush stamp covers up to half its height
// in row pairs at once, more than the canvas's few cache slots, so a stroke's stamps would decode
// and encode every pair they touch again for every stamp. A drawing therefore reads and writes
// the image through a cache of its own with a slot for every pair the brush reaches, each pair in
// its own slot. A free-draw stroke keeps that cache from step to step: its decoded pairs stay,
// and its changed pairs are encoded back at most once a display frame while the stroke goes on,
// and whole when it ends or anything else uses the canvas. The stored pairs get exactly the codes
// of the pixels painted.
//
// Held caches are touched only by threads holding the canvas's operation mutex (the drawing
// steps, other operations, undo and redo), or once the canvas has no operation left (its close).
#pragma once

#include <chrono>
#include <cstdint>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace canvas {

// The slots that hold every row pair a brush of that height covers, with room for one more.
uint8_t BrushRowCacheSlots(int32_t brushHeight);

// How long a stroke's changes may wait in its cache before they are encoded back for the views.
constexpr std::chrono::milliseconds kStrokeWriteBackInterval{16};

// The row cache of one drawing step, from before its rendering to the end of the step.
class StrokeRowCacheHold {
  public:
    StrokeRowCacheHold(shell::OperationParameterBlock* block, const CanvasRecord* canvas);
    // A free-draw step keeps its cache for the stroke's next step; any other drawing has written
    // its cache back. The context then holds no image state of its own.
    ~StrokeRowCacheHold();
    StrokeRowCacheHold(const StrokeRowCacheHold&) = delete;
    StrokeRowCacheHold& operator=(const StrokeRowCacheHold&) = delete;

    // False when the context was left without an image (no memory for any row cache).
    bool ready() const;
    // The step's pixels reach the stored pairs: all of them, or for a stroke those that waited
    // for at least the write-back interval.
    void WriteBack();

  private:
    shell::OperationParameterBlock* block_;
    const CanvasRecord* canvas_;
    bool held_ = false;   // the context works through the hold's cache
    bool keeps_ = false;  // the cache stays for the stroke's next step
    std::chrono::steady_clock::time_point written_{};
};

// Encodes a stroke's held cache back into the canvas's pairs and frees it; nothing when none is
// held. Called when a stroke ends and before anything else reads or writes the canvas's pairs.
void ReleaseHeldStroke(const CanvasRecord* canvas);

}  // namespace canvas
