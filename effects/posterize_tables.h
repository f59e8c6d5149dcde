// The level tables of Posterize.
#pragma once

#include <cstdint>

namespace effects {

// n levels (2 ... 255): outputs 0, step, 2 x step, ... with step = trunc(255 / (n - 1)), switching
// at trunc(255 / n), then every step values.
void BuildPosterizeTable(int32_t levels, uint8_t (&table)[256]);

}  // namespace effects
