// Invalidation, paint synthesis, message order, synchronous paint, exposure and scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "platform/display/display.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/platform/win/ui_thread.h"

namespace platform {
// For comparing rectangles in expectations (found by argument-dependent look-up).
bool operator==(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}
void PrintTo(const RECTL& r, std::ostream* out) {
    *out << "{" << r.xLeft << ", " << r.yBottom << ", " << r.xRight << ", " << r.yTop << "}";
}
}  // namespace platform

namespace wintest {
namespace {

constexpr uint32_t kA = WM_USER + 10, kB = WM_USER + 11, kSent = WM_USER + 12;

// Painter windows fill themselves with the colour in window word 4 and note their update rect.
std::mutex g_rectsLock;
// Filled on the painting thread and read by the test, both under g_rectsLock. A window's list
// grows by one rectangle per WM_PAINT, so its size is the number of paints and its last entry the
// latest update area.
std::map<HWND, std::vector<RECTL>> g_updates;
std::map<HWND, HPS> g_lastPS;

// Journals each message before acting on it, so the journal shows the order of arrival. Everything
// but WM_PAINT goes to the default procedure; WM_PAINT fills the whole window and records the
// update rectangle that BeginPaint reported.
MRESULT PainterProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    TheJournal().Add(Received{hwnd, msg, mp1, mp2, std::this_thread::get_id()});
    if (msg != WM_PAINT) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    RECTL update{}, whole{};
    HPS ps = BeginPaint(hwnd, &update);
    QueryWindowRect(hwnd, &whole);
    // Switches the presentation space to RGB mode, so that the value in the window word can be
    // used as a colour directly.
    CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
    FillRect(ps, &whole, static_cast<int32_t>(QueryWindowULong(hwnd, 4)));
    EndPaint(ps);
    // Locked only after the painting is done, so no window call is made with the mutex held.
    std::lock_guard<std::mutex> hold(g_rectsLock);
    g_updates[hwnd].push_back(update);
    g_lastPS[hwnd] = ps;
    return 0;
}

class PaintingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheJournal().Clear();
        {
            std::lock_guard<std::mutex> hold(g_rectsLock);
            g_updates.clear();
            g_lastPS.clear();
        }
        // The colour takes four bytes at offset 4, so the class needs 8 bytes of window words.
        RegisterClass("Painter", PainterProc, 0, 8);
        RegisterClass("SyncPainter", PainterProc, CS_SYNCPAINT, 8);
        ASSERT_TRUE(display::OpenDisplay("headless", 200, 150));
    }
    void TearDown() override {
        // The window thread stops first, so that it does not paint on a display that is already
        // closed.
        ui.Stop();
        display::CloseDisplay();
    }
    // Creates the window hidden, stores the colour and only then shows it. The window belongs to
    // another thread, which could otherwise paint before the colour is set.
    HWND Painter(HWND parent, int32_t x, int32_t y, int32_t cx, int32_t cy, RGBColor color,
                 const char* cls = "Painter") {
        HWND w = MakeRecorder(ui, parent, x, y, cx, cy, false, cls);
        SetWindowULong(w, 4, color);
        ShowWindow(w, true);
        return w;
    }
    // Returns a copy, which stays valid after the lock is released and does not change when the
    // window paints again. A window that has not painted gives an empty list.
    static std::vector<RECTL> Updates(HWND w) {
        std::lock_guard<std::mutex> hold(g_rectsLock);
        return g_updates[w];
    }
    UiThread ui;
};

TEST_F(PaintingTest, SentThenPostedThenPaintThenTimer) {
    HWND w = MakeRecorder(ui, HWND_DESKTOP, 0, 0, 50, 50);
    ASSERT_TRUE(WaitUntilIdle(2000));
    TheJournal().Clear();
    std::thread sender;
    // The thread does not look at its queue while this runs, so the timer, the invalid area, both
    // posts and the send are all pending when it returns to its loop. The order then comes from
    // the queue's priorities and not from the order of the calls.
    ui.Run([&] {
        StartTimer(w, 7, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the timer is due
        InvalidateRect(w, nullptr, false);
        PostMessage(w, kA, 0, 0);
        PostMessage(w, kB, 0, 0);
        // Needs a thread of its own, since a send from the owner would be a direct call. It is
        // joined outside the lambda: the send is answered only after Run has ended, so a join in
        // here would wait forever.
        sender = std::thread([&] { SendMessage(w, kSent, 0, 0); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the send is waiting now
    });
    ASSERT_TRUE(WaitUntilIdle(2000));
    sender.join();
    StopTimer(w, 7);
    auto seen = TheJournal().Messages(w, {WM_MOUSEMOVE});
    // The timer may have fired more than once by now, so only the first five messages are
    // compared.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<uint32_t>(seen.begin(), seen.begin() + 5),
              (std::vector<uint32_t>{kSent, kA, kB, WM_PAINT, WM_TIMER}));
}

TEST_F(PaintingTest, PaintMessageOnlyWhileSomethingIsInvalid) {
    HWND w = Painter(HWND_DESKTOP, 10, 10, 40, 30, 0xFF0000);
    ASSERT_TRUE(WaitUntilIdle(2000));
    ASSERT_EQ(Updates(w).size(), 1u);  // shown once
    EXPECT_EQ(Updates(w)[0], (RECTL{0, 0, 40, 30}));
    EXPECT_EQ(ScreenPixel(10, 10), 0xFF0000u);
    // The last pixel inside: 10 + 40 - 1 = 49 and 10 + 30 - 1 = 39. Right and top edges are
    // exclusive, so (50, 40) already shows the desktop.
    EXPECT_EQ(ScreenPixel(49, 39), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(50, 40), display::kDesktopColor);
    ASSERT_TRUE(WaitUntilIdle(200));
    EXPECT_EQ(Updates(w).size(), 1u);  // validated by BeginPaint: no second paint
}

TEST_F(PaintingTest, PostedPaintArrivesWithNothingInvalidAndBeginPaintWorks) {
    HWND w = Painter(HWND_DESKTOP, 10, 10, 40, 30, 0x00FF00);
    ASSERT_TRUE(WaitUntilIdle(2000));
    ASSERT_TRUE(PostMessage(w, WM_PAINT, 0, 0));
    ASSERT_TRUE(WaitUntilIdle(2000));
    auto updates = Updates(w);
    ASSERT_EQ(updates.size(), 2u);
    // The first entry comes from showing the window. The posted WM_PAINT finds nothing invalid and
    // gets an empty rectangle, yet still a usable presentation space.
    EXPECT_TRUE(IsRectEmpty(updates[1]));
    // Taken only after the call to Updates, which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> hold(g_rectsLock);
    EXPECT_NE(g_lastPS[w], 0u);
}

TEST_F(PaintingTest, UpdateRegionAddsUpClipsToTheWindowAndValidates) {
    HWND w = MakeRecorder(ui, HWND_DESKTOP, 0, 0, 50, 50);
    ASSERT_TRUE(WaitUntilIdle(2000));
    ui.Run([&] {  // nothing is painted while this runs
        RECTL a{1, 2, 5, 6}, b{40, 40, 80, 80}, r;
        ASSERT_TRUE(InvalidateRect(w, &a, false));
        ASSERT_TRUE(QueryUpdateRect(w, &r));
        EXPECT_EQ(r, a);
        ASSERT_TRUE(InvalidateRect(w, &b, false));
        ASSERT_TRUE(QueryUpdateRect(w, &r));
        // The window is 50 by 50, so b counts only as {40, 40, 50, 50}; the box around that and a
        // is {1, 2, 50, 50}.
        EXPECT_EQ(r, (RECTL{1, 2, 50, 50}));
        ASSERT_TRUE(ValidateRect(w, &b));
        ASSERT_TRUE(QueryUpdateRect(w, &r));
        // Exactly a is left, so the two areas were kept apart; a single joined rectangle could not
        // give a back.
        EXPECT_EQ(r, a);
        ASSERT_TRUE(ValidateRect(w, nullptr));
        EXPECT_FALSE(QueryUpdateRect(w, &r));
    });
}

TEST_F(PaintingTest, InvalidationWithAndWithoutChildren) {
    HWND parent = MakeRecorder(ui, HWND_DESKTOP, 0, 0, 100, 100);
    HWND child = MakeRecorder(ui, parent, 10, 10, 20, 20);
    ASSERT_TRUE(WaitUntilIdle(2000));
    ui.Run([&] {
        RECTL r;
        ASSERT_TRUE(InvalidateRect(parent, nullptr, false));
        EXPECT_TRUE(QueryUpdateRect(parent, &r));
        EXPECT_FALSE(QueryUpdateRect(child, &r));
        ASSERT_TRUE(InvalidateRect(parent, nullptr, true));
        EXPECT_TRUE(QueryUpdateRect(child, &r));
        // In the child's own coordinates: the child sits at (10, 10) in the parent, but its update
        // rectangle starts at 0.
        EXPECT_EQ(r, (RECTL{0, 0, 20, 20}));
    });
}

TEST_F(PaintingTest, InvalidationFromAnotherThreadIsPaintedByTheOwner) {
    HWND w = Painter(HWND_DESKTOP, 0, 0, 60, 60, 0x0000FF);
    ASSERT_TRUE(WaitUntilIdle(2000));
    TheJournal().Clear();
    RECTL part{5, 5, 15, 25};
    std::thread other([&] { InvalidateRect(w, &part, false); });
    // The invalidation must be finished before the wait, or the threads could be found idle before
    // it has happened.
    other.join();
    ASSERT_TRUE(WaitUntilIdle(2000));
    auto paints = TheJournal().Of(w, WM_PAINT);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].thread, ui.Id());
    EXPECT_EQ(Updates(w).back(), part);
}

TEST_F(PaintingTest, SyncPaintIsImmediateOnTheOwnerThread) {
    HWND w = Painter(HWND_DESKTOP, 0, 0, 60, 60, 0x0000FF, "SyncPainter");
    ASSERT_TRUE(WaitUntilIdle(2000));
    size_t before = 0, during = 0;
    ui.Run([&] {
        before = Updates(w).size();
        InvalidateRect(w, nullptr, false);
        // Read before the lambda ends, so a paint that only came from the message loop would not
        // be counted.
        during = Updates(w).size();
    });
    EXPECT_EQ(during, before + 1);
}

TEST_F(PaintingTest, SyncPaintHandlerThatInvalidatesItselfDoesNotRecurse) {
    // Static, because the window procedure below is a plain function pointer and its lambda can
    // capture nothing.
    static std::atomic<int> depth{0}, deepest{0}, paints{0};
    RegisterClass(
        "SelfInvalidator",
        [](HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
            if (msg != WM_PAINT) return DefaultWindowProc(hwnd, msg, mp1, mp2);
            deepest = std::max(deepest.load(), ++depth);
            // There is no BeginPaint here, so the handler validates the window itself; otherwise
            // it would stay invalid and be asked to paint again.
            ValidateRect(hwnd, nullptr);
            // Paints 1 to 4 invalidate the window again and the fifth does not, which ends the
            // chain at 5. depth is lowered only after this call, so a paint nested in it would
            // raise deepest to 2.
            if (++paints < 5) InvalidateRect(hwnd, nullptr, false);
            --depth;
            return 0;
        },
        CS_SYNCPAINT, 0);
    MakeRecorder(ui, HWND_DESKTOP, 0, 0, 30, 30, true, "SelfInvalidator");
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(paints.load(), 5);
    EXPECT_EQ(deepest.load(), 1);
}

// Invalidated from another thread while a posted message waits: a CS_SYNCPAINT window paints
// ahead of the posted message, any other after it.
TEST_F(PaintingTest, SyncPaintFromAnotherThreadGoesAheadOfPostedMessages) {
    struct Case {
        const char* cls;
        std::vector<uint32_t> expected;
    } cases[] = {{"SyncPainter", {WM_PAINT, kA}}, {"Painter", {kA, WM_PAINT}}};
    for (const Case& c : cases) {
        HWND w = Painter(HWND_DESKTOP, 0, 0, 60, 60, 0x0000FF, c.cls);
        ASSERT_TRUE(WaitUntilIdle(2000));
        TheJournal().Clear();
        ui.Run([&] {
            PostMessage(w, kA, 0, 0);
            // Invalidated from a second thread on purpose: on the owner thread a CS_SYNCPAINT
            // window would paint at once, within the call.
            std::thread other([&] { InvalidateRect(w, nullptr, false); });
            other.join();
        });
        ASSERT_TRUE(WaitUntilIdle(2000));
        EXPECT_EQ(TheJournal().Messages(w), c.expected) << c.cls;
        DestroyWindow(w);
    }
}

TEST_F(PaintingTest, HidingRepaintsWhatWasBeneathAndFillsTheDesktop) {
    HWND below = Painter(HWND_DESKTOP, 0, 0, 100, 100, 0x0000FF);
    HWND above = Painter(HWND_DESKTOP, 50, 50, 100, 80, 0xFF0000);
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(ScreenPixel(60, 60), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(40, 40), 0x0000FFu);
    ASSERT_TRUE(ShowWindow(above, false));
    ASSERT_TRUE(WaitUntilIdle(2000));
    // above covers x 50 to 150 and y 50 to 130, below covers 0 to 100 both ways, so hiding above
    // uncovers {50, 50, 100, 100} of below. (120, 120) lay under above alone and goes back to the
    // desktop colour.
    EXPECT_EQ(Updates(below).back(), (RECTL{50, 50, 100, 100}));
    EXPECT_EQ(ScreenPixel(60, 60), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(120, 120), display::kDesktopColor);
    ASSERT_TRUE(ShowWindow(above, true));
    ASSERT_TRUE(SetWindowPos(above, 0, 0, 0, 0, 0, 0));  // nothing asked: nothing repainted
    ASSERT_TRUE(WaitUntilIdle(2000));
    size_t paints = Updates(below).size();
    // With SWP_MOVE alone the zero size is ignored. above now starts at (100, 100), just past the
    // exclusive edge of below, so the area it left costs below exactly one paint.
    ASSERT_TRUE(SetWindowPos(above, 0, 100, 100, 0, 0, SWP_MOVE));
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(Updates(below).size(), paints + 1);
    EXPECT_EQ(ScreenPixel(60, 60), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(110, 110), 0xFF0000u);
    ASSERT_TRUE(DestroyWindow(above));
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(ScreenPixel(110, 110), display::kDesktopColor);
}

TEST_F(PaintingTest, RaisingRepaintsOnlyWhatComesIntoView) {
    HWND a = Painter(HWND_DESKTOP, 0, 0, 100, 100, 0x0000FF);
    HWND b = Painter(HWND_DESKTOP, 50, 0, 100, 100, 0x00FF00);
    ASSERT_TRUE(WaitUntilIdle(2000));
    size_t bPaints = Updates(b).size();
    ASSERT_TRUE(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
    ASSERT_TRUE(WaitUntilIdle(2000));
    // b was made later and covered a from x = 50 on. Raising a exposes just that strip, and b only
    // loses area, so it has nothing to paint.
    EXPECT_EQ(Updates(a).back(), (RECTL{50, 0, 100, 100}));
    EXPECT_EQ(Updates(b).size(), bPaints);
    EXPECT_EQ(ScreenPixel(75, 50), 0x0000FFu);
}

TEST_F(PaintingTest, ScrollMovesVisiblePixelsAndInvalidatesTheUncoveredStrip) {
    HWND w = Painter(HWND_DESKTOP, 0, 0, 60, 40, 0x0000FF);
    ASSERT_TRUE(WaitUntilIdle(2000));
    // Draws a yellow bar over x 0 to 4 without invalidating anything, so the window has no reason
    // to paint it over before the scroll.
    HPS ps = GetPS(w);
    ASSERT_NE(ps, 0u);
    CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL mark{0, 0, 5, 40};
    FillRect(ps, &mark, 0xFFFF00);
    ReleasePS(ps);
    // Checked on the owner thread, which therefore cannot repaint the uncovered strip before it is
    // queried. Scrolling by 10 moves the bar to x 10 to 14, so 15 shows the blue that was at 5.
    ui.Run([&] {
        ASSERT_TRUE(ScrollWindow(w, 10, 0));
        RECTL r;
        ASSERT_TRUE(QueryUpdateRect(w, &r));
        EXPECT_EQ(r, (RECTL{0, 0, 10, 40}));
        EXPECT_EQ(ScreenPixel(12, 20), 0xFFFF00u);  // moved from x = 2
        EXPECT_EQ(ScreenPixel(15, 20), 0x0000FFu);
    });
}

TEST_F(PaintingTest, DrawingHostGivesVisibleRegionsClippedBySiblingsAndChildren) {
    WindowDrawingHost* host = QueryWindowDrawingHost();
    ASSERT_NE(host, nullptr);
    HWND low = MakeRecorder(ui, HWND_DESKTOP, 0, 0, 100, 100);
    HWND high = MakeRecorder(ui, HWND_DESKTOP, 50, 0, 100, 100);
    HWND clipper = 0;
    // The window needs WS_CLIPCHILDREN, so it is created directly, on the thread that is to own
    // it.
    ui.Run([&] {
        clipper = CreateWindow(HWND_DESKTOP, "Recorder", "", WS_VISIBLE | WS_CLIPCHILDREN, 0, 120, 40, 30, 0,
                               HWND_TOP, 0, nullptr);
    });
    HWND child = MakeRecorder(ui, clipper, 10, 10, 10, 10);
    auto area = [](const WindowPlacement& p) {
        int64_t sum = 0;
        for (const RECTL& r : p.visible) sum += int64_t{r.xRight - r.xLeft} * (r.yTop - r.yBottom);
        return sum;
    };
    WindowPlacement p;
    ASSERT_TRUE(host->QueryWindowPlacement(low, &p));
    EXPECT_TRUE(p.showing);
    EXPECT_EQ(area(p), 50 * 100);  // the right half lies under `high`
    ASSERT_TRUE(host->QueryWindowPlacement(high, &p));
    EXPECT_EQ(area(p), 100 * 100);
    EXPECT_EQ(p.origin.x, 50);
    ASSERT_TRUE(host->QueryWindowPlacement(clipper, &p));
    // 1200 for the window less 100 for the child, which WS_CLIPCHILDREN cuts out: 1100.
    EXPECT_EQ(area(p), 40 * 30 - 10 * 10);
    ASSERT_TRUE(host->QueryWindowPlacement(child, &p));
    EXPECT_EQ(p.origin.x, 10);
    // The origin is in screen coordinates: 120 for the parent plus 10 for the child.
    EXPECT_EQ(p.origin.y, 130);
    ShowWindow(high, false);
    ASSERT_TRUE(host->QueryWindowPlacement(high, &p));
    EXPECT_FALSE(p.showing);
    EXPECT_TRUE(p.visible.empty());
    ASSERT_TRUE(host->QueryWindowPlacement(low, &p));
    EXPECT_EQ(area(p), 100 * 100);
    DestroyWindow(high);
    // A hidden window still has a placement, with showing false and no visible area; for a
    // destroyed one the query itself fails.
    EXPECT_FALSE(host->QueryWindowPlacement(high, &p));
}

TEST_F(PaintingTest, UpdateWindowPaintsNowOnTheOwnerThread) {
    HWND w = Painter(HWND_DESKTOP, 0, 0, 60, 60, 0x0000FF);
    ASSERT_TRUE(WaitUntilIdle(2000));
    size_t before = 0, after = 0;
    ui.Run([&] {
        before = Updates(w).size();
        InvalidateRect(w, nullptr, false);
        // Paints the pending area within the call, for a class without CS_SYNCPAINT; the count is
        // read before the message loop could do it.
        UpdateWindow(w);
        after = Updates(w).size();
    });
    EXPECT_EQ(after, before + 1);
}

}  // namespace
}  // namespace wintest
