/*
 * Converts a row of three-byte pixels by looking up each channel in its own table.
 */
#include "canvas/display_tables.h"

#include <cstddef>

namespace canvas {

void ApplyDisplayTables(const uint8_t* red, const uint8_t* green, const uint8_t* blue, const uint8_t* source,
                        int32_t width, uint8_t* target) {
    // A width of 0 makes end equal source, so nothing is written.
    const uint8_t* end = source + static_cast<size_t>(width) * 3;
    while (source != end) {
        target[0] = blue[source[0]];
        target[1] = green[source[1]];
        target[2] = red[source[2]];
        source += 3;
        target += 3;
    }
}

}  // namespace canvas
