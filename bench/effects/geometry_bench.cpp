// Arbitrary rotate and resize of a 6000 x 4000 photograph by the engine, beside `gm convert
// -rotate 15`, `vips rotate 15`, `gm convert -resize` and `vips resize` on the same image in the
// same run. Each tool's time is that of the operation alone: a run that reads the image and
// writes nothing (gm to null:, vips to a .v file in memory) less the same run without it.
// The engine's resize is its bicubic setting (bilinear across, then rows blended linearly);
// gm is timed with -filter Triangle and vips with --kernel linear, both the same bilinear family,
// and also with their default filters (Lanczos for reduction, Mitchell / Lanczos3 otherwise).
// The engine runs with its processor setting at the machine's core count, as gm and vips use them all.
//   bench_geometry [PHOTO]   (default: coffee-6000x4000.jpg from scripts/photo)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "engine/geometric_transforms.h"
#include "engine/line_bands.h"
#include "engine/memory.h"
#include "tests/support/run_command.h"

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int kRepeats = 3;

// The photograph packed as the engine's work copies are: row 0 the picture's bottom row, bytes
// blue, green, red.
bool ReadPacked(const std::string& path, std::vector<uint8_t>* packed) {
    std::vector<uint8_t> rgb;
    if (!bench::ReadPpm(path, kWidth, kHeight, &rgb)) return false;
    packed->resize(rgb.size());
    bench::StoreBottomUpBgr(rgb, kWidth, kHeight, packed->data(), 3 * static_cast<size_t>(kWidth));
    return true;
}

// A fresh work copy for each run, as the dispatcher makes one.
class WorkCopy {
  public:
    explicit WorkCopy(const std::vector<uint8_t>& pixels)
        : image_{static_cast<uint8_t*>(engine::AllocateMemory(pixels.size())), kWidth, kHeight} {
        std::memcpy(image_.pixels, pixels.data(), pixels.size());
    }
    ~WorkCopy() { engine::FreeMemory(&image_.pixels); }
    WorkCopy(const WorkCopy&) = delete;
    WorkCopy& operator=(const WorkCopy&) = delete;
    engine::PackedImage* get() { return &image_; }

  private:
    engine::PackedImage image_;
};

// The engine's time for the work on a fresh copy, the copy itself not counted.
template <typename Work>
double EngineMilliseconds(const std::vector<uint8_t>& pixels, Work work) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        WorkCopy copy(pixels);
        best = std::min(best, bench::BestSeconds(1, [&] { work(copy.get()); }) * 1000);
    }
    return best;
}

double CommandMilliseconds(const std::string& command) {
    return 1000 * bench::BestSeconds(kRepeats, [&] { testsupport::RunCommand(command + " 2>&1", nullptr); });
}

struct ToolTimes {
    double gm, vips;
};

// A tool whose run with the operation is no slower than its plain read has no figure of its own.
std::string ToolFigure(const char* name, double ms, double engineMs) {
    char text[96];
    if (ms <= 0)
        std::snprintf(text, sizeof text, "%s within the read's noise", name);
    else
        std::snprintf(text, sizeof text, "%s %8.1f ms (%s / engine %5.2f)", name, ms, name, ms / engineMs);
    return text;
}

void Report(const char* what, double engineMs, const ToolTimes& tools, const char* filters) {
    std::printf("%-34s engine %8.1f ms   %-36s %-38s %s\n", what, engineMs,
                ToolFigure("gm", tools.gm, engineMs).c_str(),
                ToolFigure("vips", tools.vips, engineMs).c_str(), filters);
}

class Tools {
  public:
    Tools(const std::string& ppm, const std::filesystem::path& folder)
        : ppm_(ppm), vipsIn_((folder / "in.v").string()), vipsOut_((folder / "out.v").string()) {
        testsupport::RunCommand("vips copy " + ppm_ + " " + vipsIn_, nullptr);
        gmBase_ = CommandMilliseconds("gm convert " + ppm_ + " null:");
        vipsBase_ = CommandMilliseconds("vips copy " + vipsIn_ + " " + vipsOut_);
        std::printf("reading alone: gm %.1f ms, vips %.1f ms (taken off the times below)\n", gmBase_,
                    vipsBase_);
    }
    ToolTimes Time(const std::string& gmArguments, const std::string& vipsOperation,
                   const std::string& vipsArguments) {
        const double gm = CommandMilliseconds("gm convert " + ppm_ + " " + gmArguments + " null:") - gmBase_;
        const double vips = CommandMilliseconds("vips " + vipsOperation + " " + vipsIn_ + " " + vipsOut_ +
                                                " " + vipsArguments) -
                            vipsBase_;
        return {gm, vips};
    }

  private:
    std::string ppm_, vipsIn_, vipsOut_;
    double gmBase_ = 0, vipsBase_ = 0;
};

void CompareResize(const std::vector<uint8_t>& pixels, Tools& tools, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string scale = std::to_string(static_cast<double>(width) / kWidth);
    const double engineMs = EngineMilliseconds(pixels, [&](engine::PackedImage* image) {
        engine::ResizeImage(image, width, height, engine::kBicubic, nullptr);
    });
    const double nearestMs = EngineMilliseconds(pixels, [&](engine::PackedImage* image) {
        engine::ResizeImage(image, width, height, engine::kNearestNeighbour, nullptr);
    });
    const std::string what = "resize to " + size;
    Report(what.c_str(), engineMs,
           tools.Time("-filter Triangle -resize " + size + "!", "resize", scale + " --kernel linear"),
           "(gm Triangle, vips linear)");
    Report(what.c_str(), engineMs, tools.Time("-resize " + size + "!", "resize", scale),
           "(gm and vips default filters)");
    Report((what + ", nearest").c_str(), nearestMs,
           tools.Time("-filter Point -resize " + size + "!", "resize", scale + " --kernel nearest"),
           "(gm Point, vips nearest)");
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = bench::ScratchFolder("tn_bench_geometry");
    const std::string ppm = bench::PreparePhotographPpm(argc, argv, folder, kWidth, kHeight);
    if (ppm.empty()) {
        std::filesystem::remove_all(folder);
        return 0;
    }
    std::vector<uint8_t> pixels;
    if (!ReadPacked(ppm, &pixels)) {
        std::printf("cannot read %s\n", ppm.c_str());
        return 1;
    }
    engine::SetTransformThreadCount(static_cast<int32_t>(std::thread::hardware_concurrency()));
    std::printf("%d x %d photograph, best of %d runs, engine on %d threads\n", kWidth, kHeight, kRepeats,
                engine::TransformThreadCount());
    Tools tools(ppm, folder);
    const double rotateMs = EngineMilliseconds(
        pixels, [](engine::PackedImage* image) { engine::RotateByAngle(image, 15, nullptr); });
    Report("rotate 15 degrees", rotateMs, tools.Time("-rotate 15", "rotate", "15"),
           "(three shears: gm's own; vips bilinear)");
    CompareResize(pixels, tools, 3000, 2000);
    CompareResize(pixels, tools, 12000, 8000);
    std::filesystem::remove_all(folder);
    return 0;
}
