// The scan-line flood fill: finds the connected runs of pixels around a seed that pass the
// caller's inside test and hands each run to the caller. Spans remember the row they were found
// from, so that the fill looks back toward that row only past the ends of the span it came from.
// The fill keeps its own list of spans to visit: nothing recurses per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

namespace engine {

// One span to scan: columns left .. right of row y, found from parentRow (y itself for the seed).
struct FillSpan {
    FillSpan* next;
    int32_t left, right;
    int32_t y;
    int32_t parentRow;
    int32_t live;  // 0 once merged away
    // The left end when the span joined the active list, which stays sorted by it while its
    // spans are scanned and trimmed.
    int32_t activeLeft;
};

// The fill's working state, kept by the caller (the canvas record holds one).
struct FillState {
    int32_t row;          // the row now being scanned
    FillSpan* span;       // the span now being scanned
    FillSpan* active;     // spans of the current row, sorted by left end
    FillSpan* pending;    // spans still to scan, newest first
    FillSpan* freeSpans;  // spent spans kept for reuse
};

// What a fill asks of its caller: the inside test and the output of every run found.
class FillRegionClient {
  public:
    // Non-zero when (x, y) is to be filled; 0 outside the image.
    virtual int IsInside(int32_t x, int32_t y) = 0;
    // The count of pixels from (x, y) stepping by `step` (1 or -1), at most `limit`, whose
    // inside test answers `inside` (1 or 0). Row tests override it to look at a row at once.
    virtual int32_t MeasureRun(int32_t x, int32_t y, int32_t step, int inside, int32_t limit);
    // Columns left .. right of row y are in the region.
    virtual void OutputRun(int32_t left, int32_t right, int32_t y) = 0;

  protected:
    ~FillRegionClient() = default;
};

// Fills from the seed: 0, or -2 when span memory ran out (the runs output so far stay output).
// Every span is released before it returns.
int FloodFillRegion(FillState* state, int32_t seedX, int32_t seedY, FillRegionClient* client);

// Where fill spans come from; null restores the engine's allocator. Tests use it to run out.
using FillSpanAllocator = void* (*)(size_t bytes);
void SetFillSpanAllocator(FillSpanAllocator allocator);

// The Fill tool's test in red, green and blue on the context's current image, plain or
// compressed: every channel within the reference plus or minus its tolerance, ends included.
// Runs are read a row at a time; the caller says where the runs go.
class RgbToleranceFill : public FillRegionClient {
  public:
    // reference and tolerance in the order red, green, blue.
    RgbToleranceFill(EngineContext* context, const int32_t reference[3], const int32_t tolerance[3]);
    int IsInside(int32_t x, int32_t y) override;
    int32_t MeasureRun(int32_t x, int32_t y, int32_t step, int inside, int32_t limit) override;

  protected:
    ~RgbToleranceFill() = default;

  private:
    const uint8_t* RowOf(int32_t y);
    bool Passes(const uint8_t* pixel) const {
        return (passes_[0][pixel[0]] & passes_[1][pixel[1]] & passes_[2][pixel[2]]) != 0;
    }

    EngineContext* context_;
    uint8_t passes_[3][256];  // per byte of a pixel (blue, green, red): 1 within the tolerance
};

}  // namespace engine
