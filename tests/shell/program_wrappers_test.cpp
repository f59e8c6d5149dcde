// The thread, post and graphics wrappers, and the object window's hold on the pointer.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/display/display.h"
#include "shell/object_window.h"
#include "shell/thread_wrappers.h"
#include "tests/platform/win/ui_thread.h"

namespace {

using namespace platform;

// Each test opens a small headless display of its own, and closes it afterwards.
class ProgramWrappersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(display::OpenDisplay("headless", 320, 240)); }
    void TearDown() override { display::CloseDisplay(); }
};

TEST_F(ProgramWrappersTest, StartedThreadRunsWithItsIdStored) {
    // Static, because a lambda without captures can still reach it, and because it outlives the
    // test body should the thread start late.
    static std::atomic<ThreadId> seen{0};
    ThreadId id = 0;
    ASSERT_EQ(shell::StartThread(
                  &id, [](void*) { seen = QueryCurrentThreadId(); }, nullptr, shell::kThreadStackBytes),
              0);
    // The thread is not joined here, so the test polls for up to 5000 sleeps of a millisecond
    // until the id appears.
    for (int tries = 0; tries < 5000 && seen.load() == 0; ++tries) SleepMilliseconds(1);
    EXPECT_NE(id, -1);
    EXPECT_EQ(seen.load(), id);
}

TEST_F(ProgramWrappersTest, PostReachesALiveWindowAndGivesUpOnADestroyedOne) {
    wintest::UiThread ui;
    wintest::RegisterRecorders();
    const HWND window = wintest::MakeRecorder(ui, HWND_OBJECT, 0, 0, 0, 0, false);
    EXPECT_TRUE(shell::PostMessageWithRetry(window, WM_USER + 105, 7, 0));
    // Posting only queues the message; the journal is read once the queues have run dry.
    WaitUntilIdle(5000);
    ASSERT_EQ(wintest::TheJournal().Of(window, WM_USER + 105).size(), 1u);
    // Windows are destroyed on the thread that created them, here the UI thread. The handle is
    // then stale, and the same post must return false.
    ui.Run([&] { DestroyWindow(window); });
    EXPECT_FALSE(shell::PostMessageWithRetry(window, WM_USER + 105, 7, 0));
}

// The layer never fails a call for contention, so a failing call is a bad handle: the wrappers
// give up after their bounded attempts instead of spinning for ever.
TEST_F(ProgramWrappersTest, GraphicsWrappersEndOnAHandleThatIsGone) {
    const HDC dc = OpenMemoryDC("*", "Display");
    const SIZEL page{0, 0};
    const HPS ps = CreatePS(dc, &page, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(ps, 0u);
    EXPECT_TRUE(shell::DestroyPresentationSpace(ps));
    // The first call has already freed the handle, so the second one gets a handle that is gone,
    // as do all the calls below.
    EXPECT_FALSE(shell::DestroyPresentationSpace(ps));
    // Two corners of the target rectangle, then the lower left corner of the source.
    const POINTL points[3] = {{0, 0}, {4, 4}, {0, 0}};
    EXPECT_EQ(shell::BitBltWithRetry(ps, ps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    // One row of 4 pixels at 24 bits needs 12 bytes, so 16 are enough.
    uint8_t row[16] = {};
    BITMAPINFOHEADER2 info{kShortBitmapHeader, 4, 1, 1, 24, 0, 0, 0, 0, 0};
    EXPECT_EQ(shell::SetBitmapBitsWithRetry(ps, 0, 1, row, &info), GPI_ALTERROR);
    EXPECT_EQ(shell::QueryBitmapBitsWithRetry(ps, 0, 1, row, &info), GPI_ALTERROR);
    EXPECT_EQ(shell::QueryPaletteWithRetry(ps), HPAL_ERROR);
    CloseDC(dc);
}

TEST_F(ProgramWrappersTest, ObjectWindowLetsThePointerGoWhenAButtonComesUp) {
    wintest::UiThread ui;
    HWND object = 0;
    ui.Run([&] { object = shell::CreateObjectWindow(0); });
    ASSERT_NE(object, 0u);
    EXPECT_EQ(QueryWindow(object, QW_PARENT), HWND_OBJECT);
    // The capture is set anew for each event: pressing button 2 leaves it with the object window,
    // and releasing the button clears it.
    for (display::InputKind kind : {display::InputKind::ButtonDown, display::InputKind::ButtonUp}) {
        ui.Run([&] { SetCapture(object); });
        display::InputEvent e;
        e.kind = kind;
        e.x = e.y = 10;
        e.button = 2;
        display::InjectInput(e);
        WaitUntilIdle(5000);
        EXPECT_EQ(QueryCapture(), kind == display::InputKind::ButtonUp ? 0u : object);
    }
}

}  // namespace
