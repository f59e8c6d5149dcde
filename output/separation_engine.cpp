#include "output/separation_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/colour_models.h"
#include "output/cmyk_worker_pool.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"

namespace output {

namespace {

constexpr float kUcaPercent = 2.55f;      // darkness and UCA amounts to ink units
constexpr double kBlackPercent = 2.55;    // the black ink limit's percent to ink units
constexpr double kBlackDivisor = 1.0001;  // GenerateBlack never divides by zero
constexpr double kFoldBase = 1.001;

// A table index: a damaged or extreme set-up may push a value out of 0..255.
uint8_t Entry(const uint8_t* table, int32_t value) {
    return table[std::clamp(value, 0, 255)];
}

int32_t Clamp255(int32_t value) {
    return std::clamp(value, 0, 255);
}

// The monitor gamma of a call: three tables, or none when there is no canvas or all three gammas
// are exactly 1.
struct MonitorGamma {
    bool active = false;
    uint8_t red[256], green[256], blue[256];
};

// A gamma that is no number, or not above 0, maps like 1.
void BuildMonitorTable(double gamma, uint8_t* table) {
    const double exponent = std::isfinite(gamma) && gamma > 0.0 ? 1.0 / gamma : 1.0;
    shell::BuildGammaTable(static_cast<float>(exponent), table);
}

void PrepareMonitorGamma(const canvas::CanvasRecord* canvas, MonitorGamma* gamma) {
    gamma->active = canvas != nullptr &&
                    !(canvas->gammaRed == 1.0 && canvas->gammaGreen == 1.0 && canvas->gammaBlue == 1.0);
    if (!gamma->active) return;
    BuildMonitorTable(canvas->gammaRed, gamma->red);
    BuildMonitorTable(canvas->gammaGreen, gamma->green);
    BuildMonitorTable(canvas->gammaBlue, gamma->blue);
}

// The saturation of a pixel (blue, green, red) in percent.
int32_t SaturationOf(const uint8_t* bgr) {
    int32_t hue, lightness, saturation;
    engine::ConvertRgbToHls(bgr[2], bgr[1], bgr[0], &hue, &lightness, &saturation);
    return saturation;
}

// The pixel replaced by the average of its fixed-matrix and start-up-matrix XYZ, back in RGB.
void AverageXyzConversions(uint8_t* bgr) {
    float x1, y1, z1, x2, y2, z2;
    engine::ConvertRgbToXyzFixed(bgr[2], bgr[1], bgr[0], &x1, &y1, &z1);
    engine::ConvertRgbToXyz(bgr[2], bgr[1], bgr[0], &x2, &y2, &z2);
    engine::ConvertXyzToRgbFixed((x1 + x2) * 0.5f, (y1 + y2) * 0.5f, (z1 + z2) * 0.5f, &bgr[2], &bgr[1],
                                 &bgr[0]);
}

void ApplyMonitorGamma(uint8_t* bgr, const MonitorGamma& gamma) {
    bgr[0] = gamma.blue[bgr[0]];
    bgr[1] = gamma.green[bgr[1]];
    bgr[2] = gamma.red[bgr[2]];
}

void GenerateBlackByMode(Inks* inks, const SeparationSetup* setup) {
    switch (setup->blackGeneration) {
        case kBlackUcr:
            return ApplyUcr(inks, setup);
        case kBlackGcr:
            return ApplyGcr(inks, setup);
        default:  // none, and any value only a damaged set-up holds
            inks->k = 0;
    }
}

// Colour boost, second half: the kept saturation added to the inks' complement colour.
void BoostSaturation(uint8_t* out, int32_t kept) {
    int32_t hue, lightness, saturation;
    engine::ConvertRgbToHls(static_cast<uint8_t>(255 - out[0]), static_cast<uint8_t>(255 - out[1]),
                            static_cast<uint8_t>(255 - out[2]), &hue, &lightness, &saturation);
    uint8_t red, green, blue;
    engine::ConvertHlsToRgb(hue, lightness, std::min(saturation + kept, 100), &red, &green, &blue);
    out[0] = static_cast<uint8_t>(255 - red);
    out[1] = static_cast<uint8_t>(255 - green);
    out[2] = static_cast<uint8_t>(255 - blue);
}

enum class Conversion : uint8_t { Plates, Preview };

// One pixel, already averaged and gamma-mapped, to its inks.
Inks PixelInks(const uint8_t* bgr, const SeparationSetup* setup, Conversion kind) {
    int32_t red = bgr[2], green = bgr[1], blue = bgr[0];
    if (kind == Conversion::Plates)
        MapToToneRange(&red, &green, &blue, setup->minimumShadow, setup->maximumHighlight);
    Inks inks{255 - red, 255 - green, 255 - blue, 0};
    if (kind == Conversion::Plates) ApplyGreyBalance(&inks, setup);
    GenerateBlackByMode(&inks, setup);
    if (kind == Conversion::Plates) ApplyDotGain(&inks, setup);
    ApplyInkLimits(&inks, setup);
    return inks;
}

void StoreInks(const Inks& inks, uint8_t* out) {
    out[0] = static_cast<uint8_t>(inks.c);
    out[1] = static_cast<uint8_t>(inks.m);
    out[2] = static_cast<uint8_t>(inks.y);
    out[3] = static_cast<uint8_t>(inks.k);
}

void ConvertPixels(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                   const MonitorGamma& gamma, Conversion kind) {
    if (count <= 0) return;
    // The saturation each pixel keeps for the boost; no boost when the buffer cannot be had.
    std::unique_ptr<uint8_t, decltype(&std::free)> kept(static_cast<uint8_t*>(std::malloc(count)),
                                                        &std::free);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* pixel = rgb + 3 * i;
        if (kept) kept.get()[i] = static_cast<uint8_t>(SaturationOf(pixel) * setup->colorBoost / 100);
        AverageXyzConversions(pixel);
        if (gamma.active) ApplyMonitorGamma(pixel, gamma);
        uint8_t* out = cmyk + 4 * i;
        StoreInks(PixelInks(pixel, setup, kind), out);
        if (kept) BoostSaturation(out, kept.get()[i]);
    }
}

// The darkness of inks by the weights 222, 707 and 71 (per thousand).
int32_t WeightedDarkness(int32_t c, int32_t m, int32_t y) {
    return (222 * c + 707 * m + 71 * y) / 1000;
}

// ---- Threaded rows -------------------------------------------------------------------------------

struct RowJob {
    uint8_t* rgb;
    uint8_t* cmyk;
    const SeparationSetup* setup;
    const MonitorGamma* gamma;
};

void ConvertSlice(void* argument, int32_t first, int32_t pixels) {
    const auto* job = static_cast<const RowJob*>(argument);
    ConvertPixels(job->rgb + 3 * static_cast<size_t>(first), job->cmyk + 4 * static_cast<size_t>(first),
                  pixels, job->setup, *job->gamma, Conversion::Plates);
}

int32_t ProcessorSetting() {
    return std::atomic_ref<uint8_t>(shell::gOperationParameterBlock.settings.numberOfProcessors)
        .load(std::memory_order_relaxed);
}

}  // namespace

// ---- Conversions ---------------------------------------------------------------------------------

void ConvertRowToCmyk(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                      const canvas::CanvasRecord* canvas) {
    const int32_t workers = ChooseCmykWorkerCount(count, ProcessorSetting());
    MonitorGamma gamma;
    PrepareMonitorGamma(canvas, &gamma);
    RowJob job{rgb, cmyk, setup, &gamma};
    if (workers == 1) {
        ConvertSlice(&job, 0, count);
        return;
    }
    RunCmykSlices(count, workers, ConvertSlice, &job);
}

void ConvertPixelsToCmyk(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                         const canvas::CanvasRecord* canvas) {
    MonitorGamma gamma;
    PrepareMonitorGamma(canvas, &gamma);
    ConvertPixels(rgb, cmyk, count, setup, gamma, Conversion::Plates);
}

void ConvertPreviewPixelsToCmyk(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                                const canvas::CanvasRecord* canvas) {
    MonitorGamma gamma;
    PrepareMonitorGamma(canvas, &gamma);
    ConvertPixels(rgb, cmyk, count, setup, gamma, Conversion::Preview);
}

int32_t ChooseCmykWorkerCount(int32_t count, int32_t processors) {
    int32_t n = std::clamp(processors, 1, kMostCmykWorkers);
    while (count / n < kFewestPixelsPerWorker && n > 1) --n;
    return n;
}

void CmykWorkerSlice(int32_t count, int32_t workers, int32_t worker, int32_t* first, int32_t* pixels) {
    const int32_t size = count / workers;
    *first = worker * size;
    *pixels = worker == workers - 1 ? count - size * worker : size;
}

// ---- Small operations ----------------------------------------------------------------------------

void FoldBlackIntoInks(uint8_t* cmyk, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* pixel = cmyk + 4 * i;
        const auto room = static_cast<float>(kFoldBase - pixel[3] / 255.0);
        for (int ink = 0; ink < 3; ++ink) {
            const float c = std::min(static_cast<float>(pixel[ink] / 255.0 * room), 1.0f);
            pixel[ink] = static_cast<uint8_t>(static_cast<int32_t>(255.0 * c));
        }
    }
}

void MapToToneRange(int32_t* red, int32_t* green, int32_t* blue, uint8_t low, uint8_t high) {
    const auto scale = static_cast<float>((high - low) / 255.0);
    for (int32_t* v : {red, green, blue}) *v = static_cast<int32_t>(*v * static_cast<double>(scale) + low);
}

void PlateDensityColor(uint32_t* color, int32_t density, int32_t kind) {
    const uint32_t light = static_cast<uint32_t>(255 - density) & 0xFF;
    const uint32_t dark = static_cast<uint32_t>(density) & 0xFF;
    switch (kind) {
        case kPlateCyan:
            *color = light << 16 | 0xFFFFu;
            break;
        case kPlateMagenta:
            *color = 0xFF00FFu | light << 8;
            break;
        case kPlateYellow:
            *color = 0xFFFF00u | light;
            break;
        case kPlateBlack:
            *color = light << 16 | light << 8 | light;
            break;
        case kPlateGrey:
            *color = dark << 16 | dark << 8 | dark;
            break;
        default:
            break;
    }
}

// ---- Steps of a pixel ----------------------------------------------------------------------------

void ApplyGreyBalance(Inks* inks, const SeparationSetup* setup) {
    auto balance = [](int32_t v, const uint8_t* table) {
        const auto f = static_cast<float>((Entry(table, v) - 50) / 100.0);
        return Clamp255(static_cast<int32_t>(v + 255.0 * f));
    };
    inks->c = balance(inks->c, setup->greyBalanceTableC);
    inks->m = balance(inks->m, setup->greyBalanceTableM);
    inks->y = balance(inks->y, setup->greyBalanceTableY);
}

void ApplyUcr(Inks* inks, const SeparationSetup* setup) {
    const int32_t darkness = WeightedDarkness(inks->c, inks->m, inks->y);
    if (darkness <= 127) {
        inks->k = 0;
        return;
    }
    const int32_t percent = Entry(setup->blackRampTable, darkness) *
                            (darkness + Entry(setup->ucrToleranceTable, darkness) - 128) / 127;
    GenerateBlack(inks, std::min(percent, 100));
}

void ApplyGcr(Inks* inks, const SeparationSetup* setup) {
    const int32_t darkness = 255 - WeightedDarkness(255 - inks->c, 255 - inks->m, 255 - inks->y);
    GenerateBlack(inks, Entry(setup->blackRampTable, darkness));
    UnderColorAddition(inks, darkness, setup);
}

void GenerateBlack(Inks* inks, int32_t percent) {
    inks->k = percent * std::min({inks->c, inks->m, inks->y}) / 100;
    const float k = static_cast<float>(inks->k) / 255.0f;
    for (int32_t* v : {&inks->c, &inks->m, &inks->y}) {
        const float f = static_cast<float>(*v) / 255.0f;
        const float g =
            std::clamp(static_cast<float>((static_cast<double>(f) - k) / (kBlackDivisor - k)), 0.0f, 1.0f);
        *v = static_cast<int32_t>(static_cast<double>(g) * 255.0);
    }
}

void UnderColorAddition(Inks* inks, int32_t darkness, const SeparationSetup* setup) {
    const auto percent = static_cast<int32_t>(darkness / static_cast<double>(kUcaPercent));
    if (percent < setup->ucaThreshold || percent > setup->ucaCeiling) return;
    auto add = [](int32_t v, uint8_t amount) {
        return std::min(static_cast<int32_t>(v + amount * static_cast<double>(kUcaPercent)), 255);
    };
    inks->c = add(inks->c, setup->ucaCyanAmount);
    inks->m = add(inks->m, setup->ucaMagentaAmount);
    inks->y = add(inks->y, setup->ucaYellowAmount);
}

void ApplyDotGain(Inks* inks, const SeparationSetup* setup) {
    auto gain = [](int32_t v, const uint8_t* table) {
        return Clamp255(v - (Entry(table, v) - 50) * v / 100);
    };
    inks->c = gain(inks->c, setup->dotGainTableC);
    inks->m = gain(inks->m, setup->dotGainTableM);
    inks->y = gain(inks->y, setup->dotGainTableY);
    inks->k = gain(inks->k, setup->dotGainTableK);
}

void ApplyInkLimits(Inks* inks, const SeparationSetup* setup) {
    inks->k = std::max(static_cast<int32_t>(inks->k - (100 - setup->blackInkLimit) * kBlackPercent), 0);
    const auto share = static_cast<float>((setup->totalInkLimit - setup->blackInkLimit) / 100.0);
    const auto limit = static_cast<int32_t>(255.0 * share);
    const int32_t sum = inks->c + inks->m + inks->y;
    if (sum <= limit) return;
    const int32_t excess = sum - limit;
    for (int32_t* v : {&inks->c, &inks->m, &inks->y}) {
        const auto ratio = static_cast<float>(static_cast<double>(*v) / sum);
        *v -= static_cast<int32_t>(excess * static_cast<double>(ratio));
    }
}

}  // namespace output
