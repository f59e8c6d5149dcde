// The contrast table of Brightness/Contrast.
#pragma once

#include <cstdint>

namespace effects {

// table[i] = 127 + trunc((i - 127) x (1 + contrast / 100)), held in 0 ... 255: -100 makes every
// entry 127, 0 the identity, 100 doubles the distance from 127.
void BuildContrastTable(int32_t contrast, uint8_t* table);

}  // namespace effects
