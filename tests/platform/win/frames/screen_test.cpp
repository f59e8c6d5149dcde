// What reaches top-level frames from the screen and the system keys: the screen taking a new
// size, the user closing the screen's window, and Alt+F4.
#include "platform/win/window_list.h"
#include "tests/platform/win/frames/frame_fixture.h"

namespace framestest {
namespace {

// Changes the screen or presses system keys, then checks which clients hear of it. Frames on the
// desktop get the message and pass it to their client, while a frame nested in another frame's
// client stays out of it. The journal is cleared before each action whose messages are counted,
// and nested or unlisted frames serve as the counterexamples.
TEST_F(FrameTest, ANewScreenSizeResizesTheDesktopRepaintsItAndTellsTheTopFrames) {
    const HWND frame = MakeFrame(kCanvasFlags, 20, 20, 300, 220);
    const HWND inner = MakeFrame(kCanvasFlags, 10, 10, 120, 100, Client(frame), "Inner");
    const RECTL client = DesktopRect(Client(frame));
    TheJournal().Clear();

    ASSERT_TRUE(display::ResizeScreen(520, 360));
    Settle();
    EXPECT_EQ(QuerySystemValue(SV_CXSCREEN), 520);
    EXPECT_EQ(QuerySystemValue(SV_CYSCREEN), 360);
    RECTL desktop{};
    QueryWindowRect(HWND_DESKTOP, &desktop);
    EXPECT_EQ(desktop.xRight, 520);
    EXPECT_EQ(desktop.yTop, 360);
    // The new surface started in the desktop colour; each window painted what it shows again.
    EXPECT_EQ(ScreenPixel(client.xRight - 3, client.yTop - 3), kClientColor);
    const RECTL innerClient = DesktopRect(Client(inner));
    EXPECT_EQ(ScreenPixel(innerClient.xLeft + 2, innerClient.yBottom + 2), kClientColor);
    // This point is inside the new 520 by 360 screen but beyond the frame, which ends at 320,240,
    // so the bare desktop shows.
    EXPECT_EQ(ScreenPixel(510, 350), display::kDesktopColor);

    const auto told = TheJournal().Of(Client(frame), WM_SCREENSIZE);
    ASSERT_EQ(told.size(), 1u) << "the top frame passes the new size to its client";
    EXPECT_EQ(told[0].mp2, MakeParam(520, 360));
    EXPECT_TRUE(TheJournal().Of(Client(inner), WM_SCREENSIZE).empty()) << "only windows on the desktop";

    EXPECT_TRUE(display::ResizeScreen(520, 360)) << "the same size again changes nothing";
    // A zero width is refused, and the size read next shows that the earlier one was kept.
    EXPECT_FALSE(display::ResizeScreen(0, 360));
    EXPECT_EQ(display::QueryScreenSize().cx, 520);
}

TEST_F(FrameTest, AltF4ClosesTheTopLevelFrameOfTheFocusAndClosingTheScreenClosesTheListedFrames) {
    const HWND frame = MakeFrame(kCanvasFlags, 20, 20, 300, 220);
    const HWND inner = MakeFrame(kCanvasFlags, 10, 10, 120, 100, Client(frame), "Inner");
    const HWND other = MakeFrame(kCanvasFlags, 330, 20, 60, 60, HWND_DESKTOP, "Other");
    ClickWindow(Client(inner));
    TheJournal().Clear();

    Key(VK_F4, 0, display::kAlt);
    EXPECT_EQ(TheJournal().Of(Client(frame), WM_CLOSE).size(), 1u) << "the top-level frame closes";
    EXPECT_TRUE(TheJournal().Of(Client(inner), WM_CLOSE).empty());
    // The journal is not cleared here, so a count that is still one shows that neither key press
    // added a close.
    Key(VK_F4, 0, display::kCtrl);
    Key(VK_F4);
    EXPECT_EQ(TheJournal().Of(Client(frame), WM_CLOSE).size(), 1u) << "only Alt+F4 closes";

    SWCNTRL entry;
    entry.hwnd = frame;
    // Just this frame goes into the switch list, so the unlisted one can show that closing the
    // screen goes by the list.
    const HSWITCH listed = AddSwitchEntry(entry);
    TheJournal().Clear();
    display::InputEvent close;
    close.kind = display::InputKind::Close;
    display::InjectInput(close);
    Settle();
    // The entry is removed after Settle, because the close must still find it in the list.
    RemoveSwitchEntry(listed);
    EXPECT_EQ(TheJournal().Of(Client(frame), WM_CLOSE).size(), 1u) << "the listed frame closes";
    EXPECT_TRUE(TheJournal().Of(Client(other), WM_CLOSE).empty()) << "a frame not in the list stays";
}

}  // namespace
}  // namespace framestest
