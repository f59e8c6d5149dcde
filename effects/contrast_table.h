// The contrast table of Brightness/Contrast.
#pragma once

#include <cstdint>

namespace effects {

// table[i] = 127 + trunc((i - 127) x (1 + contrast / 100)), held in 0 ... 255: -100 makes every
// entry 127, 0 the identity, 100 doubles the distance from 127.
void BuildContrastTable(int32_t contrast, uint8_t* table);

// The lab's whole effect on one channel value as a table, from which it maps every channel alike:
// the brightness added when it is not 0, then the value through contrastTable when the contrast
// is not 0.
void BuildBrightnessContrastTable(int32_t brightness, int32_t contrast, const uint8_t* contrastTable,
                                  uint8_t* table);

}  // namespace effects
