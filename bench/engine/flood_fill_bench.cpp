// The flood fill on 6000 x 4000 canvases, as the Fill tool does it (the region found run by run
// into a 1-bit shape mask, then red painted through the mask), beside `gm convert -draw "color
// X,Y floodfill"` on the same image in the same run, gm's time per fill without its reading and
// writing of the file (see FillWithGm).
//   bench_engine_flood_fill [PHOTO]   (default: coffee.png from scripts/photo, scaled up with gm)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/engine_context.h"
#include "engine/flood_fill.h"
#include "engine/image_list.h"
#include "engine/row_access.h"
#include "engine/row_codec.h"
#include "engine/row_pair_busy_list.h"
#include "tests/support/photo.h"
#include "tests/support/run_command.h"

namespace {

// Compares the engine's flood fill with gm's on a uniform picture and on a photograph at two
// tolerances. Compare reads a PPM, has FillWithTheEngine load it into a BenchCanvas, fill a bit
// mask and paint through it, then has FillWithGm run the same seed and tolerance from the command
// line. Both sides report a pixel count beside their times, so that a difference in the filled
// region shows up. The row codec mutex is created before the first canvas and closed after the
// last.
constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int kRepeats = 5;

template <typename Work>
double BestMilliseconds(Work work) {
    return 1000 * bench::BestSeconds(kRepeats, work);
}

// A plain canvas image whose row 0 is the picture's bottom row, as the program stores it.
class BenchCanvas {
  public:
    // The engine hands the pixel buffer back through params.pixelBuffer, so buffer_ stays null if
    // creation stops before that. Callers must check ok() before using the canvas.
    explicit BenchCanvas(const std::vector<uint8_t>& rgb) {
        engine::PixelFormatRequest request = engine::TrueColorPixelFormat();
        context_ = engine::CreateEngineContext(&request);
        engine::EngineImageParams params{};
        params.engineContext = context_;
        params.lossless = 1;
        params.slots = 4;
        params.width = kWidth;
        params.height = kHeight;
        // The stride is one pixel longer than the row, 18003 bytes for 18000 of pixels, so code
        // that walks the buffer has to step by bytesPerRow.
        params.bytesPerRow = 3 * (kWidth + 1);
        params.pixelBuffer = &buffer_;
        ok_ = context_ != nullptr && engine::CreateImageRecord(&params) == 0;
        if (ok_) Store(rgb);
    }
    // The image record goes first, while its context and buffer still exist; then the buffer,
    // which this class owns, and the context last.
    ~BenchCanvas() {
        if (ok_) engine::DestroyImageRecord(context_, buffer_);
        std::free(buffer_);
        if (context_ != nullptr) engine::DestroyEngineContext(context_, 0);
    }
    // A copy would free the same buffer and context a second time.
    BenchCanvas(const BenchCanvas&) = delete;
    BenchCanvas& operator=(const BenchCanvas&) = delete;

    bool ok() const { return ok_; }
    engine::EngineContext* context() const { return context_; }
    // Expects tightly packed RGB rows, top row first. Each is flipped and reordered to BGR: engine
    // row 0 comes from picture row 3999.
    void Store(const std::vector<uint8_t>& rgb) {
        std::vector<uint8_t> row(3 * kWidth);
        for (int32_t y = 0; y < kHeight; ++y) {
            const uint8_t* source = &rgb[static_cast<size_t>(kHeight - 1 - y) * 3 * kWidth];
            for (int32_t x = 0; x < kWidth; ++x) {
                row[3 * x] = source[3 * x + 2];
                row[3 * x + 1] = source[3 * x + 1];
                row[3 * x + 2] = source[3 * x];
            }
            engine::WritePixels(context_, 0, y, kWidth, row.data());
        }
    }

  private:
    engine::EngineContext* context_ = nullptr;
    uint8_t* buffer_ = nullptr;
    bool ok_ = false;
};

// Gives 751 bytes for 6000 pixels, one more than the 750 they fill, so bits 6000 to 6007 of a row
// stand for no pixel.
constexpr int32_t kMaskRowBytes = (kWidth + 8) / 8;

// The Fill tool's way: runs into a 1-bit shape mask, whole bytes inside a run.
class ShapeMaskFill : public engine::RgbToleranceFill {
  public:
    ShapeMaskFill(engine::EngineContext* context, const int32_t reference[3], const int32_t tolerance[3],
                  std::vector<uint8_t>* mask)
        : RgbToleranceFill(context, reference, tolerance), mask_(mask) {}
    // Both ends are inclusive and the lowest bit is the leftmost pixel. For a run from 10 to 20,
    // head is 0xFC in byte 1 and tail is 0x1F in byte 2. The bits are ORed in, so earlier runs in
    // the same byte survive.
    void OutputRun(int32_t left, int32_t right, int32_t y) override {
        pixels_ += right - left + 1;
        uint8_t* row = mask_->data() + static_cast<size_t>(y) * kMaskRowBytes;
        const int32_t firstByte = left / 8, lastByte = right / 8;
        const uint8_t head = static_cast<uint8_t>(0xFF << (left % 8));
        const uint8_t tail = static_cast<uint8_t>(0xFF >> (7 - right % 8));
        // With both ends in one byte only the overlap may be set: 10 to 13 gives 0xFC & 0x3F =
        // 0x3C, bits 2 to 5.
        if (firstByte == lastByte) {
            row[firstByte] |= head & tail;
            return;
        }
        row[firstByte] |= head;
        // The length is zero when the two end bytes are neighbours.
        std::memset(row + firstByte + 1, 0xFF, static_cast<size_t>(lastByte - firstByte - 1));
        row[lastByte] |= tail;
    }
    int64_t pixels() const { return pixels_; }

  private:
    std::vector<uint8_t>* mask_;
    int64_t pixels_ = 0;
};

// Red through every set bit of the mask.
void PaintThroughMask(engine::EngineContext* context, const std::vector<uint8_t>& mask) {
    const engine::EngineImage* image = context->currentImage;
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* bits = mask.data() + static_cast<size_t>(y) * kMaskRowBytes;
        uint8_t* row = image->pixels + static_cast<size_t>(y) * image->bytesPerRow;
        for (int32_t byte = 0; byte < kMaskRowBytes; ++byte) {
            if (bits[byte] == 0) continue;
            for (int bit = 0; bit < 8; ++bit) {
                const int32_t x = byte * 8 + bit;
                // The width test keeps the spare bits of the last mask byte from painting past the
                // row's pixels.
                if ((bits[byte] >> bit & 1) == 0 || x >= kWidth) continue;
                row[3 * x] = 0;
                row[3 * x + 1] = 0;
                row[3 * x + 2] = 255;
            }
        }
    }
}

// The times are -1 and the count 0 when the canvas could not be made.
struct OurRun {
    double fillMs, totalMs;
    int64_t pixels;
};

// Seed (x, y) in the picture's own axes, y from the top as gm has it.
OurRun FillWithTheEngine(const std::vector<uint8_t>& rgb, int32_t x, int32_t y, int32_t percent) {
    BenchCanvas canvas(rgb);
    if (!canvas.ok()) return {-1, -1, 0};
    // The engine counts rows from the bottom, so a seed at y = 3500 lies in row 499.
    const int32_t row = kHeight - 1 - y;
    uint8_t seed[3];
    engine::ReadImagePixels(canvas.context(), x, row, 1, seed);
    // The seed is read as BGR, while the reference is passed as red, green, blue.
    const int32_t reference[3] = {seed[2], seed[1], seed[0]};
    // The fraction is cut off: 10 percent is 25.5, used as 25.
    const int32_t tolerance = static_cast<int32_t>(percent / 100.0 * 255);
    const int32_t tolerances[3] = {tolerance, tolerance, tolerance};
    std::vector<uint8_t> mask(static_cast<size_t>(kMaskRowBytes) * kHeight);
    int64_t pixels = 0;
    auto fill = [&] {
        // Each repeat starts from an empty mask and a new client, so neither bits nor the pixel
        // count carry over. The clearing is part of the measured time.
        std::fill(mask.begin(), mask.end(), 0);
        ShapeMaskFill client(canvas.context(), reference, tolerances, &mask);
        engine::FillState state;
        engine::FloodFillRegion(&state, x, row, &client);
        pixels = client.pixels();
    };
    OurRun run{};
    run.fillMs = BestMilliseconds(fill);
    // Painting starts only after all the fill repeats, because red pixels at the seed would no
    // longer match the reference. It uses the mask of the last fill, and the total is the sum of
    // two separate best times.
    run.totalMs = run.fillMs + BestMilliseconds([&] { PaintThroughMask(canvas.context(), mask); });
    run.pixels = pixels;
    return run;
}

struct GmRun {
    double fillMs, oneFillRunMs, copyRunMs;
    int64_t pixels;
};

// Covers the whole process, its start-up and file access included, and sends its error output
// along with its standard output.
double TimeCommand(const std::string& command) {
    return BestMilliseconds([&] { testsupport::RunCommand(command + " 2>&1", nullptr); });
}

// gm's fills are timed as the difference between a run with kExtraFills more of them and a run
// with one, which leaves reading and writing the file out. The extra fills go over the region
// just filled, in turn lime and red, so each one floods the same pixels again.
constexpr int kExtraFills = 4;

// Even fills are red and odd ones lime, so the counts used here, 1 and 5, both end in red.
std::string GmFills(int32_t x, int32_t y, int32_t percent, int count) {
    std::string fills = " -fuzz " + std::to_string(percent) + "%";
    for (int i = 0; i < count; ++i) {
        fills += std::string(" -fill ") + (i % 2 == 0 ? "red" : "lime") + " -draw \"color " +
                 std::to_string(x) + "," + std::to_string(y) + " floodfill\"";
    }
    return fills;
}

// Counts pixels whose colour differs from the input, so one that was already red is not counted.
// Returns -1 when the output cannot be read.
int64_t ChangedPixels(const std::vector<uint8_t>& before, const std::string& afterPath) {
    std::vector<uint8_t> after;
    if (!bench::ReadPpm(afterPath, kWidth, kHeight, &after)) return -1;
    int64_t changed = 0;
    for (size_t i = 0; i < before.size(); i += 3) changed += std::memcmp(&before[i], &after[i], 3) != 0;
    return changed;
}

GmRun FillWithGm(const std::string& in, const std::vector<uint8_t>& rgb, const std::string& out, int32_t x,
                 int32_t y, int32_t percent) {
    const std::string convert = "gm convert " + in;
    const std::string write = " -depth 8 ppm:" + out;
    GmRun run{};
    run.copyRunMs = TimeCommand(convert + write);
    const double manyFillsMs = TimeCommand(convert + GmFills(x, y, percent, 1 + kExtraFills) + write);
    // This run comes last because every command overwrites the same output file, and ChangedPixels
    // below should see the result of a single fill.
    run.oneFillRunMs = TimeCommand(convert + GmFills(x, y, percent, 1) + write);
    // If five fills took 900 ms and one took 500 ms, a fill would cost (900 - 500) / 4 = 100 ms.
    run.fillMs = (manyFillsMs - run.oneFillRunMs) / kExtraFills;
    run.pixels = ChangedPixels(rgb, out);
    return run;
}

void Compare(const char* name, const std::string& ppm, int32_t x, int32_t y, int32_t percent,
             const std::filesystem::path& folder) {
    std::vector<uint8_t> rgb;
    if (!bench::ReadPpm(ppm, kWidth, kHeight, &rgb)) {
        std::printf("%s: cannot read %s\n", name, ppm.c_str());
        return;
    }
    const OurRun ours = FillWithTheEngine(rgb, x, y, percent);
    const GmRun gm = FillWithGm(ppm, rgb, (folder / "out.ppm").string(), x, y, percent);
    std::printf("%s, tolerance %d%%\n", name, percent);
    std::printf("  engine: fill %7.1f ms, fill and paint %7.1f ms, %9lld pixels\n", ours.fillMs, ours.totalMs,
                static_cast<long long>(ours.pixels));
    std::printf(
        "  gm:     fill %7.1f ms (a run with one fill %7.1f ms, a plain copy %7.1f ms), %9lld pixels   "
        "gm / engine %.2f\n",
        gm.fillMs, gm.oneFillRunMs, gm.copyRunMs, static_cast<long long>(gm.pixels),
        gm.fillMs / ours.totalMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (engine::CreateRowCodecMutex(nullptr) != 0) return 1;
    const std::string photo = argc > 1 ? argv[1] : test_support::PhotoPath("coffee.png");
    // A missing photograph ends the run with status 0, so it does not count as a failure.
    if (!std::filesystem::exists(photo)) {
        std::printf("%s is missing: run scripts/photo\n", photo.c_str());
        return 0;
    }
    const std::filesystem::path folder = bench::ScratchFolder("tn_bench_flood_fill");
    const std::string uniform = (folder / "uniform.ppm").string();
    const std::string scaled = (folder / "photo.ppm").string();
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    testsupport::RunCommand("gm convert -size " + size + " \"xc:rgb(100,150,200)\" -depth 8 ppm:" + uniform,
                            nullptr);
    // The "!" makes gm ignore the aspect ratio and produce exactly the size that Compare reads.
    testsupport::RunCommand(
        "gm convert " + photo + " -filter Triangle -resize \"" + size + "!\" -depth 8 ppm:" + scaled,
        nullptr);
    std::printf("%d x %d, best of %d runs\n", kWidth, kHeight, kRepeats);
    // At tolerance 0 the whole uniform canvas is one region, 24,000,000 pixels.
    Compare("uniform canvas", uniform, kWidth / 2, kHeight / 2, 0, folder);
    Compare("photograph at the default tolerance", scaled, 3000, 3500, 0, folder);
    Compare("photograph", scaled, 3000, 3500, 10, folder);
    std::filesystem::remove_all(folder);
    engine::CloseRowCodecMutex();
    return 0;
}
