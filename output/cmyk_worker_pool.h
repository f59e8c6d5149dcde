// The separation engine's worker threads: started once, on first need, and kept for every later
// row, so a row's slices never wait for threads to be made. A row takes the idle workers it needs;
// a slice that finds none (every worker busy with other rows, or a thread that could not be
// started) is converted on the calling thread, so the result never depends on the threads had.
#pragma once

#include <cstdint>

namespace output {

// Converts pixels [first, first + pixels) of the row described by argument.
using SliceFunction = void (*)(void* argument, int32_t first, int32_t pixels);

// Splits count pixels into workers slices (CmykWorkerSlice) that run at once: the last on the
// calling thread, each other one on a worker of the pool. Returns once every slice has been run.
void RunCmykSlices(int32_t count, int32_t workers, SliceFunction convert, void* argument);

}  // namespace output
