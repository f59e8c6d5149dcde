// Input routing, capture, focus and activation, keys, double clicks, drags, hooks and timers.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/display/display.h"
#include "tests/platform/win/ui_thread.h"

namespace wintest {
namespace {

using display::InputEvent;
using display::InputKind;

void Pointer(InputKind kind, int32_t x, int32_t y, int32_t button = 0, uint32_t modifiers = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    e.modifiers = modifiers;
    display::InjectInput(e);
}

void Key(InputKind kind, uint32_t virtualKey, uint32_t character, uint32_t modifiers = 0) {
    InputEvent e;
    e.kind = kind;
    e.virtualKey = virtualKey;
    e.character = character;
    e.modifiers = modifiers;
    display::InjectInput(e);
}

void Click(int32_t x, int32_t y, int32_t button = 1) {
    Pointer(InputKind::ButtonDown, x, y, button);
    Pointer(InputKind::ButtonUp, x, y, button);
}

// Messages that come from creating, painting, focusing and activating windows. Input() leaves them
// out, so a test can compare exact sequences of input messages even after it has moved the focus.
const std::vector<uint32_t> kNoise = {WM_PAINT, WM_SIZE,   WM_CREATE,   WM_SHOW,
                                      WM_MOVE,  WM_ENABLE, WM_SETFOCUS, WM_ACTIVATE};

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheJournal().Clear();
        ASSERT_TRUE(display::OpenDisplay("headless", 200, 150));
        InitializeAnchorBlock();  // connects the router to the screen
        back = MakeRecorder(ui, HWND_DESKTOP, 0, 0, 100, 100);
        front = MakeRecorder(ui, back, 40, 30, 50, 50);
        ASSERT_TRUE(WaitUntilIdle(2000));
        // Drops the messages of window creation, which the wait above has let through, so that
        // each test starts with an empty journal.
        TheJournal().Clear();
    }
    void TearDown() override {
        // The handler can hold references to locals of the test body that has just returned, so it
        // is removed before further messages are sent.
        SetExtraHandler(nullptr);
        SetCapture(0);
        ui.Stop();
        display::CloseDisplay();
    }
    std::vector<uint32_t> Input(HWND w) const { return TheJournal().Messages(w, kNoise); }
    UiThread ui;
    HWND back = 0, front = 0;
};

TEST_F(InputTest, PointerInputGoesToTheTopmostWindowInItsCoordinates) {
    struct Case {
        int32_t x, y;
        bool toFront;
        int32_t localX, localY;
    } cases[] = {
        {50, 40, true, 10, 10}, {10, 20, false, 10, 20}, {89, 79, true, 49, 49}, {90, 80, false, 90, 80}};
    // The cases stand on both sides of the edge of `front`: 89,79 is its last point and gives
    // 89-40=49 and 79-30=49, while 90,80 is the first point outside and falls to `back`, whose
    // origin is the screen's.
    for (const Case& c : cases) {
        TheJournal().Clear();
        Pointer(InputKind::PointerMove, c.x, c.y);
        ASSERT_TRUE(WaitUntilIdle(2000));
        HWND target = c.toFront ? front : back;
        auto moves = TheJournal().Of(target, WM_MOUSEMOVE);
        ASSERT_EQ(moves.size(), 1u) << c.x << "," << c.y;
        POINTL p = ParamPoint(moves[0].mp1);
        EXPECT_EQ(p.x, c.localX);
        EXPECT_EQ(p.y, c.localY);
        // The message is handled on the thread that owns the window, not on the one that injected
        // it.
        EXPECT_EQ(moves[0].thread, ui.Id());
        EXPECT_TRUE(TheJournal().Of(c.toFront ? back : front, WM_MOUSEMOVE).empty());
    }
    Pointer(InputKind::PointerMove, 150, 120);  // over the desktop only: nobody
    ASSERT_TRUE(WaitUntilIdle(2000));
    // The position is tracked even when no window received the move.
    POINTL at;
    ASSERT_TRUE(QueryPointerPos(&at));
    EXPECT_EQ(at.x, 150);
    EXPECT_EQ(at.y, 120);
}

TEST_F(InputTest, CaptureTakesEveryPointerMessageAndIsQueryableFromAnyThread) {
    // The capture is set from a thread that neither owns `back` nor runs the test, and the test
    // thread then sees it.
    std::thread other([&] { EXPECT_TRUE(SetCapture(back)); });
    other.join();
    EXPECT_EQ(QueryCapture(), back);
    Pointer(InputKind::ButtonDown, 50, 40, 1);  // over `front`
    Pointer(InputKind::PointerMove, 190, 140);  // outside both
    Pointer(InputKind::ButtonUp, 190, 140, 1);
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(Input(back), (std::vector<uint32_t>{WM_BUTTON1DOWN, WM_MOUSEMOVE, WM_BUTTON1UP}));
    EXPECT_TRUE(Input(front).empty());
    // Captured positions stay relative to the capturing window and are not cut to its size: 190
    // minus an origin of 0 is 190, though `back` is only 100 wide.
    POINTL p = ParamPoint(TheJournal().Of(back, WM_MOUSEMOVE)[0].mp1);
    EXPECT_EQ(p.x, 190);
    ASSERT_TRUE(SetCapture(0));
    EXPECT_EQ(QueryCapture(), 0u);
    ASSERT_TRUE(SetCapture(front));
    ASSERT_TRUE(DestroyWindow(front));
    EXPECT_EQ(QueryCapture(), 0u);  // released with its window
}

TEST_F(InputTest, DisabledWindowsAndTheirChildrenGetNoInput) {
    // Only the parent is disabled. The click at 50,40 lands on `front`, which is enabled itself
    // and must still get nothing.
    ASSERT_TRUE(EnableWindow(back, false));
    Click(50, 40);
    Click(10, 10);
    // Taking the focus still succeeds under a disabled parent; it is the key that is dropped. The
    // WM_SETFOCUS this causes is filtered out by Input().
    ASSERT_TRUE(SetFocus(front));
    Key(InputKind::KeyDown, 0, 'a');
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_TRUE(Input(front).empty());
    EXPECT_TRUE(Input(back).empty());
}

TEST_F(InputTest, FocusFromAnotherThreadNotifiesOnTheOwnersThread) {
    ASSERT_TRUE(SetFocus(front));
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(QueryFocus(), front);
    // The focus is on the child, but the active window is the top-level window above it.
    EXPECT_EQ(QueryActiveWindow(), back);
    auto gained = TheJournal().Of(front, WM_SETFOCUS);
    ASSERT_EQ(gained.size(), 1u);
    // In WM_SETFOCUS mp2 is 1 for the window that gains the focus and 0 for the one that loses it;
    // mp1 names the other window, as the loss further down shows.
    EXPECT_EQ(gained[0].mp2, 1u);
    EXPECT_EQ(gained[0].thread, ui.Id());
    auto activated = TheJournal().Of(back, WM_ACTIVATE);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0].mp1, 1u);

    UiThread other;
    HWND second = MakeRecorder(other, HWND_DESKTOP, 120, 0, 50, 50);
    // Forgets the first gain and activation, so that the counts and first entries below belong to
    // the change between the two threads.
    TheJournal().Clear();
    ASSERT_TRUE(SetFocus(second));
    ASSERT_TRUE(WaitUntilIdle(2000));
    auto lost = TheJournal().Of(front, WM_SETFOCUS);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].mp1, second);
    EXPECT_EQ(lost[0].mp2, 0u);
    EXPECT_EQ(TheJournal().Of(back, WM_ACTIVATE).at(0).mp1, 0u);
    EXPECT_EQ(TheJournal().Of(second, WM_ACTIVATE).at(0).mp1, 1u);
    EXPECT_EQ(TheJournal().Of(second, WM_SETFOCUS).at(0).thread, other.Id());
    ASSERT_TRUE(DestroyWindow(second));
    // Destroying the focus window leaves no focus at all: it does not go back to `front`.
    EXPECT_EQ(QueryFocus(), 0u);
    EXPECT_FALSE(SetFocus(second));
}

TEST_F(InputTest, ActivatingAWindowActivatesItsTopLevelWindow) {
    ASSERT_TRUE(SetActiveWindow(front));
    EXPECT_EQ(QueryActiveWindow(), back);
    // The focus follows the activated top-level window, not the child named in the call.
    EXPECT_EQ(QueryFocus(), back);
    HWND other = MakeRecorder(ui, HWND_DESKTOP, 120, 0, 50, 50);
    // The zeros are not applied, as neither SWP_MOVE nor SWP_SIZE is given; the call only raises
    // and activates the window.
    ASSERT_TRUE(SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE));
    EXPECT_EQ(QueryActiveWindow(), other);
    EXPECT_FALSE(SetActiveWindow(HWND_DESKTOP));
    ASSERT_TRUE(WaitUntilIdle(2000));
    auto deactivated = TheJournal().Of(back, WM_ACTIVATE);
    // `back` got two notices, first its activation and then its loss. The second carries the new
    // active window in mp2.
    ASSERT_EQ(deactivated.size(), 2u);
    EXPECT_EQ(deactivated[1].mp1, 0u);
    EXPECT_EQ(deactivated[1].mp2, other);
}

TEST_F(InputTest, KeysReachTheFocusWindowWithFlagsAndState) {
    ASSERT_TRUE(SetFocus(front));
    Key(InputKind::KeyDown, VK_SHIFT, 0, display::kShift);
    // Read right after the injection with no wait: the key state does not depend on the window
    // having handled the message.
    EXPECT_EQ(QueryKeyState(VK_SHIFT), 0x8000);
    Key(InputKind::KeyDown, 0, 'A', display::kShift);
    Key(InputKind::KeyUp, VK_TAB, 0, display::kShift);
    Key(InputKind::KeyUp, VK_SHIFT, 0, 0);
    EXPECT_EQ(QueryKeyState(VK_SHIFT), 0);
    ASSERT_TRUE(WaitUntilIdle(2000));
    auto chars = TheJournal().Of(front, WM_CHAR);
    // Presses and releases both arrive as WM_CHAR: Shift down, A down, Tab up, Shift up. The low
    // word of mp1 holds the flags and the high word the repeat count; mp2 holds the character in
    // its low word and the virtual key in its high word.
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(LowWord(chars[1].mp1), KC_CHAR | KC_SHIFT);
    EXPECT_EQ(LowWord(chars[1].mp2), 'A');
    EXPECT_EQ(LowWord(chars[2].mp1), KC_VIRTUALKEY | KC_KEYUP | KC_SHIFT);
    EXPECT_EQ(HighWord(chars[2].mp2), VK_TAB);
    EXPECT_EQ(HighWord(chars[0].mp1), 1);  // repeat count
}

// The press at 11,11 pairs with the one at 10,10 and becomes the double click. That uses up the
// pair, so the press at 12,12 is a plain one again although it is just as near. The last press is
// 28 away from it and cannot pair either.
TEST_F(InputTest, DoubleClicksComeAsTheSecondPress) {
    Click(10, 10);
    Click(11, 11);
    Click(12, 12);
    Click(40, 10);  // too far from the last press
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(Input(back),
              (std::vector<uint32_t>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP,
                                     WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DOWN, WM_BUTTON1UP}));
}

// The move to 12,12 is 2 from the press and starts nothing. The move to 30,12 is 20 away: it
// arrives as an ordinary move first and WM_BEGINDRAG follows it. The release then comes as
// WM_ENDDRAG in place of WM_BUTTON2UP.
TEST_F(InputTest, ButtonTwoDragBeginsPastTheDragDistanceAndEndsWithoutButtonUp) {
    Pointer(InputKind::ButtonDown, 10, 10, 2);
    Pointer(InputKind::PointerMove, 12, 12);  // within the distance
    Pointer(InputKind::PointerMove, 30, 12);  // beyond it
    Pointer(InputKind::PointerMove, 35, 12);
    Pointer(InputKind::ButtonUp, 35, 12, 2);
    Click(60, 10, 2);  // a plain click keeps its button-up
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(Input(back), (std::vector<uint32_t>{WM_BUTTON2DOWN, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_BEGINDRAG,
                                                  WM_MOUSEMOVE, WM_ENDDRAG, WM_BUTTON2DOWN, WM_BUTTON2UP}));
    // The drag message reports the press position 10,10, not 30,12 where the distance was passed.
    POINTL start = ParamPoint(TheJournal().Of(back, WM_BEGINDRAG)[0].mp1);
    EXPECT_EQ(start.x, 10);  // where the button went down
    EXPECT_EQ(start.y, 10);
}

TEST_F(InputTest, ButtonStateIsQueryableAndCarriedByPointerMessages) {
    Pointer(InputKind::ButtonDown, 10, 10, 1);
    EXPECT_EQ(QueryKeyState(VK_BUTTON1), 0x8000);
    // The event itself brings only Shift and names no button. The button flag in the message comes
    // from the press that is still held.
    Pointer(InputKind::PointerMove, 11, 10, 0, display::kShift);
    Pointer(InputKind::ButtonUp, 11, 10, 1);
    EXPECT_EQ(QueryKeyState(VK_BUTTON1), 0);
    ASSERT_TRUE(WaitUntilIdle(2000));
    auto move = TheJournal().Of(back, WM_MOUSEMOVE).at(0);
    EXPECT_EQ(LowWord(move.mp2), PF_BUTTON1 | PF_SHIFT);
}

TEST_F(InputTest, DefaultProcessingFocusesOnButtonDownAndSetsTheArrowOnMove) {
    // Starts from another shape, so that finding the arrow later proves that the move has set it.
    ASSERT_TRUE(SetPointer(QuerySystemPointer(SPTR_TEXT)));
    Click(50, 40);
    Pointer(InputKind::PointerMove, 51, 40);
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(QueryFocus(), front);
    EXPECT_EQ(QueryPointer(), QuerySystemPointer(SPTR_ARROW));
    // A window that answers the move itself keeps its own pointer.
    SetExtraHandler([](HWND, uint32_t msg, MPARAM, MPARAM, MRESULT* r) {
        if (msg != WM_MOUSEMOVE) return false;
        // Returning true keeps the move from default processing, which would otherwise put the
        // arrow back.
        SetPointer(QuerySystemPointer(SPTR_MOVE));
        *r = 1;
        return true;
    });
    Pointer(InputKind::PointerMove, 52, 40);
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(QueryPointer(), QuerySystemPointer(SPTR_MOVE));
}

TEST_F(InputTest, SettingThePointerPositionMovesAndClamps) {
    ASSERT_TRUE(SetPointerPos(55, 45));
    ASSERT_TRUE(WaitUntilIdle(2000));
    auto moves = TheJournal().Of(front, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    // 55 minus the left edge of `front` at 40 is 15. Moving the pointer by call produces a move
    // message just as the device does.
    EXPECT_EQ(ParamPoint(moves[0].mp1).x, 15);
    // Each coordinate is clamped by itself to the 200 by 150 screen: -10 becomes 0 and 500 becomes
    // 149, the last row.
    ASSERT_TRUE(SetPointerPos(-10, 500));
    POINTL at;
    QueryPointerPos(&at);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 149);
}

// The hook is a plain function and cannot capture, so it reaches the test's local vectors through
// these pointers. They must be set before the hook is installed, and the hook released before the
// vectors go.
std::vector<QMSG>* g_hooked = nullptr;
std::vector<uint32_t>* g_order = nullptr;
void Hook(const QMSG& m) {
    g_hooked->push_back(m);
    // A 0 marks a hook call in the same list where the handler writes message numbers, which makes
    // their relative order visible.
    g_order->push_back(0);
}

TEST_F(InputTest, HooksSeeEveryInputMessageBeforeDispatchAndSwallowNone) {
    std::vector<QMSG> hooked;
    std::vector<uint32_t> order;
    g_hooked = &hooked;
    g_order = &order;
    SetExtraHandler([&](HWND, uint32_t msg, MPARAM, MPARAM, MRESULT*) {
        if (msg == WM_MOUSEMOVE || msg == WM_USER) order.push_back(msg);
        return false;
    });
    bool installed = false;
    // Hooks belong to the queue of the calling thread, so installing and releasing run on the UI
    // thread.
    ui.Run([&] { installed = SetInputHook(Hook); });
    ASSERT_TRUE(installed);
    Pointer(InputKind::PointerMove, 10, 10);
    Pointer(InputKind::PointerMove, 50, 40);
    PostMessage(back, WM_USER, 0, 0);  // not input: the hook does not see it
    ASSERT_TRUE(WaitUntilIdle(2000));
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_EQ(hooked[0].hwnd, back);
    EXPECT_EQ(hooked[1].hwnd, front);
    // Each move has its hook call directly before it, and WM_USER stands without one.
    EXPECT_EQ(order, (std::vector<uint32_t>{0, WM_MOUSEMOVE, 0, WM_MOUSEMOVE, WM_USER}));
    bool released = false, again = true;
    ui.Run([&] {
        released = ReleaseInputHook(Hook);
        again = ReleaseInputHook(Hook);
    });
    EXPECT_TRUE(released);
    EXPECT_FALSE(again);
    Pointer(InputKind::PointerMove, 11, 10);
    ASSERT_TRUE(WaitUntilIdle(2000));
    EXPECT_EQ(hooked.size(), 2u);
    EXPECT_FALSE(SetInputHook(Hook));  // the test thread has no queue
}

TEST_F(InputTest, TimersTickUntilStopped) {
    // Both a timer id of 0 and an interval of 0 are refused with 0. A started timer returns its
    // own id.
    EXPECT_EQ(StartTimer(back, 0, 10), 0u);
    EXPECT_EQ(StartTimer(back, 3, 0), 0u);
    ASSERT_EQ(StartTimer(back, 3, 5), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_TRUE(StopTimer(back, 3));
    EXPECT_FALSE(StopTimer(back, 3));
    // Ticks already on their way are handled before the count is taken, so the later comparison
    // sees only ticks made after the stop.
    ASSERT_TRUE(WaitUntilIdle(2000));
    size_t ticks = TheJournal().Of(back, WM_TIMER).size();
    // 60 ms at 5 ms each is about 12 ticks. The upper bound allows one more, and the low lower
    // bound leaves room for a busy machine.
    EXPECT_GE(ticks, 3u);
    EXPECT_LE(ticks, 13u);
    EXPECT_EQ(TheJournal().Of(back, WM_TIMER).at(0).mp1, 3u);
    // Long enough for four more ticks if the timer were still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(TheJournal().Of(back, WM_TIMER).size(), ticks);
    ASSERT_EQ(StartTimer(front, 4, 5), 4u);
    ASSERT_TRUE(DestroyWindow(front));  // its timers go with it
    EXPECT_FALSE(StopTimer(front, 4));
}

}  // namespace
}  // namespace wintest
