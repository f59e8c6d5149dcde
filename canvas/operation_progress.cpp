/*
 * Draws an operation's percentage as a red bar on the canvas's frame window, in a presentation
 * space fetched and released for each drawing. ShowStepProgress turns step counts into
 * percentages, and the engine's reports arrive through an installed callback; both end in
 * ShowOperationProgress.
 */
#include "canvas/operation_progress.h"

#include "canvas/canvas_frame.h"
#include "engine/operation_progress.h"
#include "platform/gpi/gpi.h"
#include "platform/win/system.h"
#include "platform/win/win.h"

namespace canvas {

namespace {

constexpr int32_t kBarWidth = 49;

int32_t PercentOf(int32_t done, int32_t total) {
    // Multiplied in 64 bits, since 30,000,000 steps times 100 would overflow 32.
    return total > 0 ? static_cast<int32_t>(static_cast<int64_t>(done) * 100 / total) : 0;
}

}  // namespace

void ShowOperationProgress(int32_t percent, CanvasRecord* canvas) {
    if (canvas == nullptr || canvas->frameWindow == 0) return;
    if (percent == kEndProgress) {
        DrawProgressBox(canvas);
        return;
    }
    const int32_t clamped = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    const int32_t left = platform::QuerySystemValue(platform::SV_CXSIZEBORDER);
    const int32_t bottom = platform::QuerySystemValue(platform::SV_CYSIZEBORDER);
    const platform::HPS ps = platform::GetPS(canvas->frameWindow);
    if (ps == 0) return;
    platform::SetColor(ps, platform::CLR_RED);
    const platform::POINTL origin{left, bottom};
    // Whole pixels: 50 percent gives 50 * 49 / 100 = 24.
    const platform::POINTL corner{left + clamped * kBarWidth / 100,
                                  bottom + platform::QuerySystemValue(platform::SV_CYHSCROLL) - 3};
    platform::Move(ps, &origin);
    platform::Box(ps, platform::DRO_FILL, &corner);
    platform::ReleasePS(ps);
}

void ShowStepProgress(int32_t done, int32_t total, CanvasRecord* canvas) {
    const int32_t percent = PercentOf(done, total);
    // Of 1000 steps, step 10 goes from 0 to 1 percent and draws, while step 11 does not.
    if (done == 0 || percent != PercentOf(done - 1, total)) ShowOperationProgress(percent, canvas);
}

void InstallOperationProgress() {
    engine::InstallProgressReporter([](int32_t percent, void* canvas) {
        ShowOperationProgress(percent, static_cast<CanvasRecord*>(canvas));
    });
}

}  // namespace canvas
