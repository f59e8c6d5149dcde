// The separation engine's worker threads: started once, on first need, and kept for every later
// row, so a row's slices never wait for threads to be made. A row takes the idle workers it needs;
// slices that find none (every worker busy with other rows, or a thread that could not be started)
// are converted on the calling thread, so the result never depends on the threads had.
#pragma once

#include <cstdint>

namespace output {

// Converts pixels [first, first + pixels) of the row described by argument.
using SliceFunction = void (*)(void* argument, int32_t first, int32_t pixels);

// Splits count pixels into workers slices (CmykWorkerSlice) that run at once on the calling thread
// and up to workers - 1 workers of the pool, each slice taken by whichever of them is free first.
// Returns once every slice has been run.
void RunCmykSlices(int32_t count, int32_t workers, SliceFunction convert, void* argument);

}  // namespace output
