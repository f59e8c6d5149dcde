// The 8-bit save's colour reduction: the 236-colour palette, Floyd-Steinberg and ordered dithering,
// and the nearest-colour searches.
#include <cstring>

#include "engine/palette_indexes.h"
#include "output/image_files.h"
#include "output/optimized_palette.h"

namespace output {

namespace {

// Turns rows of blue, green, red pixels into palette indexes for the 8-bit save. BuildSavePalette
// derives the palette from the canvas and PrepareSavePalette adjusts it and copies it to the file
// header's table. Rows are then mapped either with error diffusion, which passes the colour error
// on to neighbouring pixels, or with the engine's ordered method. The palette has four bytes an
// entry, blue first.
uint8_t ClampToByte(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Adds the given sixteenths of the error, truncated toward zero: an error of -20 with numerator 7
// gives -140 / 16, so -8. What the clamp cuts off is lost and not passed on.
void AddError(uint8_t* pixel, const int32_t* errors, int32_t numerator) {
    // errors come red, green, blue; the pixel is blue, green, red.
    for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = ClampToByte(pixel[channel] + errors[2 - channel] * numerator / 16);
}

}  // namespace

int32_t BuildSavePalette(shell::ImageFileRecord* record) {
    // Built in a local table, so a failure leaves the record's palette as it was.
    uint32_t table[kOptimizedPaletteEntries] = {};
    const int32_t result =
        BuildOptimizedPalette(record->canvas, table, record->operationBlock->engineContext);
    if (result != engine::kOk) return result;
    std::memcpy(record->savePalette, table, sizeof table);
    return engine::kOk;
}

// Changes the palette in place, so a second call would brighten it again.
void PrepareSavePalette(shell::ImageFileRecord* record, platform::ImageKitColor* headerColorTable) {
    const engine::GammaCorrectionSettings& gamma = record->operationBlock->engineContext->effects.gamma;
    const uint8_t* tables[3] = {gamma.blueTable, gamma.greenTable, gamma.redTable};
    for (int32_t i = 0; i < kSavePaletteEntries; ++i) {
        uint8_t* entry = record->savePalette + 4 * i;
        for (int channel = 0; channel < 3; ++channel) {
            // Raises the value by a sixteenth before the gamma table: 200 becomes 212, while 250
            // becomes 265 and is clamped to 255.
            const int32_t spread = entry[channel] + entry[channel] / 16;
            entry[channel] = tables[channel][ClampToByte(spread)];
        }
        headerColorTable[i].blue = entry[0];
        headerColorTable[i].green = entry[1];
        headerColorTable[i].red = entry[2];
        headerColorTable[i].reserved = 0;
    }
}

// The errors are the wanted colour less the one found, so a red of 100 matched by 96 leaves 4.
int32_t FindNearestPaletteColor(const uint8_t* palette, int32_t red, int32_t green, int32_t blue,
                                int32_t* errorRed, int32_t* errorGreen, int32_t* errorBlue) {
    const int32_t index = engine::NearestPaletteEntry(palette, red, green, blue);
    const uint8_t* entry = palette + 4 * index;
    *errorRed = red - entry[2];
    *errorGreen = green - entry[1];
    *errorBlue = blue - entry[0];
    return index;
}

// Both rows are altered: the current one takes errors as it goes, the next one collects them. Rows
// must therefore be handled in order, with each next row passed on as the following current row;
// the last row has null for it.
void DitherRowErrorDiffusion(uint8_t* currentRow, uint8_t* indices, const uint8_t* palette,
                             const canvas::CanvasRecord* canvas, uint8_t* nextRow) {
    const int32_t width = canvas->width;
    for (int32_t x = 0; x < width; ++x) {
        uint8_t* pixel = currentRow + 3 * static_cast<size_t>(x);
        int32_t errors[3];
        indices[x] = static_cast<uint8_t>(FindNearestPaletteColor(palette, pixel[2], pixel[1], pixel[0],
                                                                  &errors[0], &errors[1], &errors[2]));
        // The shares are 7, 3, 5 and 1 sixteenths, together the whole error. At the left and right
        // edges the share of the absent neighbour is dropped, which keeps the writes inside the
        // row.
        const bool hasRight = x + 1 < width;
        if (hasRight) AddError(pixel + 3, errors, 7);
        if (nextRow == nullptr) continue;
        uint8_t* below = nextRow + 3 * static_cast<size_t>(x);
        if (x > 0) AddError(below - 3, errors, 3);
        AddError(below, errors, 5);
        if (hasRight) AddError(below + 3, errors, 1);
    }
}

void DitherRowOrdered(uint8_t* row, uint8_t* indices, const uint8_t* palette,
                      const canvas::CanvasRecord* canvas, uint8_t* cache, int32_t y, bool ditherOn) {
    engine::MapRowToPaletteIndexes(row, indices, palette, 0, canvas->width, cache, y, ditherOn);
}

}  // namespace output
