// The separation engine: rows of 24-bit pixels (blue, green, red) to rows of 4-byte ink values
// (cyan, magenta, yellow, black; 0 no ink, 255 full ink) under a separation set-up.
//
// Each pixel goes through, in order: colour boost (its saturation kept), the average of two
// RGB-to-XYZ conversions, the canvas's monitor gamma, the tonal range, the complement to inks, grey
// balance, black generation (none, UCR, or GCR with under-colour addition), dot gain and ink limits,
// and finally the kept saturation added back. The conversion rewrites its input row: afterwards it
// holds the averaged, gamma-mapped pixels. Nothing is kept between calls.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "shell/print_settings.h"

namespace output {

using shell::SeparationSetup;

// The fewest pixels a worker converts; a row of fewer than two such slices stays on one thread.
constexpr int32_t kFewestPixelsPerWorker = 20;
constexpr int32_t kMostCmykWorkers = 64;

// blackGeneration values.
constexpr uint8_t kBlackNone = 0;
constexpr uint8_t kBlackUcr = 1;
constexpr uint8_t kBlackGcr = 2;

// PlateDensityColor kinds.
enum PlateKind : int32_t { kPlateCyan = 0, kPlateMagenta, kPlateYellow, kPlateBlack, kPlateGrey };

// The inks of one pixel between the steps.
struct Inks {
    int32_t c, m, y, k;
};

// The threaded conversion: the row is split over the "Number of Processors" setting's workers, the
// slices handed to the engine's pool of worker threads; returns once every slice is written.
void ConvertRowToCmyk(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                      const canvas::CanvasRecord* canvas);
// The whole conversion on the calling thread.
void ConvertPixelsToCmyk(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                         const canvas::CanvasRecord* canvas);
// The composite preview's conversion: no tonal range, grey balance or dot gain.
void ConvertPreviewPixelsToCmyk(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                                const canvas::CanvasRecord* canvas);

// The workers a row of count pixels gets under the processor setting: the setting lowered until each
// worker has at least kFewestPixelsPerWorker pixels, or 1.
int32_t ChooseCmykWorkerCount(int32_t count, int32_t processors);
// Worker i's first pixel and pixel count: count / workers each, the last one the rest.
void CmykWorkerSlice(int32_t count, int32_t workers, int32_t worker, int32_t* first, int32_t* pixels);

// The composite fold in place: each of C, M and Y scaled by the room black leaves.
void FoldBlackIntoInks(uint8_t* cmyk, int32_t count);
// v = trunc(v x (high - low) / 255 + low) for each of the three values.
void MapToToneRange(int32_t* red, int32_t* green, int32_t* blue, uint8_t low, uint8_t high);
// The colour (0x00RRGGBB) of density 0..255 on a plate's density strip; other kinds leave it.
void PlateDensityColor(uint32_t* color, int32_t density, int32_t kind);

// The steps of one pixel, in the order the conversion runs them.
void ApplyGreyBalance(Inks* inks, const SeparationSetup* setup);
void ApplyUcr(Inks* inks, const SeparationSetup* setup);
void ApplyGcr(Inks* inks, const SeparationSetup* setup);
// Black of percent of the smallest ink, taken out of the three inks.
void GenerateBlack(Inks* inks, int32_t percent);
// Adds the under-colour inks when darkness (0..255) lies between threshold and ceiling percent.
void UnderColorAddition(Inks* inks, int32_t darkness, const SeparationSetup* setup);
void ApplyDotGain(Inks* inks, const SeparationSetup* setup);
void ApplyInkLimits(Inks* inks, const SeparationSetup* setup);

}  // namespace output
