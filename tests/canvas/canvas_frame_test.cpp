// The canvas frame's subclasses and the busy filter of the canvas client.
#include "canvas/canvas_frame.h"

#include <gtest/gtest.h>

#include "canvas/canvas_window.h"
#include "canvas/cursor_guidelines.h"
#include "canvas/input_hook.h"
#include "canvas/zoom_view.h"
#include "platform/win/controls.h"
#include "platform/win/frames.h"
#include "platform/win/system.h"
#include "shell/parameter_block.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/platform/win/screen_pixels.h"

namespace canvas_test {
namespace {

using CanvasFrameTest = CanvasTest;

// The upper limit is compared with the full view rectangle of the same canvas, so the test holds
// for whatever border sizes are set. The limit is one more than the difference of the edges: 10
// and 330 would give 321.
TEST_F(CanvasFrameTest, TrackingStopsAtEightyByEighty) {
    const HWND client = MakeCanvas(300, 200, 0);
    TRACKINFO info{};
    ASSERT_EQ(SendMessage(FrameOf(client), WM_QUERYTRACKINFO, TF_RIGHT, reinterpret_cast<MPARAM>(&info)), 1u);
    EXPECT_EQ(info.ptlMinTrackSize.x, canvas::kMinimumTrackSize);
    EXPECT_EQ(info.ptlMinTrackSize.y, canvas::kMinimumTrackSize);
    const RECTL full = canvas::GetFullViewFrameRect(*Canvas(client));
    EXPECT_EQ(info.ptlMaxTrackSize.x, full.xRight - full.xLeft + 1);
    EXPECT_EQ(info.ptlMaxTrackSize.y, full.yTop - full.yBottom + 1);
}

// Covers both sides of the limit. The width of 800 is more than a 120 pixel image needs and is
// cut, while the height of 100 is already below the full view and stays. The position is then
// centred with the final size: in an area 560 high, y would be (560 - 100) / 2 = 230.
TEST_F(CanvasFrameTest, MaximisedFrameShrinksToTheWholeImageCentred) {
    const HWND client = MakeCanvas(120, 90, 0);
    const RECTL full = canvas::GetFullViewFrameRect(*Canvas(client));
    SWP position{};
    position.fl = SWP_MAXIMIZE;
    position.cx = kScreenWidth;
    position.cy = 100;
    canvas::LimitMaximizedFrame(&position, Canvas(client));
    RECTL area{};
    QueryWindowRect(workspace, &area);
    EXPECT_EQ(position.cx, full.xRight - full.xLeft);
    EXPECT_EQ(position.cy, 100);
    EXPECT_EQ(position.x, (area.xRight - position.cx) / 2);
    EXPECT_EQ(position.y, (area.yTop - 100) / 2);
    // Without SWP_MAXIMIZE in fl the width must come back untouched.
    SWP restored{};
    restored.cx = kScreenWidth;
    canvas::LimitMaximizedFrame(&restored, Canvas(client));
    EXPECT_EQ(restored.cx, kScreenWidth);
}

// Checks the live window first and then a fresh WM_FORMATFRAME. Equal x and cx show that
// formatting again gives the same layout and does not shift the bar a second time.
TEST_F(CanvasFrameTest, HorizontalScrollBarLeavesRoomForTheProgressBox) {
    const HWND client = MakeCanvas(300, 200, 0);
    const HWND frame = FrameOf(client);
    SWP bar{};
    ASSERT_TRUE(QueryWindowPos(WindowFromID(frame, FID_HORZSCROLL), &bar));
    EXPECT_EQ(bar.x, QuerySystemValue(SV_CXSIZEBORDER) + canvas::kProgressBoxWidth);
    SWP entries[kFrameControlCount] = {};
    const MRESULT count = SendMessage(frame, WM_FORMATFRAME, reinterpret_cast<MPARAM>(entries), 0);
    // Entry 4 is read below, so at least five entries must have been filled.
    ASSERT_GE(count, 5u);
    EXPECT_EQ(entries[4].hwnd, WindowFromID(frame, FID_HORZSCROLL));
    EXPECT_EQ(entries[4].x, bar.x);
    EXPECT_EQ(entries[4].cx, bar.cx);
}

// Reads the screen, not the window, so another window covering the point would give its own
// colour.
RGBColor FramePixel(HWND frame, int32_t x, int32_t y) {
    POINTL p{x, y};
    MapWindowPoints(frame, HWND_DESKTOP, &p, 1);
    return wintest::ScreenPixel(p.x, p.y);
}

TEST_F(CanvasFrameTest, ProgressBoxIsDrawnEmptyAtTheLeftOfTheScrollBarRow) {
    const HWND client = MakeCanvas(300, 200, 0);
    const HWND frame = FrameOf(client);
    const int32_t left = QuerySystemValue(SV_CXSIZEBORDER);
    const int32_t bottom = QuerySystemValue(SV_CYSIZEBORDER);
    // Offsets count upwards from the lower border. With a scroll bar height of 20, h is 19, and
    // the samples lie at 9 for the face, 0 for the dark lower edge and 17 for the light line near
    // the top.
    const int32_t h = QuerySystemValue(SV_CYHSCROLL) - 1;
    EXPECT_EQ(FramePixel(frame, left + 20, bottom + h / 2), 0xCCCCCCu);
    EXPECT_EQ(FramePixel(frame, left + 20, bottom), 0x808080u);
    EXPECT_EQ(FramePixel(frame, left + 49, bottom + h / 2), 0x808080u);
    EXPECT_EQ(FramePixel(frame, left + 20, bottom + h - 2), 0xFFFFFFu);
}

TEST_F(CanvasFrameTest, ScrollBarClicksAreEatenWithAnAlarmWhileBusy) {
    const HWND client = MakeCanvas(300, 200, 0);
    const HWND bar = Canvas(client)->vertScrollBar;
    RECTL r{};
    QueryWindowRect(bar, &r);
    // Sent rather than posted, so the count has changed by the time the next line reads it.
    SendMessage(client, canvas::kBusyCountMessage, 1, 0);
    ASSERT_EQ(canvas::BusyCountOf(*Canvas(client)).load(), 1);
    const uint32_t alarms = QueryAlarmCount();
    ClickAt(bar, r.xRight / 2, 2);
    // The press and release together must sound one alarm, not two.
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
    // 65535 is -1 as a signed 16-bit value, so this takes back the 1 added above.
    SendMessage(client, canvas::kBusyCountMessage, 65535, 0);
    ASSERT_EQ(canvas::BusyCountOf(*Canvas(client)).load(), 0);
    ClickAt(bar, r.xRight / 2, 2);
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
}

// One case: the message, the tool that is current, and the filter's answer during a paint, where 1
// lets the message through and 0 drops it.
struct Filtered {
    uint32_t msg;
    int32_t tool;
    MRESULT whileBusy;
};

class CanvasBusyFilterTest : public CanvasTest, public ::testing::WithParamInterface<Filtered> {};

// Calls the filter directly, so the message is judged but not carried out. The idle check comes
// first to show that a 0 later is due to the busy count alone.
TEST_P(CanvasBusyFilterTest, OnlyAFewMessagesPassWhilePaintsArePending) {
    const Filtered c = GetParam();
    const HWND client = MakeCanvas(100, 80, 0);
    shell::gOperationParameterBlock.currentTool = c.tool;
    EXPECT_EQ(canvas::FilterBusyCanvasMessages(client, c.msg, 0, 0), 1u);
    SendMessage(client, canvas::kBusyCountMessage, 1, 0);
    EXPECT_EQ(canvas::FilterBusyCanvasMessages(client, c.msg, 0, 0), c.whileBusy);
    // The count must return to 0 before TearDown: kDestroyCanvasMessage is dropped while the
    // canvas is busy, so the canvas could not be destroyed.
    SendMessage(client, canvas::kBusyCountMessage, 65535, 0);
}

constexpr int32_t kFreeDraw = 8;
constexpr int32_t kBrush = 1;

// WM_BUTTON1UP appears with both tools because the tool decides its result: it passes under
// kFreeDraw and is dropped under kBrush. A button press is dropped even under kFreeDraw. WM_CLOSE
// passes, but the destroy message has to wait for the paints.
INSTANTIATE_TEST_SUITE_P(
    Messages, CanvasBusyFilterTest,
    ::testing::Values(Filtered{WM_SIZE, kBrush, 1}, Filtered{WM_PAINT, kBrush, 1},
                      Filtered{WM_CLOSE, kBrush, 1}, Filtered{WM_MINMAXFRAME, kBrush, 1},
                      Filtered{WM_MOUSEMOVE, kBrush, 1}, Filtered{canvas::kRedrawOverlaysMessage, kBrush, 1},
                      Filtered{canvas::kBusyCountMessage, kBrush, 1}, Filtered{WM_BUTTON1UP, kFreeDraw, 1},
                      Filtered{WM_BUTTON1UP, kBrush, 0}, Filtered{WM_BUTTON1DOWN, kFreeDraw, 0},
                      Filtered{WM_CHAR, kBrush, 0}, Filtered{WM_VSCROLL, kBrush, 0},
                      Filtered{canvas::kHoldGuidelinesMessage, kBrush, 1},
                      Filtered{canvas::kToggleGuidelinesMessage, kBrush, 1},
                      Filtered{canvas::kZoomMessage, kBrush, 0},
                      Filtered{canvas::kDestroyCanvasMessage, kBrush, 0}));

// The workspace stands in for a client whose record is not attached yet. WM_CREATE has to pass in
// that state, whereas WM_PAINT, which passes even on a busy canvas, is refused.
TEST_F(CanvasFrameTest, WindowWithoutARecordTakesOnlyItsCreation) {
    EXPECT_EQ(canvas::FilterBusyCanvasMessages(workspace, WM_CREATE, 0, 0), 1u);
    EXPECT_EQ(canvas::FilterBusyCanvasMessages(workspace, WM_PAINT, 0, 0), 0u);
}

}  // namespace
}  // namespace canvas_test
