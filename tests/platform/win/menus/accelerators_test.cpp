// Accelerators: a key pressed in a window of another thread inside the frame becomes the frame's
// command on the frame's own thread, also while the menu bar is hidden.
#include "tests/platform/win/menus/menu_fixture.h"

namespace framestest {
namespace {

// Two threads take part: the frame `main` with its menu and accelerator table belongs to `ui`, and
// `canvasFrame`, which sits inside the client of `main`, belongs to `canvas`.
class AcceleratorTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        main = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_ACCELTABLE, 0, 0, 400,
                         300);
        // A window belongs to the thread that creates it, hence the run on `canvas`.
        canvas.Run([&] {
            canvasFrame = CreateStdWindow(Client(main), WS_VISIBLE, kCanvasFlags, "PaintedClient", "", 0, 0,
                                          0, nullptr);
            SetWindowPos(canvasFrame, HWND_TOP, 10, 10, 200, 150, SWP_SIZE | SWP_MOVE);
        });
        Settle();
        // The click puts the focus into the inner client, where each test's keys start. The
        // assertion guards this, since without it a test could pass for the wrong reason.
        ClickWindow(Client(canvasFrame));
        ASSERT_EQ(QueryFocus(), Client(canvasFrame));
        TheJournal().Clear();
    }
    void TearDown() override {
        // The canvas thread is stopped before the base fixture takes down what its window is
        // nested in.
        canvas.Stop();
        MenuTest::TearDown();
    }
    std::vector<wintest::Received> MainCommands() { return TheJournal().Of(Client(main), WM_COMMAND); }
    // The key presses (not releases) that reached the canvas client.
    size_t CanvasKeyDowns() {
        size_t n = 0;
        for (const auto& r : TheJournal().Of(Client(canvasFrame), WM_CHAR))
            n += (LowWord(r.mp1) & KC_KEYUP) ? 0 : 1;
        return n;
    }
    wintest::UiThread canvas;
    HWND main = 0;
    HWND canvasFrame = 0;
};

TEST_F(AcceleratorTest, CtrlOInACanvasOfAnotherThreadReachesTheMainClientOnItsThread) {
    Key(0, 'o', display::kCtrl);
    auto got = MainCommands();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(LowWord(got[0].mp1), 102);
    EXPECT_EQ(LowWord(got[0].mp2), CMDSRC_ACCELERATOR);
    EXPECT_EQ(got[0].thread, ui.Id());
    EXPECT_EQ(CanvasKeyDowns(), 0u) << "the key is taken";

    Key(VK_BACKSPACE, 0, display::kShift);
    // The same letter as before, now without the modifier, gives no command.
    Key(0, 'o');  // no Ctrl: an ordinary key for the canvas
    got = MainCommands();
    // The journal was not cleared in between, so the second command is counted on top of the
    // first.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(LowWord(got[1].mp1), 234);
    EXPECT_EQ(CanvasKeyDowns(), 1u);
}

TEST_F(AcceleratorTest, TheKeyOfADisabledMenuItemGivesNothing) {
    const HWND bar = WindowFromID(main, FID_MENU);
    // The 1 beside the id makes the bar search its submenus, where item 102 is. The second
    // parameter holds the mask and then the new value, so a value of 0 under the same mask enables
    // the item again below.
    SendMessage(bar, MM_SETITEMATTR, MakeParam(102, 1), MakeParam(MIA_DISABLED, MIA_DISABLED));
    Key(0, 'o', display::kCtrl);
    EXPECT_TRUE(MainCommands().empty());
    EXPECT_EQ(CanvasKeyDowns(), 0u) << "the key is still taken";
    SendMessage(bar, MM_SETITEMATTR, MakeParam(102, 1), MakeParam(MIA_DISABLED, 0));
    Key(0, 'o', display::kCtrl);
    EXPECT_EQ(MainCommands().size(), 1u) << "enabled again";
}

TEST_F(AcceleratorTest, AcceleratorsWorkWhileTheMenuBarIsHidden) {
    HWND bar = WindowFromID(main, FID_MENU);
    ui.Run([&] {
        // Moving the bar under HWND_OBJECT takes it off the frame without destroying it, and
        // WM_UPDATEFRAME makes the frame arrange itself without it.
        SetParent(bar, HWND_OBJECT);
        SendMessage(main, WM_UPDATEFRAME, 0, 0);
    });
    Settle();
    // A capital letter this time: with Ctrl it gives the same command as the small one.
    Key(0, 'O', display::kCtrl);
    ASSERT_EQ(MainCommands().size(), 1u);
    EXPECT_EQ(LowWord(MainCommands()[0].mp1), 102);
    Key(VK_F10);
    EXPECT_FALSE(IsMenuInMenuMode(bar)) << "a hidden bar takes no F10";
}

}  // namespace
}  // namespace framestest
