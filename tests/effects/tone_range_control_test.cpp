// The tone range control in a small host dialog, used as a user uses it: both markers dragged by
// the mouse and moved by keys, the two values kept within 0 ... 255 and apart by the gap, the
// value texts and the reports to the host following every step.
#include "effects/tone_range_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "effects/lab_histogram.h"
#include "effects/lab_preview.h"
#include "platform/display/display.h"
#include "platform/win/dialogs.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/platform/win/ui_thread.h"

namespace {

using namespace platform;
using effects::ToneRangeRecord;

// Drives the tone range control with real pointer and key input and checks what its host sees. The
// fixture opens a headless display and loads a dialog on a separate UI thread; the dialog
// procedure creates the control and records each change message. The tests send input from their
// own thread, then compare the shared host record, the two value texts and the last report. The
// record must outlive the dialog, and the UI thread must stop before the display closes.
constexpr uint32_t kHostDialog = 100;
// The placeholder item the control is laid over, and the two items that show the values as text.
constexpr uint16_t kArea = 10, kShadowText = 11, kHighlightText = 12;

// The host's record: the control's fields first, then the host's own.
struct HostRecord {
    ToneRangeRecord range;
    // Filled in when the control is created. It starts at 0, so SetUp can tell when no control was
    // made.
    HWND frame;
};

using Report = std::pair<MPARAM, MPARAM>;  // shadow, highlight
// Guards the reports, which the dialog procedure adds on the UI thread while the tests read them
// on their own.
std::mutex gLock;
// Global because the dialog procedure is a plain function with no access to the fixture, so SetUp
// has to empty it before each test.
std::vector<Report> gReports;

// Plays the host's part: it sets up the control when the dialog starts and keeps the values of
// each change message. Both messages still go on to the default procedure.
MRESULT HostProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        // The last argument of LoadDialog arrives here, which is the fixture's own record.
        auto* host = reinterpret_cast<HostRecord*>(mp2);
        // The create call below is not handed the record, so the pointer and both text windows are
        // put in place before it.
        SetWindowPtr(dialog, 0, host);
        host->range.shadowText = QueryDialogItem(dialog, kShadowText);
        host->range.highlightText = QueryDialogItem(dialog, kHighlightText);
        // Zero means success, and only then is the frame handle used.
        if (effects::CreateToneRangeControl(dialog, &host->frame, kArea) != 0) ShowWindow(host->frame, true);
    } else if (msg == effects::WM_TONE_RANGE_CHANGED) {
        std::lock_guard<std::mutex> hold(gLock);
        gReports.emplace_back(mp1, mp2);
    }
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

class ToneRangeControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gReports.clear();
        ASSERT_TRUE(display::OpenDisplay("headless", 640, 480));
        InitializeAnchorBlock();
        owner_ = wintest::MakeRecorder(ui_, HWND_DESKTOP, 0, 0, 640, 480);
        // The dialog is loaded on the UI thread so that its messages are handled there while the
        // test thread sends input.
        ui_.Run([this] {
            dialog_ = LoadDialog(HWND_DESKTOP, owner_, HostProcedure, 0, kHostDialog, &host_);
            ShowWindow(dialog_, true);
        });
        ASSERT_NE(dialog_, 0u);
        ASSERT_NE(host_.frame, 0u);
        // The markers and the ramp are measured from the frame's client window, not from the frame
        // itself.
        client_ = WindowFromID(host_.frame, FID_CLIENT);
        ASSERT_TRUE(WaitUntilIdle(3000));
        const platform::SIZEL cell = effects::DisplayMarkerSize();
        // Half the marker's width, rounded up: the centre of the marker for value v lies at client
        // column half_ + v, so a marker at 0 still fits inside the window.
        half_ = (cell.cx + 1) / 2;
        markerHeight_ = cell.cy;
    }
    void TearDown() override {
        // Drops a capture that a test may have left behind by stopping in the middle of a drag.
        SetCapture(0);
        ui_.Stop();
        display::CloseDisplay();
    }

    static RECTL OnDesktop(HWND window) {
        RECTL r{};
        QueryWindowRect(window, &r);
        // A rectangle is laid out as two points, so both corners are mapped in one call.
        MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINTL*>(&r), 2);
        return r;
    }
    RECTL ClientOnDesktop() const { return OnDesktop(client_); }
    // Presses over the marker of value v, moves in steps to client column x and lets go there.
    void Drag(int32_t from, int32_t to) {
        // The press is aimed at the marker's centre, but the target is a plain client column, and
        // the value follows that column: dragging from 30 to column 10 gives 10. An ASSERT in this
        // helper leaves only the helper, so the calling test runs on after a failure.
        const RECTL r = ClientOnDesktop();
        // Two pels above the bottom edge, in the strip the markers occupy below the ramp.
        const int32_t y = r.yBottom + 2;
        const int32_t start = r.xLeft + from + half_;
        ASSERT_TRUE(wintest::PressButton(start, y));
        // Four even moves, the last one exactly on the target, so the release adds no movement.
        // The test of the reports counts on there being four.
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(wintest::MovePointer(start + (r.xLeft + to - start) * i / 4, y));
        ASSERT_TRUE(wintest::ReleaseButton(r.xLeft + to, y));
    }
    std::vector<Report> Reports() const {
        std::lock_guard<std::mutex> hold(gLock);
        // Returns a copy, so callers can look through it without holding the lock.
        return gReports;
    }
    // The values the record holds, the texts show and the last report gave agree.
    void ExpectValues(int32_t shadow, int32_t highlight) const {
        EXPECT_EQ(host_.range.shadow, shadow);
        EXPECT_EQ(host_.range.highlight, highlight);
        EXPECT_EQ(wintest::ItemText(dialog_, kShadowText), std::to_string(shadow));
        EXPECT_EQ(wintest::ItemText(dialog_, kHighlightText), std::to_string(highlight));
        const std::vector<Report> reports = Reports();
        // Stops here when nothing was reported, as back() needs at least one entry.
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), Report(shadow, highlight));
    }

    wintest::UiThread ui_;
    HWND owner_ = 0, dialog_ = 0, client_ = 0;
    HostRecord host_{{30, 220, 0, 0, 0, 0}, 0};
    int32_t half_ = 0, markerHeight_ = 0;
};

TEST_F(ToneRangeControlTest, SitsOverItsItemAndDrawsTheRampTheMarkersAndTheValues) {
    const RECTL r = ClientOnDesktop();
    EXPECT_EQ(r.xRight - r.xLeft, effects::DisplayMarkerSize().cx + 257);
    EXPECT_EQ(r.yTop - r.yBottom, 30);
    const RECTL item = OnDesktop(QueryDialogItem(dialog_, kArea)), outer = OnDesktop(host_.frame);
    // The sums of the edges are twice the centres, so a difference of 1 allows half a pel for odd
    // sizes.
    EXPECT_LE(std::abs((outer.xLeft + outer.xRight) - (item.xLeft + item.xRight)), 1) << "centred across";
    EXPECT_LE(std::abs((outer.yBottom + outer.yTop) - (item.yBottom + item.yTop)), 1)
        << "centred up and down";

    // 0x00RRGGBB of a grey.
    const auto grey = [](int32_t v) { return static_cast<RGBColor>(v * 0x010101); };
    const int32_t y = r.yBottom + markerHeight_ + 5;
    // Columns 29, 31, 219 and 221 sit right beside the marker lines and must still show the plain
    // ramp, which proves the lines are one pel wide.
    for (const int32_t i : {0, 29, 31, 128, 219, 221, 255})
        EXPECT_EQ(wintest::ScreenPixel(r.xLeft + half_ + i, y), grey(i)) << "ramp column " << i;
    // At 30 the ramp is grey 30 and the line is 255 - 30 = 225.
    for (const int32_t v : {30, 220})
        EXPECT_EQ(wintest::ScreenPixel(r.xLeft + half_ + v, y), grey(255 - v))
            << "the marker line at " << v << " inverts the ramp";
    EXPECT_EQ(wintest::ItemText(dialog_, kShadowText), "30");
    EXPECT_EQ(wintest::ItemText(dialog_, kHighlightText), "220");
    EXPECT_TRUE(Reports().empty()) << "painting reports nothing";
}

TEST_F(ToneRangeControlTest, DraggingEitherMarkerMovesItWithinItsBoundsAndReportsEveryStep) {
    struct Step {
        const char* what;
        int32_t from, to;  // the marker's value, the client column it is dragged to
        int32_t shadow, highlight;
    };
    // The steps build on each other, each starting from the values the one before it left. The
    // markers stay 4 apart: the shadow stops at 220 - 4 = 216, and later the highlight stops at
    // 216 + 4 = 220.
    const Step steps[] = {
        {"shadow down", 30, 10, 10, 220},
        {"shadow up against the highlight", 10, 250, 216, 220},
        {"highlight up past the end of the ramp", 220, 262, 216, 255},
        {"highlight down against the shadow", 255, 0, 216, 220},
        {"shadow down to the start", 216, 0, 0, 220},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const size_t before = Reports().size();
        Drag(step.from, step.to);
        // Moves that are held back by a limit are counted too, so a host must expect reports with
        // unchanged values.
        EXPECT_EQ(Reports().size(), before + 4) << "one report for each move, changed or not";
        ExpectValues(step.shadow, step.highlight);
        EXPECT_EQ(QueryCapture(), 0u) << "released with the button";
    }
}

TEST_F(ToneRangeControlTest, ThePointerIsKeptInsideTheControlWhileDragging) {
    const RECTL r = ClientOnDesktop();
    // The two targets lie beyond opposite corners, so all four edges are tried.
    for (const auto& [from, to] : {std::pair{220, POINTL{r.xRight + 60, r.yTop + 40}},
                                   std::pair{30, POINTL{r.xLeft - 50, r.yBottom - 20}}}) {
        ASSERT_TRUE(wintest::PressButton(r.xLeft + from + half_, r.yBottom + 2));
        ASSERT_TRUE(wintest::MovePointer(to.x, to.y));
        POINTL at{};
        // Read while the button is still down, since the limit applies during the drag. The
        // release then uses this position and not the target outside.
        QueryPointerPos(&at);
        ASSERT_TRUE(wintest::ReleaseButton(at.x, at.y));
        EXPECT_TRUE(at.x >= r.xLeft && at.x <= r.xRight && at.y >= r.yBottom && at.y <= r.yTop)
            << "the pointer at " << at.x << ", " << at.y;
    }
    // The edges lie beyond the ends of the ramp, so the values stop at 0 and 255.
    ExpectValues(0, 255);
}

TEST_F(ToneRangeControlTest, WithBothMarkersUnderThePointerTheHighlightIsPickedAndAMissPicksNone) {
    Drag(30, 216);  // shadow 216, highlight 220: within half a marker of each other
    ASSERT_EQ(host_.range.shadow, 216);
    // The press falls between the markers, 2 from each, and only the highlight moves.
    Drag(218, 240);
    ExpectValues(216, 240);
    // State 2 stands for the highlight and stays set after the release; a press that misses both
    // markers puts it back to 0.
    EXPECT_EQ(host_.range.dragState, 2);

    const size_t before = Reports().size();
    Drag(100, 150);  // no marker near the press
    EXPECT_EQ(host_.range.dragState, 0);
    // Moves are reported only while a marker is held, so a missed press adds nothing.
    EXPECT_EQ(Reports().size(), before);
    EXPECT_EQ(host_.range.shadow, 216);
    EXPECT_EQ(host_.range.highlight, 240);
}

TEST_F(ToneRangeControlTest, KeysMoveTheMarkerPickedLastAndUpAndDownPickOne) {
    const RECTL r = ClientOnDesktop();
    // Keys reach the control only once it has the focus, and column 100 is far from the markers at
    // 30 and 220, so the click changes no value.
    ASSERT_TRUE(wintest::ClickAt(r.xLeft + 100, r.yBottom + 2));  // the focus, no marker
    ASSERT_EQ(QueryFocus(), client_);
    ASSERT_TRUE(wintest::PressKey(VK_RIGHT));  // the shadow's at first
    ExpectValues(31, 220);
    // Up only switches the keys to the highlight. The three presses that follow take it from 220
    // to 217 and leave the shadow at 31.
    ASSERT_TRUE(wintest::PressKey(VK_UP));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(wintest::PressKey(VK_LEFT));
    ExpectValues(31, 217);
    ASSERT_TRUE(wintest::PressKey(VK_DOWN));
    ASSERT_TRUE(wintest::PressKey(VK_LEFT));
    ExpectValues(30, 217);

    Drag(217, 36);  // picks the highlight by mouse: the keys follow it
    ExpectValues(30, 36);
    // Two steps bring the highlight from 36 to 34, the lowest it can go with the shadow at 30.
    ASSERT_TRUE(wintest::PressKey(VK_LEFT));
    ASSERT_TRUE(wintest::PressKey(VK_LEFT));
    ExpectValues(30, 34);
    ASSERT_TRUE(wintest::PressKey(VK_LEFT));  // the gap holds
    ExpectValues(30, 34);
}

}  // namespace
