// OK in the Brightness/Contrast lab on a 6000 x 4000 float of a photograph: the float-mode apply
// (undo snapshot, every row through the lab's row function with its progress, the float written
// back into the canvas) timed from the OK command to the dialog's end, in megapixels a second,
// with float undo on and off. Beside it in the same run: memcpy of the float and `vips linear`
// (a gain and an offset on every channel) on the same image, vips's time without its reading and
// writing of the file where it can be told apart (bench::TimeVips).
//   bench_lab_float_apply [PHOTO]   (default: coffee-6000x4000.jpg from scripts/photo)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "engine/floating_image.h"
#include "engine/image_list.h"
#include "platform/display/display.h"
#include "platform/win/dialogs.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"
#include "tests/canvas/band_fixture.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;
constexpr double kMegapixels = kWidth * static_cast<double>(kHeight) / 1e6;
constexpr int kRepeats = 5;
// Brightness +20 and contrast +30, as their sliders' ticks.
constexpr int16_t kBrightness = 20, kContrast = 30;

// Posted before the dialog runs, so that the dialog's modal loop hands it over: the lab dialog is
// the active window then. mp1 the command to send it.
constexpr uint32_t kPressMessage = platform::WM_USER + 1;
double gAcceptSeconds = 0;

platform::MRESULT PresserProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                   platform::MPARAM mp2) {
    if (msg != kPressMessage) return platform::DefaultWindowProc(window, msg, mp1, mp2);
    const auto start = std::chrono::steady_clock::now();
    platform::SendMessage(platform::QueryActiveWindow(), platform::WM_COMMAND, mp1, 0);
    gAcceptSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 0;
}

// The best time of OK in the dialog, with the float undo setting; negative when an OK left the
// float as it was.
double ApplySeconds(platform::HWND owner, platform::HWND presser, canvas::CanvasRecord* canvas,
                    uint8_t floatUndo) {
    shell::gOperationParameterBlock.floatMask.floatUndo = floatUndo;
    const engine::FloatingImage& floating =
        *shell::gOperationParameterBlock.engineContext->currentImage->floatingImage;
    const size_t bytes = 3 * static_cast<size_t>(kWidth) * kHeight;
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        const std::vector<uint8_t> before(floating.pixels, floating.pixels + bytes);
        platform::PostMessage(presser, kPressMessage, platform::DID_OK, 0);
        effects::ShowBrightnessContrastDialog(owner, canvas);
        if (std::memcmp(before.data(), floating.pixels, bytes) == 0) return -1;
        best = std::min(best, gAcceptSeconds);
    }
    return best;
}

void PrintRate(const char* what, double seconds, double memcpySeconds) {
    if (seconds < 0) {
        std::printf("%-34s FAILED: OK left the float as it was\n", what);
        return;
    }
    std::printf("%-34s %7.1f ms %7.1f MP/s (%.3f of memcpy)\n", what, 1000 * seconds, kMegapixels / seconds,
                memcpySeconds / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = bench::ScratchFolder("tn_bench_lab_float_apply");
    const std::string ppm = bench::PreparePhotographPpm(argc, argv, folder, kWidth, kHeight);
    if (ppm.empty()) {
        std::filesystem::remove_all(folder);
        return 0;
    }
    std::vector<uint8_t> rgb;
    if (!bench::ReadPpm(ppm, kWidth, kHeight, &rgb)) {
        std::printf("cannot read %s\n", ppm.c_str());
        return 1;
    }
    band_test::BandCanvas image({kWidth, kHeight, 0, 0});
    if (!image.ready() || !platform::display::OpenDisplay("headless", 1024, 768)) {
        std::printf("no canvas or no display\n");
        return 1;
    }
    canvas::CanvasRecord* canvas = &image.canvas;
    bench::StoreBottomUpBgr(rgb, kWidth, kHeight, canvas->pixelRows, canvas->rowBytes);

    // The program's start-up settings and Brightness/Contrast's last values; the whole canvas
    // floated, in float mode, the canvas's window thread this one.
    shell::SetEffectDefaults();
    int16_t* saved = shell::gOperationParameterBlock.dialogs.brightnessContrast;
    saved[0] = kBrightness;
    saved[1] = kContrast;
    saved[2] = static_cast<int16_t>(kBrightness + 100);
    saved[3] = static_cast<int16_t>(kContrast + 100);
    engine::EngineContext* context = shell::gOperationParameterBlock.engineContext;
    if (engine::SelectImageByBuffer(context, canvas->pixelRows) != 0 ||
        engine::FloatWholeImage(context) != 0) {
        std::printf("the canvas could not be floated\n");
        return 1;
    }
    shell::FloatMaskState& mask = shell::gOperationParameterBlock.floatMask;
    mask.SetMaskMode(1);
    mask.SetNoFloat(0);
    mask.SetFloatCanvas(canvas);

    platform::CreateMessageQueue(platform::InitializeAnchorBlock(), 0);
    canvas->windowThreadId = platform::QueryCurrentThreadId();
    platform::RegisterClass("benchwindow", PresserProcedure, 0, 4);
    platform::HWND client = 0;
    const platform::HWND owner = platform::CreateStdWindow(platform::HWND_DESKTOP, platform::WS_VISIBLE,
                                                           platform::FCF_TITLEBAR | platform::FCF_SIZEBORDER,
                                                           "benchwindow", "canvas", 0, 0, 0, &client);
    if (owner == 0) {
        std::printf("no window\n");
        return 1;
    }
    platform::SetWindowPos(owner, platform::HWND_TOP, 0, 0, 800, 600,
                           platform::SWP_SIZE | platform::SWP_MOVE);
    canvas->frameWindow = owner;  // the progress bar's place

    std::printf("%d x %d float of a photograph, best of %d runs\n", kWidth, kHeight, kRepeats);
    std::vector<uint8_t> copy(rgb.size());
    const double memcpySeconds =
        bench::BestSeconds(kRepeats, [&] { std::memcpy(copy.data(), rgb.data(), rgb.size()); });
    std::printf("%-34s %7.1f ms %7.1f MP/s\n", "memcpy of the float", 1000 * memcpySeconds,
                kMegapixels / memcpySeconds);
    PrintRate("Brightness/Contrast, float undo on", ApplySeconds(owner, client, canvas, 1), memcpySeconds);
    const double withoutUndo = ApplySeconds(owner, client, canvas, 0);
    PrintRate("Brightness/Contrast, float undo off", withoutUndo, memcpySeconds);

    const std::string v = (folder / "photo.v").string();
    testsupport::RunCommand("vips copy " + ppm + " " + v, nullptr);
    const bench::VipsTimes vips =
        bench::TimeVips(kRepeats, v, "linear 1.3 -18.4 --uchar", (folder / "out.v").string());
    std::printf("%-34s %7.1f ms %7.1f MP/s   undo off / vips %.2f   (its plain copy %.1f ms)\n",
                "vips linear, file read and written", 1000 * vips.run, kMegapixels / vips.run,
                withoutUndo / vips.run, 1000 * vips.copy);
    if (vips.Operation() > 0)
        std::printf("%-34s %7.1f ms %7.1f MP/s   undo off / vips %.2f\n", "vips linear beyond its copy",
                    1000 * vips.Operation(), kMegapixels / vips.Operation(), withoutUndo / vips.Operation());
    platform::display::CloseDisplay();
    std::filesystem::remove_all(folder);
    return 0;
}
