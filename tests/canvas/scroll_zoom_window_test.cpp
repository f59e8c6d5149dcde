// The canvas frame's scroll bars and the zoom handler on a frame of the headless display: bars set
// from the view, scroll commands moving the view and the bars, the title and the alarm.
#include <gtest/gtest.h>

#include <cstring>

#include "canvas/scroll_bars.h"
#include "canvas/zoom_view.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/frames.h"
#include "platform/win/system.h"
#include "shell/parameter_block.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;

// Sets up a real frame with both scroll bars around a 1000 by 500 image at zoom 1. With a client
// of 200 by 100, the view origin can run from 0 to 800 across and from 0 to 400 up.
class ScrollZoomWindowTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // One scroll line moves the view by this much, so the line commands below step by 10.
        shell::gOperationParameterBlock.settings.panScrollSpeed = 10;
        shell::gOperationParameterBlock.settings.panWithSliderBars = 0;
        ui.Run([&] {
            HWND client = 0;
            const HWND frame = CreateStdWindow(
                HWND_DESKTOP, WS_VISIBLE, FCF_TITLEBAR | FCF_SIZEBORDER | FCF_VERTSCROLL | FCF_HORZSCROLL,
                "Recorder", "", WS_VISIBLE, 0, 0, &client);
            canvas.frameWindow = frame;
            canvas.clientWindow = client;
            canvas.vertScrollBar = WindowFromID(frame, FID_VERTSCROLL);
            canvas.horzScrollBar = WindowFromID(frame, FID_HORZSCROLL);
            RECTL rect{0, 0, 200, 100};  // a client of 200 x 100
            // With false the call turns a client rectangle into the frame around it, so the client
            // ends up at exactly 200 by 100 whatever the borders and bars take.
            CalcFrameRect(frame, &rect, false);
            SetWindowPos(frame, 0, 10, 10, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom,
                         SWP_MOVE | SWP_SIZE);
        });
        std::strcpy(canvas.name, "Untitled");
        canvas.width = 1000;
        canvas.height = 500;
        canvas.zoom = 1.0f;
        Idle();
    }
    static int32_t Position(HWND bar) { return static_cast<int32_t>(SendMessage(bar, SBM_QUERYPOS, 0, 0)); }
    // Waits for the display to settle after the work, so that messages it posted are handled
    // before a test looks at the result.
    void Run(const std::function<void()>& work) {
        ui.Run(work);
        Idle();
    }
    canvas::CanvasRecord canvas{};
};

// The view origin counts from the bottom of the image and the vertical bar from the top, so
// position = 400 - viewOriginY. Origin 400 is position 0, a line down gives 390 and 10, and
// dragging to 400 gives origin 0.
TEST_F(ScrollZoomWindowTest, BarsFollowTheViewAndTheVerticalOneCountsFromTheTop) {
    canvas.viewOriginY = 400.0f;  // the top 100 rows in view
    Run([&] { canvas::UpdateCanvasScrollBars(canvas); });
    EXPECT_EQ(Position(canvas.vertScrollBar), 0);
    EXPECT_EQ(canvas.vertScrollPos, 0);

    Run([&] {
        canvas::HandleScroll(canvas, canvas::ScrollAxis::Vertical, SB_LINEDOWN, 0);
    });  // down the image
    EXPECT_EQ(canvas.viewOriginY, 390.0f);
    EXPECT_EQ(Position(canvas.vertScrollBar), 10);
    // A page is the height of the view, 100 rows: 390 - 100 = 290.
    Run([&] { canvas::HandleScroll(canvas, canvas::ScrollAxis::Vertical, SB_PAGEDOWN, 0); });
    EXPECT_EQ(canvas.viewOriginY, 290.0f);
    Run([&] {
        canvas::HandleScroll(canvas, canvas::ScrollAxis::Vertical, SB_SLIDERPOSITION, 400);
    });  // to the bottom
    EXPECT_EQ(canvas.viewOriginY, 0.0f);
    EXPECT_EQ(canvas.vertScrollPos, 400);

    Run([&] { canvas::HandleScroll(canvas, canvas::ScrollAxis::Horizontal, SB_LINERIGHT, 0); });
    EXPECT_EQ(canvas.viewOriginX, 10.0f);
    EXPECT_EQ(Position(canvas.horzScrollBar), 10);
    Run([&] {
        canvas::HandleScroll(canvas, canvas::ScrollAxis::Horizontal, SB_SLIDERTRACK, 500);
    });  // ignored without panning by slider
    EXPECT_EQ(canvas.viewOriginX, 10.0f);
    // A page to the left from 10 would pass the edge of the image, so the origin stops at 0.
    Run([&] { canvas::HandleScroll(canvas, canvas::ScrollAxis::Horizontal, SB_PAGELEFT, 0); });
    EXPECT_EQ(canvas.viewOriginX, 0.0f);
}

TEST_F(ScrollZoomWindowTest, ZoomSetsTheTitleAndTheSameZoomOnlyBeeps) {
    // At zoom 2 the client shows 100 by 50 image pixels. Centring them on (100, 50) puts the
    // origin at 100 - 50 = 50 and 50 - 25 = 25.
    Run([&] { canvas::SetCanvasZoom(2.0f, 100, 50, canvas); });
    EXPECT_EQ(canvas.zoom, 2.0f);
    char title[64] = "";
    QueryWindowText(canvas.frameWindow, sizeof title, title);
    EXPECT_STREQ(title, "Untitled ID:0  200%");
    EXPECT_EQ(canvas.viewOriginX, 50.0f);  // the clicked point (100, 50) is now the centre
    EXPECT_EQ(canvas.viewOriginY, 25.0f);

    // The alarm count runs on across calls, so only its rise by one is checked. The origin staying
    // at 50 shows that the new point (10, 10) was ignored too.
    const uint32_t alarms = QueryAlarmCount();
    Run([&] { canvas::SetCanvasZoom(2.0f, 10, 10, canvas); });
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
    EXPECT_EQ(canvas.viewOriginX, 50.0f);
}

TEST_F(ScrollZoomWindowTest, ZoomOutStopsAtTheFramesMinimumTrackingSize) {
    const canvas::MinimumView minimum = canvas::QueryMinimumView(canvas);
    ASSERT_GT(minimum.width, 0);
    canvas.width = minimum.width * 3;  // at 1/3 the image is just narrower than the minimum
    canvas.height = 2000;
    EXPECT_EQ(canvas::GetZoomOutFactor(canvas, 1), 0.9f);
    canvas.zoom = 0.4f;
    EXPECT_EQ(canvas::GetZoomOutFactor(canvas, 5), 0.4f);
    EXPECT_EQ(canvas::GetZoomInFactor(canvas, 1), 0.5f);
}

}  // namespace
