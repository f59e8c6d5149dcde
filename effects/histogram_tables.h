// The level table of Adjust Histogram.
#pragma once

#include <cstdint>

namespace effects {

// Levels lower < upper in 0 ... 255; modes 0 Expand, 1 Compress. Below lower: lower when the
// shadows compress, else 0; above upper: upper when the highlights compress, else 255. From lower
// to upper / 2 the entries climb from 0 by 256 / c (expand) or c / 256 (compress) a step with
// c = upper - lower + 1, by the shadows' mode, then on to upper by the highlights' mode.
void BuildHistogramTable(int32_t lower, int32_t upper, int32_t (&table)[256], int32_t lowMode,
                         int32_t highMode);

}  // namespace effects
