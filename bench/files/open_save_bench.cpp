// Opening a 6000 x 4000 JPEG photograph into a canvas and saving it as TIFF, end to end through
// ReadImageFile and SaveImageFile, against `gm convert` doing the same in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "canvas/canvas_record.h"
#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "output/image_files.h"
#include "shell/parameter_block.h"
#include "tests/support/photo.h"

namespace {

constexpr int kRepeats = 3;

// The best of a few runs in milliseconds; negative when a run fails.
double BestOf(const std::function<bool()>& run) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!run()) return -1.0;
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// One canvas without windows: its record, an engine image of the size the header gives, and the
// request. A plain image, as a canvas without compression keeps it.
class Canvas {
  public:
    Canvas() {
        engine::PixelFormatRequest format = engine::TrueColorPixelFormat();
        context_ = engine::CreateEngineContext(&format);
        block_ = std::make_unique<shell::OperationParameterBlock>();
        block_->engineContext = context_;
        block_->saveBitsPerPixel = 24;
        context_->effects.gammaRed = context_->effects.gammaGreen = context_->effects.gammaBlue = 1.0;
        canvas_.unit = canvas::kUnitPixels;
        canvas_.resolutionX = canvas_.resolutionY = 72.0f;
        canvas_.colorReduction = output::kColorCacheCells;
        record_.operationBlock = block_.get();
        record_.canvas = &canvas_;
    }
    ~Canvas() {
        if (context_ == nullptr) return;
        FreeImage();
        engine::DestroyEngineContext(context_, 0);
    }
    // The Open dialog's header read, then the load operation's read into the canvas.
    bool ReadHeader(const std::string& path) {
        int fd = 0;
        record_.stopFlag = output::kReadHeaderOnly;
        if (context_ == nullptr || output::ReadImageFile(path.c_str(), &record_, &fd) != 0) return false;
        return MakeImage(std::atoi(record_.widthText), std::atoi(record_.heightText));
    }
    bool Load(const std::string& path) {
        int fd = 0;
        record_.stopFlag = output::kReadWholeImage;
        return output::ReadImageFile(path.c_str(), &record_, &fd) == 0;
    }
    bool SaveTiff(const std::string& path) {
        std::snprintf(record_.path, sizeof record_.path, "%s", path.c_str());
        record_.saveFormatCode = platform::IMGLOW_SAVE_TIFF;
        return output::SaveImageFile(&record_) == 0;
    }

  private:
    bool MakeImage(int32_t width, int32_t height) {
        FreeImage();
        engine::EngineImageParams params{};
        params.engineContext = context_;
        params.width = width;
        params.height = height;
        params.bytesPerRow = 3 * (width + 1);
        params.pixelBuffer = &pixels_;
        params.rowPairsOut = &pairs_;
        canvas_.width = width;
        canvas_.height = height;
        return engine::CreateImageRecord(&params) == 0;
    }
    void FreeImage() {
        if (pixels_ == nullptr) return;
        engine::DestroyImageRecord(context_, pixels_);
        std::free(pixels_);
        pixels_ = nullptr;
    }
    engine::EngineContext* context_ = nullptr;
    std::unique_ptr<shell::OperationParameterBlock> block_;
    canvas::CanvasRecord canvas_{};
    shell::ImageFileRecord record_{};
    uint8_t* pixels_ = nullptr;
    engine::CompressedRowPair** pairs_ = nullptr;
};

}  // namespace

int main() {
    const std::string photo = test_support::PhotoPath("coffee-6000x4000.jpg");
    if (!std::filesystem::exists(photo)) {
        std::printf("%s is missing: run scripts/photo\n", photo.c_str());
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tn_bench_files";
    std::filesystem::create_directories(folder);
    const std::string ours = (folder / "ours.tif").string(), theirs = (folder / "gm.tif").string();

    const double tintora = BestOf([&] {
        Canvas canvas;
        return canvas.ReadHeader(photo) && canvas.Load(photo) && canvas.SaveTiff(ours);
    });
    // The parts: the dialog's header read decodes the file once more than gm does.
    Canvas canvas;
    const double header = BestOf([&] { return canvas.ReadHeader(photo); });
    const double load = BestOf([&] { return canvas.Load(photo); });
    const double save = BestOf([&] { return canvas.SaveTiff(ours); });
    const std::string command = "gm convert '" + photo + "' -compress None '" + theirs + "'";
    const double gm = BestOf([&] { return std::system(command.c_str()) == 0; });
    std::printf("open %s and save as TIFF (best of %d)\n", photo.c_str(), kRepeats);
    std::printf("ReadImageFile + SaveImageFile: %8.1f ms\n", tintora);
    std::printf("  header read %.1f ms, load %.1f ms, save %.1f ms\n", header, load, save);
    std::printf("gm convert:                    %8.1f ms\n", gm);
    if (tintora > 0 && gm > 0) std::printf("ratio (ours / gm):             %8.2f\n", tintora / gm);
    std::filesystem::remove_all(folder);
    return tintora > 0 && gm > 0 ? 0 : 1;
}
