// Moving and sizing frames with the pointer, and the track info that limits it.
#include <thread>

#include "platform/win/win.h"
#include "tests/platform/win/frames/frame_fixture.h"

namespace framestest {
namespace {

WindowProc g_oldProc = nullptr;

// As the colour palette's frame: a 10 x 20 grid and a minimum of 50 x 100 when sizing.
MRESULT GridFrame(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    MRESULT result = g_oldProc(hwnd, msg, mp1, mp2);
    if (msg == WM_QUERYTRACKINFO) {
        auto* info = reinterpret_cast<TRACKINFO*>(mp2);
        info->ptlMinTrackSize = POINTL{80, 100};
        if ((mp1 & TF_MOVE) != TF_MOVE) {
            info->fs |= TF_GRID;
            info->cxGrid = 10;
            info->cyGrid = 20;
        }
    }
    return result;
}

TEST_F(FrameTest, DraggingTheTitleBarMovesTheFrame) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 200, 150);
    RECTL title = DesktopRect(WindowFromID(frame, FID_TITLEBAR));
    const int32_t x = (title.xLeft + title.xRight) / 2, y = (title.yBottom + title.yTop) / 2;
    Press(x, y);
    Move(x + 15, y - 5);
    Move(x + 30, y - 10);
    Release(x + 30, y - 10);
    SWP pos = PosOf(frame);
    EXPECT_EQ(pos.x, 50);
    EXPECT_EQ(pos.y, 10);
    EXPECT_EQ(pos.cx, 200);
    EXPECT_EQ(QueryCapture(), 0u);
}

void Inject(display::InputKind kind, int32_t x, int32_t y) {
    display::InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = kind == display::InputKind::PointerMove ? 0 : 1;
    display::InjectInput(e);
}

// A press released before the pointer left the drag distance is a click: the frame stays, lets go
// of the pointer and does not follow it afterwards, and the next press drags it as usual.
TEST_F(FrameTest, APressWithinTheDragDistanceIsAClickNeverADrag) {
    struct Case {
        const char* name;
        bool queuedTogether;  // the release queued before the press was handled
        int32_t jitter;       // pels the pointer moves while held
    } cases[] = {{"quick click", true, 0}, {"click with a shaky hand", false, 3}};
    for (const Case& c : cases) {
        HWND frame = MakeFrame(kCanvasFlags, 20, 20, 200, 150);
        RECTL title = DesktopRect(WindowFromID(frame, FID_TITLEBAR));
        const int32_t x = (title.xLeft + title.xRight) / 2, y = (title.yBottom + title.yTop) / 2;
        if (c.queuedTogether) {
            ui.Run([&] {  // the UI thread is busy while both arrive
                Inject(display::InputKind::PointerMove, x, y);
                Inject(display::InputKind::ButtonDown, x, y);
                Inject(display::InputKind::ButtonUp, x, y);
            });
            Settle();
        } else {
            Press(x, y);
            Move(x + c.jitter, y - c.jitter);
            Release(x + c.jitter, y - c.jitter);
        }
        EXPECT_EQ(QueryCapture(), 0u) << c.name;
        Move(x + 60, y - 40);
        SWP pos = PosOf(frame);
        EXPECT_EQ(pos.x, 20) << c.name;
        EXPECT_EQ(pos.y, 20) << c.name;

        Press(x + 10, y);
        Move(x + 30, y - 10);
        Release(x + 30, y - 10);
        pos = PosOf(frame);
        EXPECT_EQ(pos.x, 40) << c.name << ": the next press drags";
        EXPECT_EQ(pos.y, 10) << c.name;
        EXPECT_EQ(pos.cx, 200) << c.name << ": and is no double click";
        EXPECT_EQ(QueryCapture(), 0u) << c.name;
        ui.Run([&] { DestroyWindow(frame); });
    }
}

// A drag whose moves and release all come before the press is handled (a quick hand, the
// pointer off the frame and over the desktop when the button goes up) moves the frame as far as
// the pointer went, and ends.
TEST_F(FrameTest, AQuickDragMovesTheFrameAllTheWay) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 200, 150);
    RECTL title = DesktopRect(WindowFromID(frame, FID_TITLEBAR));
    const int32_t x = (title.xLeft + title.xRight) / 2, y = (title.yBottom + title.yTop) / 2;
    ui.Run([&] {
        Inject(display::InputKind::PointerMove, x, y);
        Inject(display::InputKind::ButtonDown, x, y);
        Inject(display::InputKind::PointerMove, x + 20, y + 20);
        Inject(display::InputKind::PointerMove, x + 40, y + 40);
        Inject(display::InputKind::ButtonUp, x + 40, y + 40);
    });
    Settle();
    EXPECT_EQ(PosOf(frame).x, 60);
    EXPECT_EQ(PosOf(frame).y, 60);
    EXPECT_EQ(QueryCapture(), 0u);
    Move(x + 100, y - 30);
    EXPECT_EQ(PosOf(frame).x, 60) << "the frame no longer follows";
}

TEST_F(FrameTest, SizingByTheBorderFollowsTheGridAndStopsAtTheMinimum) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 200, 150);
    ui.Run([&] { g_oldProc = SubclassWindow(frame, GridFrame); });
    const int32_t right = 20 + 200 - 1, middle = 20 + 75;
    Press(right, middle);
    Move(right + 27, middle);
    Release(right + 27, middle);
    EXPECT_EQ(PosOf(frame).cx, 220) << "27 pels to the right is two grid steps";
    EXPECT_EQ(PosOf(frame).x, 20);

    const int32_t top = 20 + 150 - 1, left = 20 + 1;
    Press(left, top);  // the top-left corner
    Move(left + 200, top - 200);
    Release(left + 200, top - 200);
    SWP pos = PosOf(frame);
    EXPECT_EQ(pos.cx, 80);
    EXPECT_EQ(pos.cy, 100);
    EXPECT_EQ(pos.x + pos.cx, 20 + 220) << "the right edge stays";
    EXPECT_EQ(pos.y, 20) << "the bottom edge stays";
}

TEST_F(FrameTest, TheSystemMenusMoveAndSizeFollowTheArrowKeys) {
    struct Case {
        const char* name;
        uint16_t command;
        std::vector<uint32_t> keys;
        SWP expected;  // its cy, cx, y and x are checked
    } cases[] = {
        {"move", SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_NEWLINE}, SWP{0, 150, 200, 12, 36, 0, 0, 0, 0}},
        {"size", SC_SIZE, {VK_RIGHT, VK_UP, VK_NEWLINE}, SWP{0, 142, 208, 28, 20, 0, 0, 0, 0}},
        {"escape goes back", SC_MOVE, {VK_LEFT, VK_ESC}, SWP{0, 150, 200, 20, 20, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        HWND frame = MakeFrame(kCanvasFlags, 20, 20, 200, 150);
        ClickWindow(Client(frame));
        PostMessage(frame, WM_SYSCOMMAND, c.command, 0);
        Settle();
        for (uint32_t vk : c.keys) Key(vk);
        SWP pos = PosOf(frame);
        EXPECT_EQ(pos.x, c.expected.x) << c.name;
        EXPECT_EQ(pos.y, c.expected.y) << c.name;
        EXPECT_EQ(pos.cx, c.expected.cx) << c.name;
        EXPECT_EQ(pos.cy, c.expected.cy) << c.name;
        EXPECT_EQ(QueryCapture(), 0u) << c.name;
        ui.Run([&] { DestroyWindow(frame); });
    }
}

TEST_F(FrameTest, TrackInfoIsAnsweredToOtherThreads) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 200, 150);
    ui.Run([&] { g_oldProc = SubclassWindow(frame, GridFrame); });
    TRACKINFO info{};
    MRESULT answer = 0;
    std::thread other(
        [&] { answer = SendMessage(frame, WM_QUERYTRACKINFO, TF_RIGHT, reinterpret_cast<MPARAM>(&info)); });
    other.join();
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(info.ptlMinTrackSize.x, 80);
    EXPECT_EQ(info.cxGrid, 10);
    EXPECT_EQ(info.rclTrack.xLeft, 20);
    EXPECT_EQ(info.rclTrack.xRight, 220);
    EXPECT_EQ(info.cxBorder, QuerySystemValue(SV_CXSIZEBORDER));
    EXPECT_EQ(info.ptlMaxTrackSize.x, kScreenWidth);
}

TEST_F(FrameTest, TheSizingBorderShowsSizingPointers) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 200, 150);
    struct Case {
        int32_t x, y;
        int32_t pointer;
    } cases[] = {
        {20 + 1, 20 + 75, SPTR_SIZEWE},    {20 + 100, 20 + 1, SPTR_SIZENS}, {20 + 1, 20 + 1, SPTR_SIZENESW},
        {20 + 198, 20 + 1, SPTR_SIZENWSE}, {20 + 100, 20 + 75, SPTR_ARROW},
    };
    (void)frame;
    for (const Case& c : cases) {
        Move(c.x, c.y);
        EXPECT_EQ(QueryPointer(), QuerySystemPointer(c.pointer)) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace framestest
