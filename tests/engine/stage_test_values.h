// Values shared by the tests of the effect stages: a pixel to compare, and a worked 3 x 3
// neighbourhood with a different picture in each channel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "engine/engine.h"

namespace engine_test {

struct Rgb {
    int32_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& p) {
    return out << p.red << "," << p.green << "," << p.blue;
}

// The centre that goes with the worked neighbourhood.
constexpr Rgb kWorkedCentre{40, 100, 100};
inline void CacheWorkedNeighbourhood(engine::EngineContext* context) {
    const engine::NeighborValue cells[8] = {
        {0, 90, 110},    // NW
        {10, 95, 105},   // N
        {20, 100, 100},  // NE
        {30, 105, 95},   // W
        {100, 110, 90},  // E
        {200, 85, 115},  // SW
        {210, 80, 120},  // S
        {255, 75, 125},  // SE
    };
    std::copy(cells, cells + 8, context->neighbors3x3);
}

}  // namespace engine_test
