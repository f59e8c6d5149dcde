// The brush stamp of mask painting, as the line tests see it: each call is recorded and changes
// nothing. The test program links this in place of the engine's stamp.
#include "brush_stamp_recorder.h"

#include "engine/engine.h"

namespace engine_test {

std::vector<StampCall>& RecordedStamps() {
    static std::vector<StampCall> calls;
    return calls;
}

}  // namespace engine_test

namespace engine {

int StampBrushAlongRow(int32_t x, int32_t y, EngineContext*, int32_t n) {
    engine_test::RecordedStamps().push_back({x, y, n});
    return kOk;
}

}  // namespace engine
