// Records the brush stamps the line rasteriser asks mask painting for, in order.
#pragma once

#include <cstdint>
#include <vector>

namespace engine_test {

struct StampCall {
    int32_t x, y, n;
    bool operator==(const StampCall&) const = default;
};

std::vector<StampCall>& RecordedStamps();

}  // namespace engine_test
