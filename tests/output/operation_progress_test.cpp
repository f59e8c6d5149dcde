// The progress bar in the box left of a canvas frame's horizontal scroll bar.
#include "canvas/operation_progress.h"

#include <gtest/gtest.h>

#include "platform/win/system.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/platform/win/screen_pixels.h"

namespace canvas_test {
namespace {

using ProgressBar = CanvasTest;

RGBColor FramePixel(HWND frame, int32_t x, int32_t y) {
    POINTL p{x, y};
    MapWindowPoints(frame, HWND_DESKTOP, &p, 1);
    return wintest::ScreenPixel(p.x, p.y);
}

// Half way fills 24 of the 49 pixels in red, from the box's bottom to three pixels under the
// scroll bar's height; the end restores the empty box.
TEST_F(ProgressBar, FillsThePercentOfTheBoxAndTheEndRestoresIt) {
    const HWND client = MakeCanvas(300, 200, 0);
    const HWND frame = FrameOf(client);
    WaitForPaints(client);
    const int32_t left = QuerySystemValue(SV_CXSIZEBORDER);
    const int32_t bottom = QuerySystemValue(SV_CYSIZEBORDER);
    const int32_t top = bottom + QuerySystemValue(SV_CYHSCROLL) - 3;
    constexpr RGBColor kRed = 0xFF0000, kBoxFace = 0xCCCCCC;
    canvas::ShowOperationProgress(50, Canvas(client));
    EXPECT_EQ(FramePixel(frame, left, bottom), kRed);
    EXPECT_EQ(FramePixel(frame, left + 24, top), kRed);
    EXPECT_EQ(FramePixel(frame, left + 26, (bottom + top) / 2), kBoxFace);
    canvas::ShowOperationProgress(100, Canvas(client));
    EXPECT_EQ(FramePixel(frame, left + 49, (bottom + top) / 2), kRed);
    canvas::ShowOperationProgress(canvas::kEndProgress, Canvas(client));
    EXPECT_EQ(FramePixel(frame, left + 10, (bottom + top) / 2), kBoxFace);
    EXPECT_EQ(FramePixel(frame, left + 49, (bottom + top) / 2), 0x808080u);
}

}  // namespace
}  // namespace canvas_test
