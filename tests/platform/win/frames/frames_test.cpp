// Frames: their controls, the layout and its order, minimising and maximising, the title bar,
// the system menu, closing and activation.
#include "platform/win/win.h"
#include "tests/platform/win/frames/frame_fixture.h"

namespace framestest {
namespace {

// Drives frame windows through the shared fixture and reads back three kinds of result: window
// positions, screen pixels and the messages the client windows record in a journal. A test builds
// its frames, causes a change by a click, a key, a posted command or a call run through ui.Run,
// lets the windows settle and then compares. The journal goes on filling for the whole test, so it
// is cleared just before a step whose messages are counted. Coordinates start at the bottom left
// with y growing upwards, so the title row lies at the high end of y.
TEST_F(FrameTest, AStandardFrameHasEveryControlItsFlagsAskFor) {
    HWND frame = MakeFrame(kCanvasFlags | FCF_MENU, 20, 20, 300, 220);
    for (uint16_t id :
         {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT}) {
        HWND control = WindowFromID(frame, id);
        ASSERT_NE(control, 0u) << id;
        EXPECT_EQ(QueryWindow(control, QW_PARENT), frame) << id;
        EXPECT_TRUE(IsWindowVisible(control)) << id;
    }
    EXPECT_EQ(QueryFrameFlags(frame), kCanvasFlags | FCF_MENU);
    // With a border alone the layout takes one pel off each side: the client starts at x 1 and is
    // 50 - 2 = 48 wide.
    HWND bare = MakeFrame(FCF_BORDER, 10, 10, 50, 50);
    EXPECT_EQ(WindowFromID(bare, FID_TITLEBAR), 0u);
    EXPECT_EQ(PosOf(Client(bare)).x, 1) << "a one-pel border";
    EXPECT_EQ(PosOf(Client(bare)).cx, 48);
}

TEST_F(FrameTest, ScrollingKeysTheClientLeavesAloneScrollItThroughTheFramesBars) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 300, 220);
    // Both bars get position 10 in a range of 0 to 100, which leaves room to scroll in either
    // direction.
    for (uint16_t id : {FID_VERTSCROLL, FID_HORZSCROLL}) {
        Send(WindowFromID(frame, id), SBM_SETSCROLLBAR, 10, MakeParam(0, 100));
    }
    // The click gives the client the focus, without which the keys would go elsewhere. The journal
    // is cleared after it so that the click leaves no messages among those counted.
    ClickWindow(Client(frame));
    ASSERT_EQ(QueryFocus(), Client(frame));
    TheJournal().Clear();
    Key(VK_PAGEDOWN);
    Key(VK_LEFT);
    Key(VK_HOME);
    // Three keys give four messages: Page Down and Left add a scroll and an end of scroll each,
    // and Home adds none. So entries 0 and 1 are vertical and entry 2 begins the horizontal pair.
    const auto got = Got(Client(frame), {WM_VSCROLL, WM_HSCROLL});
    ASSERT_EQ(got.size(), 4u) << "a scroll and an end of scroll for each key";
    EXPECT_EQ(got[0], std::make_pair(uint32_t{WM_VSCROLL}, MPARAM{FID_VERTSCROLL}));
    EXPECT_EQ(got[2], std::make_pair(uint32_t{WM_HSCROLL}, MPARAM{FID_HORZSCROLL}));
    // Got keeps just the message and mp1, which names the bar. The scroll code is in the high word
    // of mp2, so the full records are needed here.
    const auto scrolls = TheJournal().Of(Client(frame), WM_VSCROLL);
    EXPECT_EQ(HighWord(scrolls[0].mp2), SB_PAGEDOWN);
    EXPECT_EQ(HighWord(scrolls[1].mp2), SB_ENDSCROLL);
}

TEST_F(FrameTest, CalcFrameRectConvertsBothWays) {
    HWND frame = MakeFrame(kCanvasFlags | FCF_MENU, 20, 20, 300, 220);
    // The rectangle is the frame's own area with its origin at 0,0, so the converted result can be
    // compared directly with the client's position inside the frame.
    RECTL r{0, 0, 300, 220};
    ASSERT_TRUE(CalcFrameRect(frame, &r, true));
    SWP client = PosOf(Client(frame));
    EXPECT_EQ(r.xLeft, client.x);
    EXPECT_EQ(r.yBottom, client.y);
    EXPECT_EQ(r.xRight - r.xLeft, client.cx);
    EXPECT_EQ(r.yTop - r.yBottom, client.cy);
    // The same rectangle goes back in with the flag reversed, so the client area just calculated
    // must grow into the 300 by 220 frame again.
    ASSERT_TRUE(CalcFrameRect(frame, &r, false));
    EXPECT_EQ(r.xLeft, 0);
    EXPECT_EQ(r.yTop, 220);
}

// The procedure that MovingFifthEntry hands every message on to. It is stored before the resize in
// the same ui.Run call, so it is set when the resize brings WM_FORMATFRAME.
WindowProc g_oldFrameProc = nullptr;

// Moves the fifth entry (the horizontal scroll bar) 50 pels right, 50 narrower.
MRESULT MovingFifthEntry(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // The old procedure has to run first because it fills in the entries; changes made before the
    // call would be overwritten.
    MRESULT result = g_oldFrameProc(hwnd, msg, mp1, mp2);
    // The result is the number of entries filled in, so with fewer than five there is no entry 4
    // to change.
    if (msg == WM_FORMATFRAME && result >= 5) {
        SWP* entries = reinterpret_cast<SWP*>(mp1);
        // Adding 50 to x and taking 50 from the width leaves the right edge where it was, so the
        // bar still ends at the vertical scroll bar.
        entries[4].x += 50;
        entries[4].cx -= 50;
    }
    return result;
}

TEST_F(FrameTest, FormatFrameFillsEntriesInTheDocumentedOrderAndASubclassMayChangeThem) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 300, 220);
    // The array has room for all the frame controls, though this frame has no menu and fills six
    // entries. The message takes the array in mp1 and the client rectangle in mp2, and returns the
    // count.
    SWP entries[kFrameControlCount]{};
    RECTL client{};
    auto count =
        Send(frame, WM_FORMATFRAME, reinterpret_cast<MPARAM>(entries), reinterpret_cast<MPARAM>(&client));
    const uint16_t order[] = {FID_SYSMENU,    FID_TITLEBAR,   FID_MINMAX,
                              FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT};
    ASSERT_EQ(count, 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(entries[i].hwnd, WindowFromID(frame, order[i])) << i;
    EXPECT_EQ(client.xLeft, entries[5].x);

    ui.Run([&] {
        g_oldFrameProc = SubclassWindow(frame, MovingFifthEntry);
        // With SWP_SIZE alone the zero position is ignored. Going from 300 to 320 wide makes the
        // frame format again, this time through the subclass.
        SetWindowPos(frame, 0, 0, 0, 320, 220, SWP_SIZE);
    });
    Settle();
    const int32_t border = QuerySystemValue(SV_CXSIZEBORDER), bar = QuerySystemValue(SV_CXVSCROLL);
    SWP horz = PosOf(WindowFromID(frame, FID_HORZSCROLL));
    // Unchanged, the bar would start at the border and be 320 less two borders and the vertical
    // bar wide. If the border were 4 and the bar 16, that would be 296, and the subclass leaves
    // 246.
    EXPECT_EQ(horz.x, border + 50);
    EXPECT_EQ(horz.cx, 320 - 2 * border - bar - 50);
}

TEST_F(FrameTest, ControlsTakenAwayLeaveTheLayoutAtUpdateFrameAndComeBack) {
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER, 20, 20, 300, 200);
    // The handle is kept because the frame cannot find the menu by its id once the menu has
    // another parent.
    HWND menu = WindowFromID(frame, FID_MENU);
    const int32_t withMenu = PosOf(Client(frame)).cy;
    ui.Run([&] {
        // A new parent takes the menu out of the frame, and WM_UPDATEFRAME then makes the frame
        // lay out what is left. The client gains exactly the height of the menu bar.
        SetParent(menu, HWND_OBJECT);
        SendMessage(frame, WM_UPDATEFRAME, 0, 0);
    });
    EXPECT_EQ(PosOf(Client(frame)).cy, withMenu + kMenuBarHeight);
    ui.Run([&] {
        SetParent(menu, frame);
        SendMessage(frame, WM_UPDATEFRAME, 0, 0);
    });
    EXPECT_EQ(PosOf(Client(frame)).cy, withMenu);
}

TEST_F(FrameTest, ExtraChildrenStayWhereTheProgramPutThemUntilTheFrameFormats) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 300, 220);
    HWND extra = 0;
    ui.Run([&] {
        extra = CreateWindow(frame, "Recorder", "", WS_VISIBLE, 30, 40, 20, 20, frame, HWND_TOP, 7, nullptr);
        // The client is moved away from where the layout had put it, so a layout run during
        // painting would show as a changed x.
        SetWindowPos(Client(frame), 0, 60, 40, 100, 100, SWP_MOVE | SWP_SIZE);
        // A null rectangle with true invalidates the whole frame together with its children, and
        // Settle lets that painting finish before the positions are read.
        InvalidateRect(frame, nullptr, true);
    });
    Settle();
    EXPECT_EQ(PosOf(extra).x, 30);
    EXPECT_EQ(PosOf(Client(frame)).x, 60) << "painting the frame does not undo the program's placement";
}

TEST_F(FrameTest, TheTitleBarHighlightFollowsActivation) {
    // The frames stand side by side, A from x 10 to 190 and B from 200, so A's title bar stays
    // uncovered and the same pixel can be read before and after B is activated.
    HWND a = MakeFrame(kCanvasFlags, 10, 10, 180, 150, HWND_DESKTOP, "A");
    HWND b = MakeFrame(kCanvasFlags, 200, 10, 180, 150, HWND_DESKTOP, "B");
    HWND titleA = WindowFromID(a, FID_TITLEBAR), titleB = WindowFromID(b, FID_TITLEBAR);
    ClickWindow(Client(a));
    EXPECT_EQ(QueryActiveWindow(), a);
    EXPECT_EQ(QueryFocus(), Client(a));
    EXPECT_EQ(Send(titleA, TBM_QUERYHILITE), 1u);
    RECTL r = DesktopRect(titleA);
    EXPECT_EQ(ScreenPixel(r.xLeft + 2, r.yBottom + 2), QuerySystemColor(SYSCLR_ACTIVETITLE));
    // This click goes to the title bar, not the client, so both ways of activating a frame by
    // mouse are covered.
    ClickWindow(titleB);
    EXPECT_EQ(QueryActiveWindow(), b);
    EXPECT_EQ(Send(titleA, TBM_QUERYHILITE), 0u);
    EXPECT_EQ(Send(titleB, TBM_QUERYHILITE), 1u);
    EXPECT_EQ(ScreenPixel(r.xLeft + 2, r.yBottom + 2), QuerySystemColor(SYSCLR_INACTIVETITLE));
    EXPECT_FALSE(Got(Client(b), {WM_ACTIVATE}).empty()) << "the frame passes its activation to the client";
}

// Hiding the active frame hands activation and the focus back, as closing a window does: to its
// owner, or for a frame without one to the topmost frame left.
TEST_F(FrameTest, AHiddenActiveFrameHandsActivationAndFocusBack) {
    HWND main = MakeFrame(kCanvasFlags, 10, 10, 180, 150, HWND_DESKTOP, "Main");
    HWND other = MakeFrame(kCanvasFlags, 200, 10, 180, 150, HWND_DESKTOP, "Other");
    HWND help = MakeFrame(kCanvasFlags, 100, 100, 180, 150, HWND_DESKTOP, "Help");
    ASSERT_TRUE(SetOwner(help, main));
    // Other is clicked before Help, which makes it the frame active just before Help. Going back
    // to Main can then come from ownership alone.
    ClickWindow(Client(other));
    ClickWindow(Client(help));
    ASSERT_EQ(QueryActiveWindow(), help);
    ui.Run([&] { ShowWindow(help, false); });
    Settle();
    EXPECT_EQ(QueryActiveWindow(), main) << "the owner, not the frame last active";
    EXPECT_EQ(QueryFocus(), Client(main));
    EXPECT_EQ(Send(WindowFromID(main, FID_TITLEBAR), TBM_QUERYHILITE), 1u);
    EXPECT_EQ(Send(WindowFromID(help, FID_TITLEBAR), TBM_QUERYHILITE), 0u);

    // Other has no owner and Help is still hidden, so Main is the one visible frame left to take
    // over.
    ClickWindow(Client(other));
    ui.Run([&] { ShowWindow(other, false); });
    Settle();
    EXPECT_EQ(QueryActiveWindow(), main);
    EXPECT_EQ(QueryFocus(), Client(main));
    // A frame that is neither active nor holds the focus leaves both alone.
    ui.Run([&] { ShowWindow(other, true); });
    ui.Run([&] { ShowWindow(other, false); });
    Settle();
    EXPECT_EQ(QueryFocus(), Client(main));
}

TEST_F(FrameTest, TheTitleBarShowsTheFramesTextAsItChanges) {
    HWND frame = MakeFrame(kCanvasFlags, 10, 10, 300, 150, HWND_DESKTOP, "");
    const RECTL r = DesktopRect(WindowFromID(frame, FID_TITLEBAR));
    // Counts the title bar pixels in the window text colour; each true comparison adds one. The
    // rectangle is read once, as the frame does not move during the test.
    auto textPixels = [&] {
        int32_t n = 0;
        for (int32_t y = r.yBottom; y < r.yTop; ++y) {
            for (int32_t x = r.xLeft; x < r.xRight; ++x)
                n += ScreenPixel(x, y) == QuerySystemColor(SYSCLR_WINDOWTEXT);
        }
        return n;
    };
    // An empty title must give exactly zero, which also shows that the bar draws nothing else in
    // the text colour. The later limit of 20 is a loose one that does not depend on exact letter
    // shapes.
    EXPECT_EQ(textPixels(), 0);
    ui.Run([&] { SetWindowText(frame, "Untitled 1"); });
    Settle();
    EXPECT_GT(textPixels(), 20);
}

TEST_F(FrameTest, ClickingACanvasFrameInsideAnotherFrameActivatesItAndDeactivatesItsSibling) {
    HWND main = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 0, 0, 400, 300);
    HWND first = MakeFrame(kCanvasFlags, 10, 10, 150, 150, Client(main));
    HWND second = MakeFrame(kCanvasFlags, 200, 10, 150, 150, Client(main));
    ClickWindow(Client(first));
    // Clearing here drops the activation the first client got from its own click, so its list
    // below holds just the deactivation.
    TheJournal().Clear();
    ClickWindow(Client(second));
    // Comparing whole lists also catches repeated messages: one WM_ACTIVATE with 1 for the client
    // gaining activation, and one with 0 for the client losing it.
    EXPECT_EQ(Got(Client(second), {WM_ACTIVATE}),
              (std::vector<std::pair<uint32_t, MPARAM>>{{WM_ACTIVATE, 1}}));
    EXPECT_EQ(Got(Client(first), {WM_ACTIVATE}),
              (std::vector<std::pair<uint32_t, MPARAM>>{{WM_ACTIVATE, 0}}));
    EXPECT_EQ(Send(WindowFromID(second, FID_TITLEBAR), TBM_QUERYHILITE), 1u);
    EXPECT_EQ(Send(WindowFromID(first, FID_TITLEBAR), TBM_QUERYHILITE), 0u);
    // The active window is the top-level frame. The inner frames show their own activation through
    // the title bar highlight and WM_ACTIVATE.
    EXPECT_EQ(QueryActiveWindow(), main);
    EXPECT_EQ(QueryWindow(Client(main), QW_TOP), second) << "the activated frame comes to the top";
    ClickWindow(Client(first));
    EXPECT_EQ(QueryWindow(Client(main), QW_TOP), first);
}

TEST_F(FrameTest, AClickedInnerFrameIsActivatedAfterTheClickIsHandled) {
    HWND main = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 0, 0, 400, 300);
    HWND first = MakeFrame(kCanvasFlags, 10, 10, 150, 150, Client(main));
    HWND second = MakeFrame(kCanvasFlags, 200, 10, 150, 150, Client(main));
    ClickWindow(Client(first));
    // What the second client sees when its button goes down: a canvas asks whether it has the
    // focus and which canvas is active to tell an activating click from a drawing one.
    struct Seen {
        // Both start as true, so the checks below fail if the handler never sees the button go
        // down.
        bool focused = true, highlighted = true;
    } seen;
    const HWND client = Client(second), title = WindowFromID(second, FID_TITLEBAR);
    // The handler looks at the state while the message is being delivered, then returns false so
    // that the click is handled as usual.
    wintest::SetExtraHandler([&](HWND h, uint32_t m, MPARAM, MPARAM, MRESULT*) {
        if (h == client && m == WM_BUTTON1DOWN)
            seen = Seen{QueryFocus() == client, SendMessage(title, TBM_QUERYHILITE, 0, 0) != 0};
        return false;
    });
    ClickWindow(client);
    // The handler refers to locals of this test, so it has to be removed before they go out of
    // scope.
    wintest::SetExtraHandler(nullptr);
    EXPECT_FALSE(seen.focused);
    EXPECT_FALSE(seen.highlighted);
    EXPECT_EQ(Send(title, TBM_QUERYHILITE), 1u);
    EXPECT_EQ(QueryFocus(), client);
}

// Answers WM_MINMAXFRAME and nothing else. A true return means the message is handled and *result
// is its answer; mp1 points to the SWP the frame is about to use, so a change to it alters the new
// size.
MRESULT LimitingMaximize(HWND, uint32_t msg, MPARAM mp1, MPARAM, MRESULT* result) {
    if (msg != WM_MINMAXFRAME) return false;
    SWP* swp = reinterpret_cast<SWP*>(mp1);
    if (swp->fl & SWP_MAXIMIZE) swp->cx = 250;  // as a canvas limits its maximised size
    *result = 0;
    return true;
}

TEST_F(FrameTest, MinimiseMaximiseAndRestore) {
    wintest::SetExtraHandler([](HWND h, uint32_t m, MPARAM a, MPARAM b, MRESULT* r) {
        return LimitingMaximize(h, m, a, b, r) != 0;
    });
    HWND frame = MakeFrame(kCanvasFlags, 20, 30, 200, 150);
    // The command is posted and handled later by the window's own thread, so Settle must come
    // before the state is read.
    PostMessage(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Settle();
    EXPECT_TRUE(QueryWindowStyle(frame) & WS_MAXIMIZED);
    SWP max = PosOf(frame);
    EXPECT_EQ(max.x, 0);
    EXPECT_EQ(max.cy, kScreenHeight) << "a maximised frame fills its parent";
    EXPECT_EQ(max.cx, 250) << "as WM_MINMAXFRAME changed it";

    // The frame goes from maximised straight to minimised, so one style must replace the other and
    // not be added to it.
    PostMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Settle();
    EXPECT_TRUE(QueryWindowStyle(frame) & WS_MINIMIZED);
    EXPECT_FALSE(QueryWindowStyle(frame) & WS_MAXIMIZED);
    EXPECT_FALSE(IsWindowVisible(WindowFromID(frame, FID_TITLEBAR)));
    RECTL icon = DesktopRect(frame);
    EXPECT_LE(icon.xRight - icon.xLeft, QuerySystemValue(SV_CXICON) + 8);
    // Paints from the earlier size changes are dropped, so a WM_PAINT found below comes from
    // invalidating the minimised client.
    TheJournal().Clear();
    InvalidateRect(Client(frame), nullptr, false);
    Settle();
    EXPECT_FALSE(TheJournal().Of(Client(frame), WM_PAINT).empty()) << "the client still paints";
    EXPECT_EQ(ScreenPixel((icon.xLeft + icon.xRight) / 2, (icon.yBottom + icon.yTop) / 2), kClientColor);

    PostMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    Settle();
    // The frame has been maximised and minimised by now and must still remember its first
    // rectangle: width 200, not the 250 it had while maximised.
    SWP back = PosOf(frame);
    EXPECT_EQ(QueryWindowStyle(frame) & (WS_MINIMIZED | WS_MAXIMIZED), 0u);
    EXPECT_EQ(back.x, 20);
    EXPECT_EQ(back.y, 30);
    EXPECT_EQ(back.cx, 200);
    EXPECT_TRUE(IsWindowVisible(WindowFromID(frame, FID_TITLEBAR)));
}

TEST_F(FrameTest, TheSystemMenuTakesAppendedItemsAndItsCommandsReachTheFrame) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 300, 220);
    HWND sysmenu = WindowFromID(frame, FID_SYSMENU);
    MENUITEM holder{};
    // The item that holds the pull-down is found by its position, so the test does not depend on
    // its id.
    auto first = static_cast<uint16_t>(Send(sysmenu, MM_ITEMIDFROMPOSITION, 0));
    ASSERT_TRUE(Send(sysmenu, MM_QUERYITEM, MakeParam(first, 0), reinterpret_cast<MPARAM>(&holder)));
    ASSERT_NE(holder.hwndSubMenu, 0u);
    MENUITEM status{MIT_END, MIS_TEXT, 0, 435, 0, 0};
    // Success is a position of zero or more. The cast to a signed type is needed for a negative
    // error to fail the comparison.
    EXPECT_GE(static_cast<int32_t>(Send(holder.hwndSubMenu, MM_INSERTITEM, reinterpret_cast<MPARAM>(&status),
                                        reinterpret_cast<MPARAM>("Status Indicator..."))),
              0);

    ClickWindow(sysmenu);
    ASSERT_TRUE(IsWindowVisible(holder.hwndSubMenu));
    RECTL item{};
    // The 1 in the high word makes the search go into submenus. The answer is the menu window that
    // holds the item, and the rectangle is relative to that window, so its desktop origin is added
    // for the click.
    ASSERT_EQ(Send(sysmenu, MM_QUERYITEMRECT, MakeParam(435, 1), reinterpret_cast<MPARAM>(&item)),
              holder.hwndSubMenu);
    RECTL menuRect = DesktopRect(holder.hwndSubMenu);
    TheJournal().Clear();
    Click(menuRect.xLeft + (item.xLeft + item.xRight) / 2, menuRect.yBottom + (item.yBottom + item.yTop) / 2);
    EXPECT_FALSE(IsWindowVisible(holder.hwndSubMenu));
    auto commands = TheJournal().Of(Client(frame), WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u) << "a program item reaches the client as a command";
    EXPECT_EQ(LowWord(commands[0].mp1), 435);
    EXPECT_EQ(LowWord(commands[0].mp2), CMDSRC_MENU);

    // Close, chosen by keys: the pull-down opens on Enter, C is its mnemonic.
    ClickWindow(sysmenu);
    TheJournal().Clear();
    Key(0, 'c');
    EXPECT_EQ(TheJournal().Of(Client(frame), WM_CLOSE).size(), 1u);
}

TEST_F(FrameTest, TheCloseButtonClosesTheClient) {
    HWND frame = MakeFrame(kCanvasFlags, 20, 20, 300, 220);
    RECTL buttons = DesktopRect(WindowFromID(frame, FID_MINMAX));
    TheJournal().Clear();
    // The buttons are taken to be as wide as the title bar is high, so half that height in from
    // the right end is the middle of the last button, and from the left end the middle of the
    // first.
    Click(buttons.xRight - kTitleBarHeight / 2, (buttons.yBottom + buttons.yTop) / 2);
    EXPECT_EQ(TheJournal().Of(Client(frame), WM_CLOSE).size(), 1u);
    Click(buttons.xLeft + kTitleBarHeight / 2, (buttons.yBottom + buttons.yTop) / 2);
    EXPECT_TRUE(QueryWindowStyle(frame) & WS_MINIMIZED) << "the first button minimises";
}

TEST_F(FrameTest, AFrameWithAMenuBarDrawsItsRowsWhereTheLayoutPutsThem) {
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER, 40, 30, 300, 200);
    // The click activates the frame; without it the title row would have the inactive colour.
    ClickWindow(Client(frame));
    display::SaveScreenPng("frame_with_menu.png");
    const int32_t b = QuerySystemValue(SV_CXSIZEBORDER);
    // The frame's top edge is at 30 + 200 = 230. With a border of 4, top would be 226 and the
    // highest title row 225, which is why each row below is read one pel under its upper edge.
    const int32_t top = 30 + 200 - b;  // desktop y just above the title row
    const int32_t x = 40 + 150;
    EXPECT_EQ(ScreenPixel(x, top - 1), QuerySystemColor(SYSCLR_ACTIVETITLE)) << "title row";
    EXPECT_EQ(ScreenPixel(x, top - kTitleBarHeight - 1), QuerySystemColor(SYSCLR_MENU)) << "menu bar row";
    EXPECT_EQ(ScreenPixel(x, top - kTitleBarHeight - kMenuBarHeight - 1), kClientColor) << "client";
    // These two reads fix the lower edge to the pel: the first row above the border belongs to the
    // client and the row beneath it does not.
    EXPECT_EQ(ScreenPixel(x, 30 + b), kClientColor) << "the client reaches down to the border";
    EXPECT_NE(ScreenPixel(x, 30 + b - 1), kClientColor) << "the border";
    EXPECT_EQ(ScreenPixel(40 + b + 5, top - 5), QuerySystemColor(SYSCLR_BUTTONMIDDLE))
        << "system menu button";
    // The first bar item's text is drawn in the menu text colour somewhere in its rectangle.
    RECTL file{};
    HWND bar = WindowFromID(frame, FID_MENU);
    // With 0 in the high word submenus are left out, and the bar itself is returned as the window
    // holding the item. The rectangle is relative to the bar.
    ASSERT_EQ(Send(bar, MM_QUERYITEMRECT, MakeParam(1010, 0), reinterpret_cast<MPARAM>(&file)), bar);
    RECTL onScreen = DesktopRect(bar);
    int32_t dark = 0;
    for (int32_t yy = file.yBottom; yy < file.yTop; ++yy) {
        for (int32_t xx = file.xLeft; xx < file.xRight; ++xx) {
            dark +=
                ScreenPixel(onScreen.xLeft + xx, onScreen.yBottom + yy) == QuerySystemColor(SYSCLR_MENUTEXT);
        }
    }
    EXPECT_GT(dark, 10);
}

}  // namespace
}  // namespace framestest
