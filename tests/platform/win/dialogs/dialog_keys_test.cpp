// The dialog's keyboard, as key sequences and the messages they give the dialog procedure.
#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/win/controls/button.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace dialogs_test {
namespace {

// One key stroke in the order of Key's arguments. Either the virtual key or the character is 0,
// depending on the kind of key.
struct Press {
    uint32_t virtualKey;
    uint32_t character;
    uint32_t modifiers;
};
constexpr Press kTab{VK_TAB, 0, 0};
constexpr Press kBackTab{VK_TAB, 0, display::kShift};
constexpr Press kEnter{VK_NEWLINE, 0, 0};
constexpr Press kEscape{VK_ESC, 0, 0};
constexpr Press kDown{VK_DOWN, 0, 0};
constexpr Press kUp{VK_UP, 0, 0};
constexpr Press Letter(char c) {
    return Press{0, static_cast<uint32_t>(c), 0};
}
constexpr Press AltLetter(char c) {
    return Press{0, static_cast<uint32_t>(c), display::kAlt};
}

// A message to the dialog procedure as (message, mp1 low word).
struct Told {
    // The id is the low word of mp1: the command for WM_COMMAND, the item for WM_HELP and the
    // control for WM_CONTROL.
    uint32_t msg;
    uint16_t id;
    bool operator==(const Told&) const = default;
};

// One row of the table: keys typed into a fresh dialog, and what must have come of them.
struct KeyCase {
    const char* name;
    std::vector<Press> keys;
    std::vector<Told> told;  // WM_COMMAND, WM_HELP and WM_CONTROL, in order
    uint16_t focus;          // the item with the focus afterwards (0: not checked)
    uint32_t result;         // the dismiss result, 0 while the dialog stays
};

class DialogKeysTest : public DialogTest {
  protected:
    static std::vector<Told> ToldSoFar() {
        std::vector<Told> told;
        for (uint32_t msg : {WM_COMMAND, WM_HELP, WM_CONTROL}) {
            // The high word of mp1 is dropped, so a row does not tell apart different notices from
            // one control.
            for (const Seen& s : SeenOf(msg)) told.push_back(Told{s.msg, LowWord(s.mp1)});
        }
        return told;
    }
};

// The messages of one kind keep their order; the table lists commands, then help, then notices.
TEST_F(DialogKeysTest, KeySequencesGiveTheDialogTheirMessages) {
    // Each row starts with the focus on item 101, the first tab stop. Two Tabs lead through 111 to
    // 120, two more reach button 2, and one Shift+Tab from the start wraps round to 3001.
    const KeyCase cases[] = {
        {"Enter presses the default button", {kEnter}, {{WM_COMMAND, 1}}, 0, 1},
        {"Escape cancels", {kEscape}, {{WM_COMMAND, 2}}, 0, 2},
        {"Tab skips labels, group boxes and the rest of a group", {kTab, kTab}, {}, 120, 0},
        {"Tab wraps backwards", {kBackTab}, {}, 3001, 0},
        {"Shift+Tab leaves a group for the stop before it", {kTab, kTab, kBackTab}, {}, 111, 0},
        {"Enter presses the push button with the focus",
         {kTab, kTab, kTab, kTab, kEnter},
         {{WM_COMMAND, 2}},
         0,
         2},
        {"Alt and a mnemonic press the button from a field", {AltLetter('c')}, {{WM_COMMAND, 2}}, 0, 2},
        {"A letter alone goes to the field", {Letter('c')}, {}, 101, 0},
        {"A letter alone is a mnemonic on a button", {kTab, Letter('a')}, {{WM_COMMAND, 3001}}, 0, 3001},
        {"A label's mnemonic focuses the control after it", {kTab, AltLetter('n')}, {}, 101, 0},
        {"Arrows move within the radio group and check", {kTab, kDown}, {{WM_CONTROL, 112}}, 112, 0},
        {"Arrows wrap within the group", {kTab, kUp}, {{WM_CONTROL, 113}}, 113, 0},
        {"F1 asks for help on the focus control", {{VK_F1, 0, 0}}, {{WM_HELP, 101}}, 101, 0},
        {"A help button sends help, not a command", {AltLetter('h')}, {{WM_HELP, 310}}, 0, 0},
    };
    // The dialog of the row before, so that WaitForDialog does not return its old handle.
    HWND previous = 0;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // RunDialog returns only when the dialog ends, so it runs on another thread while this one
        // types.
        ModalThread run(
            [this] { return RunDialog(HWND_DESKTOP, owner, TestDialogProc(), 0, kMainDialog, nullptr); });
        const HWND dialog = WaitForDialog(previous);
        ASSERT_NE(dialog, 0u);
        previous = dialog;
        for (const Press& p : c.keys) Key(p.virtualKey, p.character, p.modifiers);
        std::vector<Told> told = ToldSoFar();
        std::vector<Told> expected = c.told;
        EXPECT_EQ(told.size(), expected.size());
        // Stops at the shorter list: a difference in size is reported above and must not lead to a
        // read past the end.
        for (size_t i = 0; i < std::min(told.size(), expected.size()); ++i) {
            EXPECT_EQ(told[i].msg, expected[i].msg) << i;
            EXPECT_EQ(told[i].id, expected[i].id) << i;
        }
        if (c.focus != 0) {
            EXPECT_EQ(QueryFocus(), QueryDialogItem(dialog, c.focus));
        }
        EXPECT_EQ(IsWindowVisible(dialog), c.result == 0);  // a dismissed dialog hides at once
        // A dialog that is still up has to be ended here, or Join would wait for ever. The
        // expected result is then that of the cancel command.
        if (c.result == 0) PostMessage(dialog, WM_COMMAND, DID_CANCEL, 0);
        EXPECT_EQ(run.Join(), c.result != 0 ? c.result : DID_CANCEL);
        // Comes after the join, because the closing cancel command is recorded as well and would
        // otherwise count for the next row.
        ClearSeen();
    }
}

TEST_F(DialogKeysTest, ArrowsCheckOneRadioButtonOfTheGroupAndTabReturnsToIt) {
    ModalThread run(
        [this] { return RunDialog(HWND_DESKTOP, owner, TestDialogProc(), 0, kMainDialog, nullptr); });
    const HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, 0u);
    // Tab goes to 111, the Downs to 112 and 113, and Up back to 112. The check moves along, so
    // only 112 is left checked.
    for (const Press& p : {kTab, kDown, kDown, kUp}) Key(p.virtualKey, p.character, p.modifiers);
    EXPECT_EQ(SendDialogItemMessage(dialog, 111, BM_QUERYCHECK, 0, 0), 0u);
    EXPECT_EQ(SendDialogItemMessage(dialog, 112, BM_QUERYCHECK, 0, 0), 1u);
    EXPECT_EQ(SendDialogItemMessage(dialog, 113, BM_QUERYCHECK, 0, 0), 0u);
    // The check box is not in the group.
    EXPECT_EQ(SendDialogItemMessage(dialog, 120, BM_QUERYCHECK, 0, 0), 0u);
    // Tab leaves the group for the next stop. Shift+Tab then enters at the checked button 112, not
    // at 111, where the group begins.
    for (const Press& p : {kTab, kBackTab}) Key(p.virtualKey, p.character, p.modifiers);
    EXPECT_EQ(QueryFocus(), QueryDialogItem(dialog, 112));  // back into the group at its checked button
    PostMessage(dialog, WM_COMMAND, DID_CANCEL, 0);
    EXPECT_EQ(run.Join(), DID_CANCEL);
}

// Written by the hook on the dialog's thread and read on the test's thread, hence atomic.
std::atomic<HWND> g_helpDialog{0};
std::atomic<uint16_t> g_helpItem{0};

MRESULT RecordHelp(HWND dialog, uint16_t item) {
    g_helpDialog = dialog;
    g_helpItem = item;
    // A value of its own, by which the test recognises the hook's answer when it comes back as the
    // result of WM_HELP.
    return 9;
}

TEST_F(DialogKeysTest, HelpTheDialogLeavesAloneGoesToTheHelpHook) {
    // Set before the dialog starts, so that no help request can come ahead of it.
    SetDialogHelpHook(RecordHelp);
    ModalThread run(
        [this] { return RunDialog(HWND_DESKTOP, owner, TestDialogProc(), 0, kMainDialog, nullptr); });
    const HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, 0u);
    // Moves the focus from 101 to 111 first, which shows that the hook gets the current focus item
    // and not the initial one.
    Key(VK_TAB);
    Key(VK_F1);
    EXPECT_EQ(g_helpDialog, dialog);
    EXPECT_EQ(g_helpItem, 111);
    // A help message sent directly takes the same way, and the hook's answer reaches the sender.
    EXPECT_EQ(SendMessage(dialog, WM_HELP, 310, 0), 9u);
    // Without a hook the same message is answered with 0. Clearing it also keeps it out of later
    // tests.
    SetDialogHelpHook(nullptr);
    EXPECT_EQ(SendMessage(dialog, WM_HELP, 310, 0), 0u);
    PostMessage(dialog, WM_COMMAND, DID_CANCEL, 0);
    EXPECT_EQ(run.Join(), DID_CANCEL);
}

}  // namespace
}  // namespace dialogs_test
