// Repainting a 256 x 256 lab preview from a 6000 x 4000 canvas through the preview painter: plain
// (the reduced picture alone) and stacked with five armed effects through the engine's pipeline
// on a private snapshot of the main context. Milliseconds a repaint, best of several runs.
#include <chrono>
#include <cstdio>

#include "bench/bench_support.h"
#include "effects/lab_preview.h"
#include "platform/display/display.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"
#include "tests/canvas/band_fixture.h"

namespace {

// Times effects::RenderCanvasPreview on a headless display, first with the stack flag off and then
// with it on. The canvas and the preview window are set up once and shared by both passes. Between
// them ArmFiveEffects writes into the effect settings of the global parameter block's engine
// context, which the stacked pass relies on.
constexpr int32_t kWidth = 6000, kHeight = 4000, kPreviewSide = 256;
constexpr int kRepeats = 20;

// Sets both the active flags and the lookup tables by hand, since no dialog runs here to fill
// them.
void ArmFiveEffects(engine::EffectSettings& e) {
    e.invert = {1, 80, {1, 1, 1}};
    e.solarize = {1, 0};
    e.posterize.active = 1;
    e.posterize.zones = {1, 1, 1};
    // Posterize keeps the top two bits, so 200 becomes 192 and four levels remain; gamma reverses
    // the scale, 200 to 55; contrast squeezes it into 64 to 191, 200 to 164.
    for (int i = 0; i < 256; ++i) {
        e.posterize.redTable[i] = e.posterize.greenTable[i] = e.posterize.blueTable[i] =
            static_cast<uint8_t>(i & 0xC0);
        e.gamma.redTable[i] = e.gamma.greenTable[i] = e.gamma.blueTable[i] = static_cast<uint8_t>(255 - i);
        e.brightnessContrast.contrastTable[i] = static_cast<uint8_t>(i / 2 + 64);
    }
    e.gamma.active = 1;
    e.brightnessContrast.active = 1;
    e.brightnessContrast.brightness = 20;
    e.brightnessContrast.contrast = 1;
    e.brightnessContrast.zones = {1, 1, 1};
}

platform::MRESULT PreviewProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                   platform::MPARAM mp2) {
    return platform::DefaultWindowProc(window, msg, mp1, mp2);
}

}  // namespace

int main() {
    band_test::BandCanvas image({kWidth, kHeight, 0, 0});
    if (!image.ready()) {
        std::fprintf(stderr, "no %d x %d image\n", kWidth, kHeight);
        return 1;
    }
    if (!platform::display::OpenDisplay("headless", 1024, 768)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    platform::CreateMessageQueue(platform::InitializeAnchorBlock(), 0);
    platform::RegisterClass("benchpreview", PreviewProcedure, 0, 4);
    const platform::HWND preview =
        platform::CreateWindow(platform::HWND_DESKTOP, "benchpreview", "", platform::WS_VISIBLE, 0, 0,
                               kPreviewSide, kPreviewSide, 0, platform::HWND_TOP, 0, nullptr);
    if (preview == 0) {
        std::fprintf(stderr, "no preview window\n");
        return 1;
    }
    // Plain has to come first: the effects are armed in the shared context and not disarmed again.
    for (const uint8_t stack : {0, 1}) {
        if (stack == 1) ArmFiveEffects(shell::gOperationParameterBlock.engineContext->effects);
        // The null argument and the window stay the same in both passes, so the stack flag and the
        // armed effects alone differ.
        const double seconds = bench::BestSeconds(
            kRepeats, [&] { effects::RenderCanvasPreview(preview, &image.canvas, nullptr, stack); });
        std::printf("%-28s %7.2f ms a repaint\n", stack == 1 ? "stacked, five effects armed" : "plain",
                    seconds * 1000.0);
    }
    platform::display::CloseDisplay();
    return 0;
}
