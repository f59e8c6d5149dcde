// Source pixels and neighbourhoods for the effect stages, read through the source pixel lookup
// (source 0 the current image, 1 the running operation's saved area where it covers the pixel,
// 2 the undo copy). Nothing is ever read outside the image, whatever its size.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// How a neighbourhood window meets the left and top edges. Rows are clamped into the image either way.
enum class NeighborhoodEdges : uint8_t {
    // The effect pipeline's rule: each row of the window is read as a run that starts at column
    // x - radius clamped to 0 and goes right, each column clamped to width - 1. Near the left edge
    // the run shifts right (for x = 0 the 3 x 3 rows hold columns 0, 1, 2); near the right edge the
    // last column repeats. In the middle row the run's centre cell is the one left out.
    kShiftedRuns,
    // The filter labs' rule: every neighbour's column is clamped on both sides, so border pixels repeat.
    kRepeatedBorders,
};

// Pixel (x, y) clamped into the current image, from the given source.
void FetchSourcePixel(EngineContext* context, int32_t x, int32_t y, int source, int32_t* red, int32_t* green,
                      int32_t* blue);

// Fill the context's 3 x 3 cache (NW, N, NE, W, E, SW, S, SE) and 5 x 5 cache (the 24 cells from
// (x - 2, y - 2) to (x + 2, y + 2) in row order without the centre).
void FetchNeighborhood3x3(EngineContext* context, int32_t x, int32_t y, int source,
                          NeighborhoodEdges edges = NeighborhoodEdges::kShiftedRuns);
void FetchNeighborhood5x5(EngineContext* context, int32_t x, int32_t y, int source,
                          NeighborhoodEdges edges = NeighborhoodEdges::kShiftedRuns);

// The 3 x 3 cache for column x of a plain image's row from that row and the rows either side of it
// (rows clamped into the image as above), when x has both its neighbours in the row: what
// FetchNeighborhood3x3 reads there from source 0.
void FetchInteriorNeighborhood3x3(EngineContext* context, const uint8_t* const rows[3], int32_t x);

}  // namespace engine
