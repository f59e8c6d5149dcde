#include "effects/contrast_table.h"

#include <algorithm>

namespace effects {

void BuildContrastTable(int32_t contrast, uint8_t* table) {
    const float slope = 1.0f + static_cast<float>(contrast) / 100.0f;
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t value = 127 + static_cast<int32_t>(static_cast<float>(i - 127) * slope);
        table[i] = static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
}

}  // namespace effects
