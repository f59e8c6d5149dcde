// The dialog kit: a modal run with typed data, kept from WM_INITDLG on, and the commands a
// procedure lists beside the default processing of the rest.
#include "platform/win/dialog_kit.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace dialogs_test {
namespace {

constexpr uint16_t kMoreButton = 50;  // in dialog 200
constexpr uint32_t kAccepted = 9;

struct Tally {
    std::atomic<HWND> dialog{0};
    int more = 0;
    bool keptAtInit = false;
};

void CountMore(HWND dialog) {
    ++DialogDataOf<Tally>(dialog)->more;
}

void Accept(HWND dialog) {
    DismissDialog(dialog, kAccepted);
}

MRESULT KitProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        Tally* tally = KeepDialogData<Tally>(dialog, mp2);
        tally->keptAtInit = DialogDataOf<Tally>(dialog) == tally;
        tally->dialog = dialog;
        return 0;
    }
    return HandleDialogCommands(dialog, msg, mp1, mp2, {{kMoreButton, CountMore}, {DID_OK, Accept}});
}

class DialogKitTest : public DialogTest {
  protected:
    // Runs dialog 200 with the tally on a thread of its own until the dialog is up.
    HWND Start(Tally& tally) {
        run = std::make_unique<ModalThread>(
            [&] { return RunModalDialog(owner, KitProc, kNoCancelDialog, &tally); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (tally.dialog == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Idle();
        return tally.dialog;
    }
    std::unique_ptr<ModalThread> run;
};

TEST_F(DialogKitTest, ListedCommandsActOnTheTypedDataAndTheRestAreDefault) {
    Tally tally;
    const HWND dialog = Start(tally);
    ASSERT_NE(dialog, 0u);
    ClickOn(QueryDialogItem(dialog, kMoreButton));
    ClickOn(QueryDialogItem(dialog, kMoreButton));
    Idle();
    EXPECT_TRUE(IsWindowVisible(dialog)) << "a listed command does not dismiss";
    ClickOn(QueryDialogItem(dialog, DID_OK));
    EXPECT_EQ(run->Join(), kAccepted);
    EXPECT_TRUE(tally.keptAtInit);
    EXPECT_EQ(tally.more, 2);

    // Cancel is not listed: the default processing dismisses with it.
    Tally second;
    const HWND again = Start(second);
    ASSERT_NE(again, 0u);
    SendMessage(again, WM_CLOSE, 0, 0);
    EXPECT_EQ(run->Join(), DID_CANCEL);
    EXPECT_EQ(second.more, 0);

    EXPECT_EQ(RunModalDialog(owner, KitProc, 4321), DID_ERROR) << "no such template";
}

}  // namespace
}  // namespace dialogs_test
