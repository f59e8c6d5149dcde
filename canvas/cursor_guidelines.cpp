/*
 * Draws and erases a pair of crossing lines by inverting canvas pixels, so one routine serves for
 * both. The record keeps whether the lines are drawn, where they were last drawn and whether they
 * are held, and an erase inverts at that remembered point. Hiding and showing do nothing during a
 * hold, while toggling keeps the hold value as it is.
 */
#include "canvas/cursor_guidelines.h"

#include "canvas/window_routines.h"
#include "platform/gpi/gpi.h"

namespace canvas {

namespace {

constexpr int16_t kNoGuide = -1;

// A line across the whole client at y and one up the whole client at x, inverting what is there.
void InvertLinesThrough(const CanvasRecord& canvas, int16_t x, int16_t y) {
    const platform::RECTL client = QueryClientRect(canvas);
    const platform::HPS ps = canvas.clientPS;
    // XOR makes a second pass over the same lines restore the pixels. The default mix goes back at
    // the end because the presentation space outlives this call.
    platform::SetMix(ps, platform::FM_XOR);
    platform::SetColor(ps, platform::CLR_TRUE);
    const platform::POINTL across[2] = {{0, y}, {client.xRight - 1, y}};
    const platform::POINTL up[2] = {{x, 0}, {x, client.yTop - 1}};
    for (const platform::POINTL* line : {across, up}) {
        platform::Move(ps, &line[0]);
        platform::Line(ps, &line[1]);
    }
    platform::SetMix(ps, platform::FM_DEFAULT);
}

void ForgetGuidelines(CanvasRecord& canvas) {
    StoreLiveField(canvas.lastGuideX, kNoGuide);
    StoreLiveField(canvas.lastGuideY, kNoGuide);
}

}  // namespace

void DrawCursorGuidelines(CanvasRecord& canvas, int16_t x, int16_t y, bool draw, uint8_t hold) {
    const int16_t state = draw ? 1 : 0;
    if (canvas.guidelinesOn != 1 || canvas.guideState == state) return;
    StoreLiveField(canvas.guideState, state);
    StoreLiveField(canvas.guidelinesHeld, hold);
    if (!draw) {
        // A hold during a pending paint forgets the point but leaves guideState at 1, so a later
        // erase arrives here with nothing to invert.
        if (canvas.lastGuideX == kNoGuide || canvas.lastGuideY == kNoGuide) return;
        InvertLinesThrough(canvas, canvas.lastGuideX, canvas.lastGuideY);
        ForgetGuidelines(canvas);
        return;
    }
    InvertLinesThrough(canvas, x, y);
    StoreLiveField(canvas.lastGuideX, x);
    StoreLiveField(canvas.lastGuideY, y);
}

void HideCursorGuidelines(CanvasRecord& canvas) {
    if (canvas.guidelinesHeld == 0) DrawCursorGuidelines(canvas, 0, 0, false, 0);
}

void ShowCursorGuidelines(CanvasRecord& canvas, platform::POINTL pointer) {
    if (canvas.guidelinesHeld == 0)
        DrawCursorGuidelines(canvas, static_cast<int16_t>(pointer.x), static_cast<int16_t>(pointer.y), true,
                             0);
}

void HoldCursorGuidelines(CanvasRecord& canvas) {
    if (BusyCountOf(canvas).load() == 0) {
        DrawCursorGuidelines(canvas, 0, 0, false, kGuidelinesHeld);
        return;
    }
    StoreLiveField(canvas.guidelinesHeld, kGuidelinesHeld);
    ForgetGuidelines(canvas);
}

void ToggleCursorGuidelines(CanvasRecord& canvas) {
    if (canvas.guidelinesOn == 1) {
        // The erase must come first, since DrawCursorGuidelines returns at once when guidelinesOn
        // is not 1.
        DrawCursorGuidelines(canvas, 0, 0, false, canvas.guidelinesHeld);
        StoreLiveField<uint8_t>(canvas.guidelinesOn, 0);
        return;
    }
    StoreLiveField<uint8_t>(canvas.guidelinesOn, 1);
}

}  // namespace canvas
