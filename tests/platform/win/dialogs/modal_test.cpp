// Modal runs: dismissing, closing, the owner disabled and nothing else, nested dialogs, and runs
// on a thread other than the owner's.
#include <atomic>
#include <string>

#include "platform/win/frames.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace dialogs_test {
namespace {

class ModalTest : public DialogTest {
  protected:
    // Blocks the calling thread until the dialog is dismissed, so the tests call it inside a
    // ModalThread and send input from outside.
    uint32_t RunMain() { return RunDialog(HWND_DESKTOP, owner, TestDialogProc(), 0, kMainDialog, nullptr); }
};

TEST_F(ModalTest, DismissHidesAtOnceAndTheDialogStaysQueryableUntilTheRunReturns) {
    Behaviour behaviour;
    behaviour.dismissOnOk = true;
    // Set before the run starts, so that the dialog procedure finds it from its first message on.
    SetBehaviour(behaviour);
    // Both start at the opposite of what is expected, so a run that never stores them fails the
    // test.
    std::atomic<bool> aliveAfter{false}, visibleAfter{true};
    std::string textAfter;
    ModalThread run([&] {
        // Loading and processing are separate calls here because RunDialog gives its caller no
        // chance to look at the dialog between the end of the run and its destruction.
        const HWND dialog = LoadDialog(HWND_DESKTOP, owner, TestDialogProc(), 0, kMainDialog, nullptr);
        SetDialogItemText(dialog, 101, "kept");
        const uint32_t result = ProcessDialog(dialog);
        // ProcessDialog has returned but DestroyWindow has not been called: the window must be
        // hidden yet still exist and answer queries.
        aliveAfter = IsWindow(dialog);
        visibleAfter = IsWindowVisible(dialog);
        char text[16] = {};
        QueryDialogItemText(dialog, 101, sizeof text, text);
        textAfter = text;
        DestroyWindow(dialog);
        return result;
    });
    const HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, 0u);
    Key(VK_NEWLINE);
    EXPECT_EQ(run.Join(), 77u);
    EXPECT_EQ(TextReadAfterDismiss(), "kept");  // read by the procedure right after dismissing
    EXPECT_TRUE(aliveAfter);
    EXPECT_FALSE(visibleAfter);
    EXPECT_EQ(textAfter, "kept");
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(ModalTest, ClosingCommandsAndPrivateMessages) {
    // WM_CLOSE becomes Cancel with its high word kept; Cancel dismisses without a Cancel button.
    ModalThread noCancel(
        [this] { return RunDialog(HWND_DESKTOP, owner, TestDialogProc(), 0, kNoCancelDialog, nullptr); });
    HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, 0u);
    // SendMessage returns after the dialog's thread has answered. Both messages must give 0 and
    // leave the dialog running for the close that follows.
    EXPECT_EQ(SendMessage(dialog, 4232, 1, 2), 0u);
    EXPECT_EQ(SendMessage(dialog, 4237, 0, 0), 0u);
    // The low word is 0 and the high word 0x1234; the command made from it carries DID_CANCEL in
    // the low word and the same 0x1234 above it.
    SendMessage(dialog, WM_CLOSE, MakeParam(0, 0x1234), 0);
    EXPECT_EQ(noCancel.Join(), DID_CANCEL);
    const auto commands = SeenOf(WM_COMMAND);
    // Exactly one command also shows that the two private messages caused none.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].mp1, MakeParam(DID_CANCEL, 0x1234));

    // A push button's command that the procedure leaves alone dismisses with its id.
    ModalThread apply([this] { return RunMain(); });
    // Passing the earlier dialog keeps the wait from settling for that one instead of the new one.
    const HWND main = WaitForDialog(dialog);
    ASSERT_NE(main, 0u);
    ClickOn(QueryDialogItem(main, 3001));
    EXPECT_EQ(apply.Join(), 3001u);

    // The frame's close button closes, which cancels.
    ModalThread closed([this] { return RunMain(); });
    const HWND third = WaitForDialog(main);
    ASSERT_NE(third, 0u);
    ClickOn(WindowFromID(third, FID_MINMAX));  // a dialog's only frame button: close
    EXPECT_EQ(closed.Join(), DID_CANCEL);
}

TEST_F(ModalTest, OnlyTheOwnerIsDisabledWhileOtherWindowsOfBothThreadsTakeInput) {
    const HWND other = wintest::MakeRecorder(ui, HWND_DESKTOP, 520, 400, 100, 60);
    SetWindowPos(owner, 0, 400, 300, 0, 0, SWP_MOVE);  // out from under the dialog
    std::atomic<HWND> sameThread{0};
    ModalThread run([&] {
        // Created before the run and on its thread, so while the dialog is up only the dialog's
        // own loop can fetch this window's messages. It is also stored before WaitForDialog can
        // succeed.
        sameThread = CreateWindow(HWND_DESKTOP, "Recorder", "", WS_VISIBLE, 520, 300, 100, 60, 0, HWND_TOP, 0,
                                  nullptr);
        const uint32_t result = RunMain();
        DestroyWindow(sameThread);
        return result;
    });
    const HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(sameThread));

    // Drops what was recorded during set-up, so the counts below cover just the three clicks.
    wintest::TheJournal().Clear();
    ClickOn(owner);
    ClickOn(other);
    ClickOn(sameThread);
    EXPECT_TRUE(wintest::TheJournal().Of(owner, WM_BUTTON1DOWN).empty());
    const auto onUi = wintest::TheJournal().Of(other, WM_BUTTON1DOWN);
    ASSERT_EQ(onUi.size(), 1u);
    EXPECT_EQ(onUi[0].thread, ui.Id());
    EXPECT_EQ(wintest::TheJournal().Of(sameThread, WM_BUTTON1DOWN).size(), 1u);  // served by the modal loop

    // A posted command reaches the dialog wherever the clicks have left the focus.
    PostMessage(dialog, WM_COMMAND, DID_CANCEL, 0);
    EXPECT_EQ(run.Join(), DID_CANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ModalTest, NestedDialogDisablesItsOwnerDialogAndReturnsToTheOuterRun) {
    Behaviour behaviour;
    // The command of button 3001 now opens a second dialog instead of dismissing the first.
    behaviour.nestOnCommand = 3001;
    SetBehaviour(behaviour);
    ModalThread run([this] { return RunMain(); });
    const HWND outer = WaitForDialog();
    ASSERT_NE(outer, 0u);
    ClickOn(QueryDialogItem(outer, 3001));
    const HWND inner = WaitForDialog(outer);
    ASSERT_NE(inner, 0u);
    // This ownership makes the chain: the inner run disables the outer dialog, while the outer run
    // keeps the test's owner disabled.
    EXPECT_EQ(QueryWindow(inner, QW_OWNER), outer);
    EXPECT_TRUE(IsWindowVisible(inner));
    EXPECT_FALSE(IsWindowEnabled(outer));
    EXPECT_FALSE(IsWindowEnabled(owner));

    Key(VK_ESC);  // the inner dialog has the focus
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_TRUE(IsWindowVisible(outer));  // its run goes on
    EXPECT_TRUE(IsWindowEnabled(outer));
    // The end of the inner run enables just the window that run had disabled; the owner waits for
    // the outer run.
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_TRUE(IsChildOf(QueryFocus(), outer));

    // With the focus back in the outer dialog, the same key now cancels that one.
    Key(VK_ESC);
    EXPECT_EQ(run.Join(), DID_CANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ModalTest, AQuitEndsTheRunAsCancelAndStaysForTheOuterLoop) {
    std::atomic<HMQ> queue{0};
    std::atomic<bool> quitKept{false};
    ModalThread run([&] {
        // Taken on the run's own thread, since the quit has to go to the queue that the modal loop
        // reads.
        queue = QueryCurrentQueue();
        const uint32_t result = RunMain();
        QMSG message;
        // GetMessage returns false for WM_QUIT. Had the modal loop swallowed the quit, this call
        // would wait or return another message.
        quitKept = !GetMessage(&message) && message.msg == WM_QUIT;
        return result;
    });
    const HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, 0u);
    PostQueueMessage(queue, WM_QUIT, 0, 0);
    EXPECT_EQ(run.Join(), DID_CANCEL);
    EXPECT_TRUE(quitKept);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace
}  // namespace dialogs_test
