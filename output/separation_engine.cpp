#include "output/separation_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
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

// The darkness of inks by the weights 222, 707 and 71 (per thousand).
int32_t WeightedDarkness(int32_t c, int32_t m, int32_t y) {
    return (222 * c + 707 * m + 71 * y) / 1000;
}

// UCR's black percent at a darkness above 127.
int32_t UcrPercent(int32_t darkness, const SeparationSetup* setup) {
    const int32_t percent = Entry(setup->blackRampTable, darkness) *
                            (darkness + Entry(setup->ucrToleranceTable, darkness) - 128) / 127;
    return std::min(percent, 100);
}

// GCR's darkness: of the complement colour.
int32_t GcrDarkness(const Inks& inks) {
    return 255 - WeightedDarkness(255 - inks.c, 255 - inks.m, 255 - inks.y);
}

// UCR and GCR, with generate(inks, percent) making the black: the shared steps of the per-pixel
// functions and of the tables of a call.
template <typename Generate>
void UcrBlack(Inks* inks, const SeparationSetup* setup, Generate generate) {
    const int32_t darkness = WeightedDarkness(inks->c, inks->m, inks->y);
    if (darkness <= 127) {
        inks->k = 0;
        return;
    }
    generate(inks, UcrPercent(darkness, setup));
}

template <typename Generate>
void GcrBlack(Inks* inks, const SeparationSetup* setup, Generate generate) {
    const int32_t darkness = GcrDarkness(*inks);
    generate(inks, Entry(setup->blackRampTable, darkness));
    UnderColorAddition(inks, darkness, setup);
}

// The total limit: C + M + Y lowered to (total - black) percent of 255, each ink by its share.
void LimitTotalInk(Inks* inks, const SeparationSetup* setup) {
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

enum class Conversion : uint8_t { Plates, Preview };

// The steps of one ink value, shared by the step functions and the tables of a call.
int32_t TonedChannel(int32_t v, float scale, uint8_t low) {
    return static_cast<int32_t>(v * static_cast<double>(scale) + low);
}
float ToneScale(uint8_t low, uint8_t high) {
    return static_cast<float>((high - low) / 255.0);
}
int32_t BalancedInk(int32_t v, const uint8_t* table) {
    const auto f = static_cast<float>((Entry(table, v) - 50) / 100.0);
    return Clamp255(static_cast<int32_t>(v + 255.0 * f));
}
int32_t GainedInk(int32_t v, const uint8_t* table) {
    return Clamp255(v - (Entry(table, v) - 50) * v / 100);
}
int32_t LimitedBlack(int32_t k, int32_t blackInkLimit) {
    return std::max(static_cast<int32_t>(k - (100 - blackInkLimit) * kBlackPercent), 0);
}
// An ink with black k taken out of it.
int32_t FreedInk(int32_t v, float k) {
    const float f = static_cast<float>(v) / 255.0f;
    const float g =
        std::clamp(static_cast<float>((static_cast<double>(f) - k) / (kBlackDivisor - k)), 0.0f, 1.0f);
    return static_cast<int32_t>(static_cast<double>(g) * 255.0);
}
float BlackFraction(int32_t k) {
    return static_cast<float>(k) / 255.0f;
}

// FreedInk of every ink and black byte: row k, column v. Built once; it depends on nothing else.
const uint8_t* FreedInkTable() {
    static const std::unique_ptr<uint8_t[]> table = [] {
        std::unique_ptr<uint8_t[]> t(new uint8_t[256 * 256]);
        for (int32_t k = 0; k < 256; ++k)
            for (int32_t v = 0; v < 256; ++v)
                t[k * 256 + v] = static_cast<uint8_t>(FreedInk(v, BlackFraction(k)));
        return t;
    }();
    return table.get();
}

// The per-value steps of a set-up as tables, built once for a row and shared by its workers.
struct SetupTables {
    const SeparationSetup* setup;
    uint8_t tone[256];
    uint8_t balance[3][256];
    uint8_t gain[4][256];
    uint8_t blackLimit[256];
    const uint8_t* freedInk;
};

void BuildSetupTables(const SeparationSetup* setup, SetupTables* t) {
    t->setup = setup;
    const float scale = ToneScale(setup->minimumShadow, setup->maximumHighlight);
    const uint8_t* balance[3] = {setup->greyBalanceTableC, setup->greyBalanceTableM,
                                 setup->greyBalanceTableY};
    const uint8_t* gain[4] = {setup->dotGainTableC, setup->dotGainTableM, setup->dotGainTableY,
                              setup->dotGainTableK};
    for (int32_t v = 0; v < 256; ++v) {
        t->tone[v] = static_cast<uint8_t>(Clamp255(TonedChannel(v, scale, setup->minimumShadow)));
        for (int ink = 0; ink < 3; ++ink)
            t->balance[ink][v] = static_cast<uint8_t>(BalancedInk(v, balance[ink]));
        for (int ink = 0; ink < 4; ++ink) t->gain[ink][v] = static_cast<uint8_t>(GainedInk(v, gain[ink]));
        t->blackLimit[v] = static_cast<uint8_t>(LimitedBlack(v, setup->blackInkLimit));
    }
    t->freedInk = FreedInkTable();
}

// GenerateBlack through the table where black and the inks are bytes.
void GenerateBlackWith(Inks* inks, int32_t percent, const SetupTables& t) {
    const int32_t k = percent * std::min({inks->c, inks->m, inks->y}) / 100;
    if (k < 0 || k > 255) return GenerateBlack(inks, percent);
    const uint8_t* row = t.freedInk + k * 256;
    inks->k = k;
    inks->c = row[inks->c];
    inks->m = row[inks->m];
    inks->y = row[inks->y];
}

void BlackByModeWith(Inks* inks, const SetupTables& t) {
    const SeparationSetup* setup = t.setup;
    const auto generate = [&t](Inks* i, int32_t percent) { GenerateBlackWith(i, percent, t); };
    if (setup->blackGeneration == kBlackUcr)
        UcrBlack(inks, setup, generate);
    else if (setup->blackGeneration == kBlackGcr)
        GcrBlack(inks, setup, generate);
    else
        inks->k = 0;
}

// One pixel, already averaged and gamma-mapped, to its inks.
Inks PixelInks(const uint8_t* bgr, const SetupTables& t, Conversion kind) {
    const SeparationSetup* setup = t.setup;
    const bool plates = kind == Conversion::Plates;
    Inks inks{255 - (plates ? t.tone[bgr[2]] : bgr[2]), 255 - (plates ? t.tone[bgr[1]] : bgr[1]),
              255 - (plates ? t.tone[bgr[0]] : bgr[0]), 0};
    if (plates) {
        inks.c = t.balance[0][inks.c];
        inks.m = t.balance[1][inks.m];
        inks.y = t.balance[2][inks.y];
    }
    BlackByModeWith(&inks, t);
    if (plates) {
        inks.c = t.gain[0][inks.c];
        inks.m = t.gain[1][inks.m];
        inks.y = t.gain[2][inks.y];
        inks.k = inks.k <= 255 ? t.gain[3][inks.k] : GainedInk(inks.k, setup->dotGainTableK);
    }
    inks.k = inks.k <= 255 ? t.blackLimit[inks.k] : LimitedBlack(inks.k, setup->blackInkLimit);
    LimitTotalInk(&inks, setup);
    return inks;
}

void StoreInks(const Inks& inks, uint8_t* out) {
    out[0] = static_cast<uint8_t>(inks.c);
    out[1] = static_cast<uint8_t>(inks.m);
    out[2] = static_cast<uint8_t>(inks.y);
    out[3] = static_cast<uint8_t>(inks.k);
}

// What a call prepares once, for itself or for all its workers: the monitor gamma and the set-up's
// tables, over a copy of the set-up.
struct CallTables {
    SeparationSetup setup;
    bool hasCanvas;
    double gammas[3];
    MonitorGamma gamma;
    SetupTables steps;
};

bool SameInputs(const CallTables& t, const SeparationSetup* setup, const canvas::CanvasRecord* canvas) {
    if (t.hasCanvas != (canvas != nullptr) || std::memcmp(&t.setup, setup, sizeof *setup) != 0) return false;
    return canvas == nullptr || (t.gammas[0] == canvas->gammaRed && t.gammas[1] == canvas->gammaGreen &&
                                 t.gammas[2] == canvas->gammaBlue);
}

// The tables of the last set-up and gammas this thread converted with, rebuilt when they changed:
// the rows of one save or preview share them.
const CallTables& TablesFor(const SeparationSetup* setup, const canvas::CanvasRecord* canvas) {
    thread_local std::unique_ptr<CallTables> last;
    if (last != nullptr && SameInputs(*last, setup, canvas)) return *last;
    if (last == nullptr) last = std::make_unique<CallTables>();
    CallTables& t = *last;
    t.setup = *setup;
    t.hasCanvas = canvas != nullptr;
    if (canvas != nullptr) {
        t.gammas[0] = canvas->gammaRed;
        t.gammas[1] = canvas->gammaGreen;
        t.gammas[2] = canvas->gammaBlue;
    }
    PrepareMonitorGamma(canvas, &t.gamma);
    BuildSetupTables(&t.setup, &t.steps);
    return t;
}

void ConvertPixels(uint8_t* rgb, uint8_t* cmyk, int32_t count, const CallTables& call, Conversion kind) {
    const SetupTables& tables = call.steps;
    const MonitorGamma& gamma = call.gamma;
    const int32_t boost = tables.setup->colorBoost;
    uint8_t previous[3] = {};
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* pixel = rgb + 3 * i;
        uint8_t* out = cmyk + 4 * i;
        // A pixel like the one before it converts like it (photographs repeat their neighbours).
        if (i > 0 && pixel[0] == previous[0] && pixel[1] == previous[1] && pixel[2] == previous[2]) {
            std::memcpy(pixel, pixel - 3, 3);
            std::memcpy(out, out - 4, 4);
            continue;
        }
        std::memcpy(previous, pixel, 3);
        // The saturation the pixel keeps for the boost.
        const auto kept = static_cast<uint8_t>(SaturationOf(pixel) * boost / 100);
        AverageXyzConversions(pixel);
        if (gamma.active) ApplyMonitorGamma(pixel, gamma);
        StoreInks(PixelInks(pixel, tables, kind), out);
        BoostSaturation(out, kept);
    }
}

// ---- Threaded rows -------------------------------------------------------------------------------

struct RowJob {
    uint8_t* rgb;
    uint8_t* cmyk;
    const CallTables* call;
};

void ConvertSlice(void* argument, int32_t first, int32_t pixels) {
    const auto* job = static_cast<const RowJob*>(argument);
    ConvertPixels(job->rgb + 3 * static_cast<size_t>(first), job->cmyk + 4 * static_cast<size_t>(first),
                  pixels, *job->call, Conversion::Plates);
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
    RowJob job{rgb, cmyk, &TablesFor(setup, canvas)};
    if (workers == 1) {
        ConvertSlice(&job, 0, count);
        return;
    }
    RunCmykSlices(count, workers, ConvertSlice, &job);
}

void ConvertPixelsToCmyk(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                         const canvas::CanvasRecord* canvas) {
    ConvertPixels(rgb, cmyk, count, TablesFor(setup, canvas), Conversion::Plates);
}

void ConvertPreviewPixelsToCmyk(uint8_t* rgb, uint8_t* cmyk, int32_t count, const SeparationSetup* setup,
                                const canvas::CanvasRecord* canvas) {
    ConvertPixels(rgb, cmyk, count, TablesFor(setup, canvas), Conversion::Preview);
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
    const float scale = ToneScale(low, high);
    for (int32_t* v : {red, green, blue}) *v = TonedChannel(*v, scale, low);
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
    inks->c = BalancedInk(inks->c, setup->greyBalanceTableC);
    inks->m = BalancedInk(inks->m, setup->greyBalanceTableM);
    inks->y = BalancedInk(inks->y, setup->greyBalanceTableY);
}

void ApplyUcr(Inks* inks, const SeparationSetup* setup) {
    UcrBlack(inks, setup, GenerateBlack);
}

void ApplyGcr(Inks* inks, const SeparationSetup* setup) {
    GcrBlack(inks, setup, GenerateBlack);
}

void GenerateBlack(Inks* inks, int32_t percent) {
    inks->k = percent * std::min({inks->c, inks->m, inks->y}) / 100;
    const float k = BlackFraction(inks->k);
    for (int32_t* v : {&inks->c, &inks->m, &inks->y}) *v = FreedInk(*v, k);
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
    inks->c = GainedInk(inks->c, setup->dotGainTableC);
    inks->m = GainedInk(inks->m, setup->dotGainTableM);
    inks->y = GainedInk(inks->y, setup->dotGainTableY);
    inks->k = GainedInk(inks->k, setup->dotGainTableK);
}

void ApplyInkLimits(Inks* inks, const SeparationSetup* setup) {
    inks->k = LimitedBlack(inks->k, setup->blackInkLimit);
    LimitTotalInk(inks, setup);
}

}  // namespace output
