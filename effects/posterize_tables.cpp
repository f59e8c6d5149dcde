/*
 * Builds a staircase table: at 4 levels, inputs 0-62 give 0, 63-147 give 85, 148-232 give 170, the
 * rest 255.
 */
#include "effects/posterize_tables.h"

namespace effects {

void BuildPosterizeTable(int32_t levels, uint8_t (&table)[256]) {
    const int32_t first = 255 / levels;
    // Needs at least 2 levels, or this divides by zero.
    const int32_t step = 255 / (levels - 1);
    int32_t out = 0;
    for (int32_t i = 0; i < 256; ++i) {
        if (i == first + out) out += step;
        table[i] = static_cast<uint8_t>(out);
    }
}

}  // namespace effects
