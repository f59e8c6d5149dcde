// Lines of a transform pass spread over several threads: each takes chunks of adjacent lines in
// turn; the calling thread joins in, reports how many lines are done and is the pass's control
// point, so that a kill stops every thread after the chunk it is on.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Threads a pass started on the calling thread may use (1 to 64): each operation sets the
// processor count of its settings; a thread that sets none uses one.
void SetTransformThreadCount(int32_t threads);
int32_t TransformThreadCount();

using LineChunkWork = std::function<void(int32_t first, int32_t end)>;
using LinesDoneReport = std::function<void(int32_t done)>;
// work(first, end) for chunks covering 0..lines - 1; false when a kill stopped the pass.
bool RunLinesInBands(int32_t lines, int32_t chunk, const LineChunkWork& work, const LinesDoneReport& report);

}  // namespace engine
