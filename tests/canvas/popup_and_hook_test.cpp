// The pop-up menu opening over the main client, the Tab key-up closing it through the input hook,
// and the hook telling a window once that the pointer has left it.
#include <gtest/gtest.h>

#include "canvas/input_hook.h"
#include "canvas/popup_menu.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/menus.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;

// Gives the dialog owner a client child and registers the owner as the main frame, which is how
// the pop-up finds the window to open over.
class PopupAndHookTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ui.Run([&] {
            client = CreateWindow(owner, "Recorder", "", WS_VISIBLE, 0, 0, 100, 60, owner, HWND_TOP,
                                  FID_CLIENT, nullptr);
        });
        shell::gShell.mainFrame = owner;
        // The setting is global and could still hold a value from an earlier test, so it is reset
        // for each one.
        shell::gOperationParameterBlock.settings.popupLocked = 0;
    }
    // Builds a queue message by hand, so a test can call the hook directly with exact parameters
    // instead of producing real input.
    static QMSG Message(HWND window, uint32_t msg, MPARAM mp1 = 0, MPARAM mp2 = 0) {
        QMSG message;
        message.hwnd = window;
        message.msg = msg;
        message.mp1 = mp1;
        message.mp2 = mp2;
        return message;
    }
    HWND client = 0;
};

TEST_F(PopupAndHookTest, PopupOpensAtThePointerAndTabKeyUpClosesIt) {
    ui.Run([] { canvas::ShowPopupMenuAtPointer(); });
    Idle();
    const HWND menu = canvas::PopupMenuWindow();
    ASSERT_NE(menu, 0u);
    EXPECT_TRUE(IsMenuInMenuMode(menu));
    EXPECT_EQ(QueryWindow(menu, QW_OWNER), client);

    ui.Run([&] {
        // In WM_CHAR the low word of mp1 holds the key flags and the high word the repeat count is
        // not used here beyond 1; the virtual key sits in the high word of mp2. Without KC_KEYUP
        // this is the key going down.
        canvas::InputHook(Message(client, WM_CHAR, MakeParam(KC_VIRTUALKEY, 1), MakeParam(0, VK_TAB)));
    });
    Idle();
    EXPECT_TRUE(IsMenuInMenuMode(menu));  // the key going down leaves it open
    ui.Run([&] {
        canvas::InputHook(
            Message(client, WM_CHAR, MakeParam(KC_VIRTUALKEY | KC_KEYUP, 1), MakeParam(0, VK_TAB)));
    });
    Idle();
    EXPECT_FALSE(IsMenuInMenuMode(menu));
}

TEST_F(PopupAndHookTest, NoPopupWhileAWindowHoldsTheCapture) {
    ui.Run([&] {
        SetCapture(client);
        canvas::ShowPopupMenuAtPointer();
    });
    Idle();
    const HWND menu = canvas::PopupMenuWindow();
    // Either no menu window was ever made, or one left from before exists but is not open; both
    // count as no pop-up.
    EXPECT_TRUE(menu == 0 || !IsMenuInMenuMode(menu));
    // The capture belongs to the whole display, so it is given back before the next test.
    ui.Run([] { SetCapture(0); });
}

// The second move stays in the palette, so nothing is left. The third enters the other window,
// which makes the palette the one just left and earns it the message. The fourth changes nothing,
// and the canvas client is never left, so it gets none.
TEST_F(PopupAndHookTest, PointerLeavingAWindowPostsItTheLeftMessageOnce) {
    const HWND palette = wintest::MakeRecorder(ui, HWND_DESKTOP, 200, 0, 50, 50);
    const HWND canvasClient = wintest::MakeRecorder(ui, HWND_DESKTOP, 300, 0, 50, 50);
    wintest::TheJournal().Clear();
    ui.Run([&] {
        canvas::InputHook(Message(palette, WM_MOUSEMOVE));
        canvas::InputHook(Message(palette, WM_MOUSEMOVE));
        canvas::InputHook(Message(canvasClient, WM_MOUSEMOVE));
        canvas::InputHook(Message(canvasClient, WM_MOUSEMOVE));
    });
    Idle();
    EXPECT_EQ(wintest::TheJournal().Of(palette, canvas::kPointerLeftMessage).size(), 1u);
    EXPECT_TRUE(wintest::TheJournal().Of(canvasClient, canvas::kPointerLeftMessage).empty());
}

}  // namespace
