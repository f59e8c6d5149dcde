// The effect pipeline on a 6000 x 4000 photograph through the operation bands on all cores, one
// armed effect at a time: a curve-table tone stage, the HLS hue shift, a 3 x 3 and a 5 x 5 kernel.
// Megapixels a second beside memcpy of the image, and in the same run the nearest peer commands
// on the same image: `gm convert` (-gamma, -modulate, -convolve) and `vips` (gamma, conv), each
// peer's time without its reading and writing of the file (see GmSeconds and bench::TimeVips).
// A hash of every result is printed, so that a faster way there can be checked against it.
//   bench_effects [PHOTO]   (default: coffee-6000x4000.jpg from scripts/photo)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "engine/effect_pipeline.h"
#include "engine/row_access.h"
#include "shell/parameter_block.h"
#include "tests/canvas/band_fixture.h"
#include "tests/support/run_command.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;
constexpr double kMegapixels = kWidth * static_cast<double>(kHeight) / 1e6;
constexpr int kRepeats = 7;

// Where the band rows write their results: the image's size, 3 bytes a pixel, bottom row first.
std::vector<uint8_t> gResult;

void PipelineRow(shell::OperationParameterBlock* block, canvas::CanvasRecord*, const canvas::ChangeArea& area,
                 int32_t row, uint8_t, uint8_t) {
    const int32_t count = area.right - area.left + 1;
    uint8_t* out = gResult.data() + 3 * (static_cast<size_t>(row) * kWidth + area.left);
    engine::ApplyEffectPipelineToRow(block->engineContext, area.left, row, count, out);
}

// FNV-1a over the result.
uint64_t Hash(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The photograph into the canvas, its bottom row as row 0, blue, green, red.
void StorePhoto(const std::vector<uint8_t>& rgb) {
    engine::EngineContext* context = shell::gOperationParameterBlock.engineContext;
    std::vector<uint8_t> row(3 * static_cast<size_t>(kWidth));
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* source = &rgb[3 * static_cast<size_t>(kHeight - 1 - y) * kWidth];
        for (int32_t x = 0; x < kWidth; ++x) {
            row[3 * x] = source[3 * x + 2];
            row[3 * x + 1] = source[3 * x + 1];
            row[3 * x + 2] = source[3 * x];
        }
        engine::WritePixels(context, 0, y, kWidth, row.data());
    }
}

// The effects' blocks as the built-in defaults leave them: nothing armed, no merge mixing.
void DisarmAll(engine::EngineContext* context) {
    context->effects = engine::EffectSettings{};
    context->effects.merge.mergeOpacity = 100;
    for (engine::MapSlot& slot : context->mapSlots) slot = engine::MapSlot{};
}

const engine::ToneZoneSwitches kAllZones{1, 1, 1};

void ArmCurve(engine::EngineContext* c) {
    // A gamma-like lift of the mid-tones on the RGB curve, in a 256 x 256 editor.
    engine::ControlCurve& curve = c->mapSlots[0].curve;
    const int32_t ys[9] = {0, 60, 100, 135, 165, 192, 215, 236, 255};
    for (int i = 0; i < 9; ++i) curve.points[i] = {i == 8 ? 255 : 32 * i, ys[i]};
    c->mapAreaWidth = 255;
    c->mapAreaHeight = 255;
    c->effects.colorMapsActive = 1;
}
void ArmHueShift(engine::EngineContext* c) {
    c->effects.hueSaturation = {1, 60, 0, 0, 359};
}
void ArmGaussian3x3(engine::EngineContext* c) {
    c->effects.smoothing = {1, 4, kAllZones, 100, 0, 0};
}
// The integer kernels of the two kernel stages, in row order: the 3 x 3 Gaussian (1 2 1) x (1 2 1),
// the 5 x 5 binomial (1 4 6 4 1) x (1 4 6 4 1).
std::vector<int32_t> KernelWeights(int size) {
    static constexpr int32_t kGaussian[3] = {1, 2, 1};
    static constexpr int32_t kBinomial[5] = {1, 4, 6, 4, 1};
    const int32_t* line = size == 5 ? kBinomial : kGaussian;
    std::vector<int32_t> weights;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) weights.push_back(line[j] * line[i]);
    }
    return weights;
}

void ArmBinomial5x5(engine::EngineContext* c) {
    engine::CustomFilterSettings& f = c->effects.customFilter;
    f = engine::CustomFilterSettings{1, kAllZones, 100, 0, {}};
    const std::vector<int32_t> weights = KernelWeights(5);
    std::copy(weights.begin(), weights.end(), f.customKernel.weights);
}

// gm's -convolve argument.
std::string GmKernel(int size) {
    std::string text;
    for (int32_t w : KernelWeights(size)) text += (text.empty() ? "" : ",") + std::to_string(w);
    return text;
}

// A vips matrix file of the same kernel, scaled by the sum of its weights.
std::string WriteVipsMatrix(const std::filesystem::path& folder, int size) {
    const std::string path = (folder / ("kernel" + std::to_string(size) + ".mat")).string();
    const std::vector<int32_t> weights = KernelWeights(size);
    int32_t sum = 0;
    for (int32_t w : weights) sum += w;
    std::ofstream file(path);
    file << size << " " << size << " " << sum << " 0\n";
    for (size_t i = 0; i < weights.size(); ++i) file << weights[i] << ((i + 1) % size == 0 ? "\n" : " ");
    return path;
}

// gm's time for one application of the options: a run applying them kExtraRuns more times than
// another, which leaves reading and writing the file out.
constexpr int kExtraRuns = 4;
double GmSeconds(const std::string& in, const std::string& options, const std::string& out) {
    std::string many;
    for (int i = 0; i <= kExtraRuns; ++i) many += " " + options;
    const double once = bench::CommandSeconds(kRepeats, "gm convert " + in + " " + options + " ppm:" + out);
    return (bench::CommandSeconds(kRepeats, "gm convert " + in + many + " ppm:" + out) - once) / kExtraRuns;
}

struct Stage {
    const char* name;
    void (*arm)(engine::EngineContext*);
    std::string gm;    // gm convert options, or empty
    std::string vips;  // the vips operation, then its arguments after in and out; or empty
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = bench::ScratchFolder("tn_bench_effects");
    const std::string ppm = bench::PreparePhotographPpm(argc, argv, folder, kWidth, kHeight);
    if (ppm.empty()) {
        std::filesystem::remove_all(folder);
        return 0;
    }
    const std::string v = (folder / "photo.v").string();
    testsupport::RunCommand("vips copy " + ppm + " " + v, nullptr);
    std::vector<uint8_t> rgb;
    if (!bench::ReadPpm(ppm, kWidth, kHeight, &rgb)) {
        std::printf("cannot read %s\n", ppm.c_str());
        return 1;
    }

    band_test::BandCanvas image(band_test::BandImageShape{kWidth, kHeight, 0, 1});
    if (!image.ready()) {
        std::printf("the canvas could not be made\n");
        return 1;
    }
    StorePhoto(rgb);
    gResult.assign(rgb.size(), 0);
    const auto processors = static_cast<uint8_t>(std::thread::hardware_concurrency());

    std::vector<uint8_t> copy(rgb.size());
    const double memcpySeconds =
        bench::BestSeconds(kRepeats, [&] { std::memcpy(copy.data(), rgb.data(), rgb.size()); });
    std::printf("%d x %d photograph, %u processor bands, best of %d runs\n", kWidth, kHeight, processors,
                kRepeats);
    std::printf("memcpy of the image: %7.1f ms %8.0f MP/s\n", 1000 * memcpySeconds,
                kMegapixels / memcpySeconds);

    const Stage stages[] = {
        {"curve table (tone)", ArmCurve, "-gamma 1.6", "gamma --exponent 1.6"},
        {"HLS hue shift", ArmHueShift, "-modulate 100,100,133", ""},
        {"3 x 3 Gaussian", ArmGaussian3x3, "-convolve " + GmKernel(3),
         "conv " + WriteVipsMatrix(folder, 3) + " --precision integer"},
        {"5 x 5 binomial", ArmBinomial5x5, "-convolve " + GmKernel(5),
         "conv " + WriteVipsMatrix(folder, 5) + " --precision integer"},
    };
    engine::EngineContext* main = shell::gOperationParameterBlock.engineContext;
    for (const Stage& stage : stages) {
        DisarmAll(main);
        stage.arm(main);
        int failed = 0;
        const double ours = bench::BestSeconds(kRepeats, [&] {
            failed |= image.Snapshot(processors);
            failed |= image.Run(image.WholeImage(), PipelineRow);
        });
        std::printf("%-20s engine %7.1f ms %7.1f MP/s (%.3f of memcpy)  hash %016llx%s\n", stage.name,
                    1000 * ours, kMegapixels / ours, memcpySeconds / ours,
                    static_cast<unsigned long long>(Hash(gResult)), failed != 0 ? "  FAILED" : "");
        if (!stage.gm.empty()) {
            const double gm = GmSeconds(ppm, stage.gm, (folder / "out.ppm").string());
            std::printf("%-20s gm     %7.1f ms %7.1f MP/s   gm / engine %.2f\n", "", 1000 * gm,
                        kMegapixels / gm, gm / ours);
        }
        if (!stage.vips.empty()) {
            const double vips =
                bench::TimeVips(kRepeats, v, stage.vips, (folder / "out.v").string()).Operation();
            if (vips > 0) {
                std::printf("%-20s vips   %7.1f ms %7.1f MP/s   engine / vips %.2f\n", "", 1000 * vips,
                            kMegapixels / vips, ours / vips);
            } else {
                std::printf("%-20s vips   no time beyond its plain copy's (the operation streams with it)\n",
                            "");
            }
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
