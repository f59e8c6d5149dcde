/*
 * Fills a 256-entry level table in three runs: a constant on either side of the range, and inside
 * it a running float sum cut to whole levels.
 */
#include "effects/histogram_tables.h"

namespace effects {

void BuildHistogramTable(int32_t lower, int32_t upper, int32_t (&table)[256], int32_t lowMode,
                         int32_t highMode) {
    const auto c = static_cast<float>(upper - lower + 1);
    const float expandStep = 256.0f / c, compressStep = c / 256.0f;
    for (int32_t i = 0; i < lower; ++i) table[i] = lowMode == 1 ? lower : 0;
    for (int32_t i = upper + 1; i < 256; ++i) table[i] = highMode == 1 ? upper : 255;
    float f = 0.0f;
    for (int32_t i = lower; i <= upper; ++i) {
        // Stored before the step is added, so table[lower] is 0.
        table[i] = static_cast<int32_t>(f);
        const int32_t mode = i <= upper / 2 ? lowMode : highMode;
        f += mode == 0 ? expandStep : compressStep;
    }
}

}  // namespace effects
