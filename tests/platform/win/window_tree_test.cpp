// Windows: creation, destruction, handles, words, the tree, z-order and geometry.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/display.h"
#include "tests/platform/win/ui_thread.h"

namespace wintest {
namespace {

// Gives each test an empty journal, a 200 by 150 headless screen and one UI thread. The thread is
// a member, so it already runs when SetUp opens the display. TearDown drops the extra handler,
// which may refer to a test's own state, and ends the thread and its loop before the display
// closes.
class WindowTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheJournal().Clear();
        ASSERT_TRUE(display::OpenDisplay("headless", 200, 150));
    }
    void TearDown() override {
        SetExtraHandler(nullptr);
        ui.Stop();
        display::CloseDisplay();
    }
    HWND Make(HWND parent, int32_t x, int32_t y, int32_t cx, int32_t cy, bool visible = true) {
        return MakeRecorder(ui, parent, x, y, cx, cy, visible);
    }
    UiThread ui;
};

TEST_F(WindowTreeTest, CreationSendsCreateThenSizeOnTheCreatingThread) {
    HWND w = Make(HWND_DESKTOP, 10, 10, 30, 20);
    ASSERT_NE(w, 0u);
    // Painting is left out, so that only the order of creation's own messages is compared.
    auto seen = TheJournal().Messages(w, {WM_PAINT});
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], WM_CREATE);
    EXPECT_EQ(seen[1], WM_SIZE);
    auto size = TheJournal().Of(w, WM_SIZE);
    EXPECT_EQ(size[0].mp2, MakeParam(30, 20));
    EXPECT_EQ(size[0].thread, ui.Id());
}

TEST_F(WindowTreeTest, CreateFailsForUnknownClassOrParentOrRefusal) {
    HWND none = 0;
    ui.Run([&] {
        none = CreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr);
    });
    EXPECT_EQ(none, 0u);
    // No window has this handle, so it cannot serve as a parent.
    EXPECT_EQ(Make(0xFFFFFF, 0, 0, 1, 1), 0u);
    // Answering WM_CREATE with 1 refuses the window. For other messages the handler returns false,
    // so the value it wrote is ignored and default processing follows.
    SetExtraHandler([](HWND, uint32_t msg, MPARAM, MPARAM, MRESULT* r) {
        *r = 1;
        return msg == WM_CREATE;
    });
    EXPECT_EQ(Make(HWND_DESKTOP, 0, 0, 1, 1), 0u);
}

TEST_F(WindowTreeTest, HandlesAreNeverReusedAndStaleHandlesAreRefused) {
    std::vector<HWND> seen;
    for (int i = 0; i < 50; ++i) {
        // Each window is destroyed before the next is made, which is when a freed handle could
        // come back. The search through the earlier handles would find it.
        HWND w = Make(HWND_OBJECT, 0, 0, 0, 0, false);
        ASSERT_NE(w, 0u);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), w), 0);
        seen.push_back(w);
        ASSERT_TRUE(DestroyWindow(w));
        EXPECT_FALSE(IsWindow(w));
        // A stale handle makes calls fail or return 0; it never reaches a later window.
        EXPECT_FALSE(DestroyWindow(w));
        EXPECT_FALSE(SetWindowText(w, "x"));
        EXPECT_EQ(QueryWindow(w, QW_PARENT), 0u);
    }
}

TEST_F(WindowTreeTest, WindowWordsHoldEachWidthAndReadZeroAfterDestroy) {
    HWND w = Make(HWND_OBJECT, 0, 0, 0, 0, false);
    int record = 0;
    EXPECT_EQ(QueryWindowPtr(w, 0), nullptr);  // unset words read 0
    ASSERT_TRUE(SetWindowPtr(w, 0, &record));
    EXPECT_EQ(QueryWindowPtr(w, 0), &record);  // pointer-sized although the class asked for 8 bytes
    // The class has window bytes 0 to 7. A 64-bit pointer at 0 would fill them all, yet the number
    // at 4 leaves it whole, so the pointer is kept apart at full width.
    ASSERT_TRUE(SetWindowULong(w, 4, 0xDEADBEEF));
    EXPECT_EQ(QueryWindowPtr(w, 0), &record);  // offset 4 does not touch the pointer
    EXPECT_EQ(QueryWindowULong(w, 4), 0xDEADBEEFu);
    ASSERT_TRUE(SetWindowUShort(w, 0, 0x1234));
    EXPECT_EQ(QueryWindowUShort(w, 0), 0x1234);
    // A narrower write at 0 turns the pointer into a plain 32-bit number with its low half
    // replaced. With record at 0x7FFC12345678, bits 16 to 31 give 0x12340000, and the result is
    // 0x12341234.
    EXPECT_EQ(QueryWindowPtr(w, 0),
              reinterpret_cast<void*>(uintptr_t{0x1234} | (uintptr_t(&record) & 0xFFFF0000u)));
    ASSERT_TRUE(SetWindowULong(w, 0, 7));
    EXPECT_EQ(QueryWindowPtr(w, 0), reinterpret_cast<void*>(7));
    // The low half of a number comes first. 0xDEADBEEF at offset 4 has 0xBEEF at 4 and 0xDEAD at
    // 6.
    EXPECT_EQ(QueryWindowUShort(w, 6), 0xDEAD);
    // Outside the 8 bytes, misaligned, or pointers away from 0: refused.
    EXPECT_FALSE(SetWindowULong(w, 8, 1));
    EXPECT_FALSE(SetWindowUShort(w, 3, 1));
    EXPECT_FALSE(SetWindowPtr(w, 4, &record));
    EXPECT_FALSE(SetWindowULong(w, -4, 1));
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_EQ(QueryWindowPtr(w, 0), nullptr);
    EXPECT_EQ(QueryWindowULong(w, 4), 0u);
    EXPECT_FALSE(SetWindowULong(w, 4, 1));
    // A class without window bytes still has a pointer-sized word 0.
    HWND runner = ui.Runner();
    EXPECT_TRUE(SetWindowPtr(runner, 0, &record));
    EXPECT_EQ(QueryWindowPtr(runner, 0), &record);
    // The extra room is for the pointer only; with no window bytes, offset 4 is still outside.
    EXPECT_FALSE(SetWindowULong(runner, 4, 1));
}

TEST_F(WindowTreeTest, ParentOwnerIdAndText) {
    HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND owner = Make(HWND_OBJECT, 0, 0, 0, 0, false);
    HWND child = 0;
    ui.Run([&] {
        // Parent and owner are different windows here, so the queries below cannot mix them up
        // unnoticed.
        child = CreateWindow(parent, "Recorder", "Title", 0, 5, 5, 10, 10, owner, HWND_TOP, 42, nullptr);
    });
    ASSERT_NE(child, 0u);
    EXPECT_EQ(QueryWindow(child, QW_PARENT), parent);
    EXPECT_EQ(QueryWindow(child, QW_OWNER), owner);
    EXPECT_EQ(QueryWindowId(child), 42);
    EXPECT_EQ(WindowFromID(parent, 42), child);
    EXPECT_EQ(WindowFromID(parent, 43), 0u);
    EXPECT_TRUE(IsChildOf(child, parent));
    EXPECT_TRUE(IsChildOf(child, HWND_DESKTOP));
    EXPECT_FALSE(IsChildOf(parent, child));
    char text[4];
    // Four bytes hold three letters and the terminator, and the result counts the letters only.
    // The length query below still gives the full 5.
    EXPECT_EQ(QueryWindowText(child, sizeof text, text), 3);
    EXPECT_STREQ(text, "Tit");
    EXPECT_EQ(QueryWindowTextLength(child), 5);
    ASSERT_TRUE(SetOwner(child, 0));
    EXPECT_EQ(QueryWindow(child, QW_OWNER), 0u);
}

TEST_F(WindowTreeTest, ZOrderQueriesAndEnumerationTopmostFirst) {
    HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND a = Make(parent, 0, 0, 10, 10);
    HWND b = Make(parent, 0, 0, 10, 10);
    HWND c = Make(parent, 0, 0, 10, 10);  // each new one on top: c, b, a
    EXPECT_EQ(QueryWindow(parent, QW_TOP), c);
    EXPECT_EQ(QueryWindow(parent, QW_BOTTOM), a);
    EXPECT_EQ(QueryWindow(c, QW_NEXT), b);
    EXPECT_EQ(QueryWindow(b, QW_PREV), c);
    EXPECT_EQ(QueryWindow(c, QW_PREV), 0u);
    // From c, b, a: raising a gives a, c, b, and lowering c gives a, b, c. The third call finds b
    // already behind a and still succeeds.
    ASSERT_TRUE(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
    ASSERT_TRUE(SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER));
    ASSERT_TRUE(SetWindowPos(b, a, 0, 0, 0, 0, SWP_ZORDER));  // behind a: already there
    HENUM e = BeginEnumWindows(parent);
    std::vector<HWND> order;
    for (HWND h = GetNextWindow(e); h != 0; h = GetNextWindow(e)) order.push_back(h);
    EXPECT_TRUE(EndEnumWindows(e));
    // The first call ended the enumeration, so its handle is refused the second time.
    EXPECT_FALSE(EndEnumWindows(e));
    EXPECT_EQ(order, (std::vector<HWND>{a, b, c}));
    SWP pos;
    ASSERT_TRUE(QueryWindowPos(b, &pos));
    // The position record names the window directly above. The topmost has none and reports
    // HWND_TOP.
    EXPECT_EQ(pos.hwndInsertBehind, a);
    ASSERT_TRUE(QueryWindowPos(a, &pos));
    EXPECT_EQ(pos.hwndInsertBehind, HWND_TOP);
}

TEST_F(WindowTreeTest, EnumerationSkipsWindowsDestroyedMeanwhile) {
    HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND a = Make(parent, 0, 0, 10, 10);
    HWND b = Make(parent, 0, 0, 10, 10);
    HENUM e = BeginEnumWindows(parent);
    // b is on top and would come first. It is gone before the first step, so the enumeration
    // passes over it and gives a.
    ASSERT_TRUE(DestroyWindow(b));
    EXPECT_EQ(GetNextWindow(e), a);
    EXPECT_EQ(GetNextWindow(e), 0u);
    EndEnumWindows(e);
}

TEST_F(WindowTreeTest, PositionRecordAndGeometryCalls) {
    HWND parent = Make(HWND_DESKTOP, 20, 30, 100, 80);
    // Created hidden, so that SWP_SHOW below has something to change and a WM_SHOW follows.
    HWND child = Make(parent, 5, 6, 40, 30, false);
    ASSERT_TRUE(SetWindowPos(child, 0, 7, 8, 50, 35, SWP_MOVE | SWP_SIZE | SWP_SHOW));
    SWP pos;
    ASSERT_TRUE(QueryWindowPos(child, &pos));
    EXPECT_EQ(pos.x, 7);
    EXPECT_EQ(pos.y, 8);
    EXPECT_EQ(pos.cx, 50);
    EXPECT_EQ(pos.cy, 35);
    EXPECT_EQ(pos.hwnd, child);
    EXPECT_TRUE(pos.fl & SWP_SHOW);
    RECTL r;
    ASSERT_TRUE(QueryWindowRect(child, &r));
    // The rectangle is in the window's own coordinates, so its right and top edges equal the width
    // and height.
    EXPECT_EQ(r.xRight, 50);
    EXPECT_EQ(r.yTop, 35);
    POINTL p{1, 2};
    ASSERT_TRUE(MapWindowPoints(child, HWND_DESKTOP, &p, 1));
    EXPECT_EQ(p.x, 28);  // 20 + 7 + 1
    EXPECT_EQ(p.y, 40);  // 30 + 8 + 2
    // p now holds desktop coordinates, and the parent starts at x 20, so 28 becomes 8.
    ASSERT_TRUE(MapWindowPoints(HWND_DESKTOP, parent, &p, 1));
    EXPECT_EQ(p.x, 8);
    // The child covers x 27 to 76 and y 38 to 72 of the desktop, the parent x 20 to 119 and y 30
    // to 109. The second point is inside the parent only, and the third is the last pixel of the
    // screen, outside both.
    EXPECT_EQ(WindowFromPoint(POINTL{28, 40}), child);
    EXPECT_EQ(WindowFromPoint(POINTL{21, 31}), parent);
    EXPECT_EQ(WindowFromPoint(POINTL{199, 149}), HWND_DESKTOP);
    ASSERT_TRUE(WaitUntilIdle(2000));  // the notes travel to the owner's queue
    auto size = TheJournal().Of(child, WM_SIZE);
    ASSERT_FALSE(size.empty());
    // Creation sent a WM_SIZE too, so the last one is read. It carries the old size in mp1 and the
    // new one in mp2.
    EXPECT_EQ(size.back().mp1, MakeParam(40, 30));
    EXPECT_EQ(size.back().mp2, MakeParam(50, 35));
    EXPECT_EQ(TheJournal().Of(child, WM_SHOW).back().mp1, 1u);
    // One move in all, so creating the window at 5, 6 sent no WM_MOVE.
    EXPECT_EQ(TheJournal().Of(child, WM_MOVE).size(), 1u);
    SWP desktop;
    ASSERT_TRUE(QueryWindowPos(HWND_DESKTOP, &desktop));
    EXPECT_EQ(desktop.cx, 200);
    EXPECT_EQ(desktop.cy, 150);
}

TEST_F(WindowTreeTest, VisibilityAndEnablingFollowAncestors) {
    HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND child = Make(parent, 0, 0, 10, 10);
    EXPECT_TRUE(IsWindowVisible(child));
    ASSERT_TRUE(ShowWindow(parent, false));
    EXPECT_FALSE(IsWindowVisible(child));
    // Hiding the parent leaves the child's own style bit set. IsWindowVisible also looks at the
    // ancestors, so the child shows again with its parent.
    EXPECT_TRUE(QueryWindowStyle(child) & WS_VISIBLE);
    ASSERT_TRUE(ShowWindow(parent, true));
    EXPECT_TRUE(IsWindowEnabled(child));
    ASSERT_TRUE(EnableWindow(parent, false));  // from a thread that does not own it
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_FALSE(IsWindowEnabled(parent));
    // The call came from the test thread, while WM_ENABLE is delivered on the owner's thread. The
    // journal is read only after that had time to happen.
    ASSERT_TRUE(WaitUntilIdle(2000));
    auto enable = TheJournal().Of(parent, WM_ENABLE);
    ASSERT_EQ(enable.size(), 1u);
    EXPECT_EQ(enable[0].mp1, 0u);
    EXPECT_EQ(enable[0].thread, ui.Id());
    HWND hidden = Make(HWND_OBJECT, 0, 0, 10, 10);
    EXPECT_FALSE(IsWindowVisible(hidden));  // object windows are never shown
}

TEST_F(WindowTreeTest, ReparentingMovesTheWindowAndRefusesLoops) {
    HWND a = Make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND b = Make(a, 0, 0, 50, 50);
    ASSERT_TRUE(SetParent(b, HWND_OBJECT));
    EXPECT_EQ(QueryWindow(b, QW_PARENT), HWND_OBJECT);
    // b was the only child, so a has none left. Under the object window b cannot be visible.
    EXPECT_EQ(QueryWindow(a, QW_TOP), 0u);
    EXPECT_FALSE(IsWindowVisible(b));
    ASSERT_TRUE(SetParent(b, a));
    // No ShowWindow was needed: b kept its own visible style while it was away.
    EXPECT_TRUE(IsWindowVisible(b));
    // b is a child of a, so putting a under b would close a ring. The desktop cannot be given a
    // parent either.
    EXPECT_FALSE(SetParent(a, b));
    EXPECT_FALSE(SetParent(HWND_DESKTOP, a));
}

TEST_F(WindowTreeTest, DestroyTakesChildrenEachOnItsOwnThread) {
    UiThread other;
    HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND mine = Make(parent, 0, 0, 10, 10);
    // A child may live on another thread than its parent. This one and its own child belong to
    // other, the rest to ui.
    HWND theirs = MakeRecorder(other, parent, 0, 0, 10, 10);
    HWND grandchild = MakeRecorder(other, theirs, 0, 0, 5, 5);
    int record = 5;
    // Stored so that the last check can show the word reads null once the window is destroyed.
    SetWindowPtr(theirs, 0, &record);
    ASSERT_TRUE(DestroyWindow(parent));  // from the test thread, which owns none of them
    for (HWND h : {parent, mine, theirs, grandchild}) EXPECT_FALSE(IsWindow(h));
    auto destroyed = [&](HWND h) { return TheJournal().Of(h, WM_DESTROY); };
    ASSERT_EQ(destroyed(parent).size(), 1u);
    // Each WM_DESTROY is handled by the thread that owns the window, although one call from a
    // third thread started them all.
    EXPECT_EQ(destroyed(parent)[0].thread, ui.Id());
    EXPECT_EQ(destroyed(mine)[0].thread, ui.Id());
    ASSERT_EQ(destroyed(theirs).size(), 1u);
    EXPECT_EQ(destroyed(theirs)[0].thread, other.Id());
    EXPECT_EQ(destroyed(grandchild)[0].thread, other.Id());
    EXPECT_EQ(QueryWindowPtr(theirs, 0), nullptr);
}

TEST_F(WindowTreeTest, CreatingAChildNeverWaitsForTheParentsThread) {
    HWND workspace = Make(HWND_DESKTOP, 0, 0, 100, 100);
    UiThread canvas;
    HWND frame = 0;
    ui.Run([&] {  // the parent's thread is blocked here until the child exists
        // The creation comes from a third thread, because ui sits in join and cannot take
        // messages. Were the creation to wait for an answer from the parent's thread, each would
        // wait for the other and the test would hang.
        std::thread maker([&] { frame = MakeRecorder(canvas, workspace, 10, 10, 30, 30); });
        maker.join();
    });
    EXPECT_NE(frame, 0u);
    EXPECT_EQ(QueryWindow(frame, QW_PARENT), workspace);
}

// Answers one message itself and passes the rest to the procedure registered for the class, as a
// subclassing window does.
MRESULT Replacement(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER + 50) return 99;
    return QueryClassProc("Recorder")(hwnd, msg, mp1, mp2);
}
// First and Second both accept creation and answer other messages with 1 or 2, so a reply tells
// which of them ran.
MRESULT First(HWND, uint32_t msg, MPARAM, MPARAM) {
    return msg == WM_CREATE ? 0 : 1;
}
MRESULT Second(HWND, uint32_t msg, MPARAM, MPARAM) {
    return msg == WM_CREATE ? 0 : 2;
}

TEST_F(WindowTreeTest, SubclassingKeepsTheOldProcedureAndReRegisteringReplacesIt) {
    HWND w = Make(HWND_OBJECT, 0, 0, 0, 0, false);
    WindowProc old = SubclassWindow(w, Replacement);
    // The window had not been subclassed before, so the procedure handed back is the class's own.
    EXPECT_EQ(old, QueryClassProc("Recorder"));
    EXPECT_EQ(QueryWindowProc(w), Replacement);
    EXPECT_EQ(SendMessage(w, WM_USER + 50, 0, 0), 99u);
    SendMessage(w, WM_USER + 51, 0, 0);
    EXPECT_EQ(TheJournal().Of(w, WM_USER + 51).size(), 1u);  // passed on to the old one
    ASSERT_TRUE(RegisterClass("Swapped", First, CS_SYNCPAINT, 4));
    // Registering a name again succeeds, and windows created afterwards get the new procedure, as
    // the reply of 2 below shows.
    ASSERT_TRUE(RegisterClass("Swapped", Second, CS_SYNCPAINT, 4));
    EXPECT_EQ(QueryClassProc("Swapped"), Second);
    EXPECT_EQ(QueryClassProc("swapped"), nullptr);  // names match exactly
    HWND s = 0;
    ui.Run([&] { s = CreateWindow(HWND_OBJECT, "Swapped", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr); });
    EXPECT_EQ(SendMessage(s, WM_USER, 0, 0), 2u);
    EXPECT_FALSE(RegisterClass("", First, 0, 0));
    EXPECT_FALSE(RegisterClass("NoProc", nullptr, 0, 0));
}

}  // namespace
}  // namespace wintest
