/*
 * Turns the two settings into 256-entry lookup tables, so a pixel costs a lookup instead of
 * arithmetic.
 */
#include "effects/contrast_table.h"

#include <algorithm>

#include "engine/tone_stages.h"

namespace effects {

void BuildContrastTable(int32_t contrast, uint8_t* table) {
    const float slope = 1.0f + static_cast<float>(contrast) / 100.0f;
    for (int32_t i = 0; i < 256; ++i) {
        // The cast drops the fraction towards zero, so both sides stay symmetric about 127: at
        // contrast 50, 130 becomes 127 + 4 = 131 and 124 becomes 127 - 4 = 123.
        const int32_t value = 127 + static_cast<int32_t>(static_cast<float>(i - 127) * slope);
        table[i] = static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
}

void BuildBrightnessContrastTable(int32_t brightness, int32_t contrast, const uint8_t* contrastTable,
                                  uint8_t* table) {
    for (int32_t i = 0; i < 256; ++i) {
        int32_t red = i, green = i, blue = i;
        if (brightness != 0) engine::AddBrightness(brightness, &red, &green, &blue);
        if (contrast != 0)
            engine::MapThroughTables(contrastTable, contrastTable, contrastTable, &red, &green, &blue);
        table[i] = static_cast<uint8_t>(red);
    }
}

}  // namespace effects
