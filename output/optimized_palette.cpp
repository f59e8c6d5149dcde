/*
 * Builds a 236-entry palette for a canvas by counting its pixels in colour cells of 16 levels a
 * channel and keeping the fullest cells. The image is read row by row into one reused buffer, the
 * counts go to the bin selection, and each chosen bin number is turned back into a colour. For
 * display, the finished table becomes a platform palette that is selected for the canvas.
 */
#include "output/optimized_palette.h"

#include <new>
#include <vector>

#include "canvas/display_palette.h"
#include "engine/row_access.h"
#include "platform/gpi/gpi.h"

namespace output {

namespace {

constexpr int32_t kHistogramBins = 4096;

// Packs the top four bits of each byte into a number from 0 to 4095, the first byte weighing most:
// bytes 200, 100, 50 give 12 * 256 + 6 * 16 + 3 = 3171. EntryForBin has to undo exactly this
// packing.
int32_t BinOf(const uint8_t* pixel) {
    return (pixel[0] >> 4) * 256 + (pixel[1] >> 4) * 16 + (pixel[2] >> 4);
}

void CountImage(const canvas::CanvasRecord* canvas, engine::EngineContext* context, std::vector<uint8_t>& row,
                std::vector<uint32_t>& histogram) {
    const size_t width = static_cast<size_t>(canvas->width);
    for (int32_t y = 0; y < canvas->height; ++y) {
        engine::ReadImagePixels(context, 0, y, canvas->width, row.data());
        for (size_t x = 0; x < width; ++x) ++histogram[BinOf(&row[3 * x])];
    }
}

// The first 236 bins in use, then any later bin counted more often than the least counted one
// chosen takes its slot (the first such slot; equal counts never replace).
std::vector<int32_t> PickMostFrequentBins(const std::vector<uint32_t>& histogram) {
    std::vector<int32_t> chosen;
    chosen.reserve(kOptimizedPaletteEntries);
    size_t bin = 0;
    for (; bin < histogram.size() && chosen.size() < kOptimizedPaletteEntries; ++bin)
        if (histogram[bin] != 0) chosen.push_back(static_cast<int32_t>(bin));
    if (chosen.size() < kOptimizedPaletteEntries) return chosen;
    // The strict comparison makes the first of equal counts win. The list must not be empty, which
    // the early return above ensures, and a new scan is needed only after a replacement.
    auto smallestSlot = [&] {
        size_t slot = 0;
        for (size_t i = 1; i < chosen.size(); ++i)
            if (histogram[chosen[i]] < histogram[chosen[slot]]) slot = i;
        return slot;
    };
    size_t smallest = smallestSlot();
    for (; bin < histogram.size(); ++bin) {
        if (histogram[bin] > histogram[chosen[smallest]]) {
            chosen[smallest] = static_cast<int32_t>(bin);
            smallest = smallestSlot();
        }
    }
    return chosen;
}

// The first pixel byte is blue and the last red, so red comes from the lowest digit: bin 3171
// gives red 48, green 96 and blue 192, the entry 0x003060C0.
uint32_t EntryForBin(int32_t bin) {
    const uint32_t red = static_cast<uint32_t>(bin % 16) * 16;
    const uint32_t green = static_cast<uint32_t>((bin / 16) % 16) * 16;
    const uint32_t blue = static_cast<uint32_t>(bin / 256) * 16;
    return (red << 16) | (green << 8) | blue;
}

}  // namespace

int32_t BuildOptimizedPalette(const canvas::CanvasRecord* canvas, uint32_t* table,
                              engine::EngineContext* context) {
    std::vector<uint32_t> histogram;
    std::vector<uint8_t> row;
    try {
        // The canvas's colour-reduction size counts the bins; every pixel falls into the first 4096.
        histogram.assign(canvas->colorReduction > kHistogramBins ? canvas->colorReduction : kHistogramBins,
                         0);
        row.resize(static_cast<size_t>(canvas->width) * 3);
        CountImage(canvas, context, row, histogram);
        engine::DropRowCacheAfterReading(context);
        const std::vector<int32_t> chosen = PickMostFrequentBins(histogram);
        for (int slot = 0; slot < kOptimizedPaletteEntries; ++slot)
            table[slot] = slot < static_cast<int>(chosen.size()) ? EntryForBin(chosen[slot]) : 0;
    } catch (const std::bad_alloc&) {
        return engine::kOutOfMemory;
    }
    return engine::kOk;
}

void CreateCanvasDisplayPalette(canvas::CanvasRecord* canvas, engine::EngineContext* context) {
    if (canvas::LoadPaletteSetting(canvas->customPalette) != 1 || !canvas::DisplayHasPaletteManager()) return;
    // The zeros matter: the result of the build is not looked at, and a failed build leaves them
    // in place.
    uint32_t table[kOptimizedPaletteEntries] = {};
    BuildOptimizedPalette(canvas, table, context);
    canvas::SelectGroupPalette(canvas->canvasId, platform::CreatePalette(kOptimizedPaletteEntries, table));
}

}  // namespace output
