// Opening a 6000 x 4000 JPEG photograph into a canvas and saving it as TIFF, end to end through
// ReadImageFile and SaveImageFile, against `vips copy` and `gm convert` doing the same in the same
// run. Each is timed as a whole process (this program runs itself as the child that opens and
// saves), with the process's peak memory beside the canvas's size.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/files/bench_canvas.h"
#include "output/image_files.h"
#include "tests/support/photo.h"

extern char** environ;

namespace {

constexpr int kRepeats = 5;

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

// One open and save of the photograph, as the program does it: the dialog's header read, a canvas
// of that size, the load into it, the save as TIFF.
bool OpenAndSave(const std::string& photo, const std::string& tiff) {
    bench::Canvas canvas;
    return canvas.ReadHeader(photo) && canvas.Load(photo) && canvas.Save(tiff, platform::IMGLOW_SAVE_TIFF);
}

struct ProcessRun {
    double milliseconds = -1;  // the best of the runs; negative when a run failed
    double peakMegabytes = 0;  // the largest peak resident size of the runs
};

// Runs the command as a child process kRepeats times: its wall time and peak resident memory.
ProcessRun RunProcess(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ProcessRun run;
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
        int status = 0;
        struct rusage usage {};
        if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return run;
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        run.peakMegabytes = std::max(run.peakMegabytes, usage.ru_maxrss * 1024 / 1e6);  // ru_maxrss is in KiB
    }
    run.milliseconds = best;
    return run;
}

void PrintRun(const char* name, const ProcessRun& run, double canvasMegabytes) {
    std::printf("%-28s %8.1f ms   peak %6.1f MB (%.2f x the canvas)\n", name, run.milliseconds,
                run.peakMegabytes, run.peakMegabytes / canvasMegabytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--open-and-save") == 0)
        return OpenAndSave(argv[2], argv[3]) ? 0 : 1;
    const std::string photo = test_support::PhotoPath("coffee-6000x4000.jpg");
    if (!std::filesystem::exists(photo)) {
        std::printf("%s is missing: run scripts/photo\n", photo.c_str());
        return 1;
    }
    const std::filesystem::path folder = bench::ScratchFolder("tn_bench_files");
    const std::string ours = (folder / "ours.tif").string(), vips = (folder / "vips.tif").string(),
                      gm = (folder / "gm.tif").string();

    // The canvas the photograph opens into: 3 bytes a pixel, rows one pixel longer (as the engine
    // lays them out).
    const double canvasMegabytes = 3.0 * (6000 + 1) * 4000 / 1e6;
    const ProcessRun tintora = RunProcess({"/proc/self/exe", "--open-and-save", photo, ours});
    const ProcessRun libvips = RunProcess({"vips", "copy", photo, vips});
    const ProcessRun magick = RunProcess({"gm", "convert", photo, "-compress", "None", gm});
    // The parts, in this process: the dialog's header read decodes only the header.
    bench::Canvas canvas;
    const double header = BestOf([&] { return canvas.ReadHeader(photo); });
    const double load = BestOf([&] { return canvas.Load(photo); });
    const double save = BestOf([&] { return canvas.Save(ours, platform::IMGLOW_SAVE_TIFF); });

    std::printf("open %s and save as TIFF in %s, whole processes (best of %d; canvas %.1f MB)\n",
                photo.c_str(), folder.c_str(), kRepeats, canvasMegabytes);
    PrintRun("ours (open + save)", tintora, canvasMegabytes);
    PrintRun("vips copy", libvips, canvasMegabytes);
    PrintRun("gm convert", magick, canvasMegabytes);
    std::printf("  ours in process: header read %.1f ms, load %.1f ms, save %.1f ms\n", header, load, save);
    if (tintora.milliseconds > 0 && libvips.milliseconds > 0)
        std::printf("time ratio (ours / vips): %.2f\n", tintora.milliseconds / libvips.milliseconds);
    if (tintora.milliseconds > 0 && magick.milliseconds > 0)
        std::printf("time ratio (ours / gm):   %.2f\n", tintora.milliseconds / magick.milliseconds);
    std::filesystem::remove_all(folder);
    return tintora.milliseconds > 0 && libvips.milliseconds > 0 && magick.milliseconds > 0 ? 0 : 1;
}
