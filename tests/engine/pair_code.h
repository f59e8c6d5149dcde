// A compressed row pair as bytes, for comparing pairs in tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine.h"

namespace engine_test {

// One pair's flags, sizes and code bytes.
inline std::vector<uint8_t> PairCode(const engine::CompressedRowPair* pair) {
    std::vector<uint8_t> code{pair->rawFlags};
    for (int plane = 0; plane < 4; ++plane) {
        code.push_back(static_cast<uint8_t>(pair->sizes[plane]));
        code.insert(code.end(), pair->buffers[plane], pair->buffers[plane] + pair->sizes[plane]);
    }
    return code;
}

}  // namespace engine_test
