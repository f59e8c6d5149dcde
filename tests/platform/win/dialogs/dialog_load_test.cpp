// Loading dialogs from templates: controls, positions, styles, control data, the initial focus,
// item calls and page dialogs.
#include <cstring>
#include <string>

#include "platform/win/frames.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace dialogs_test {
namespace {

class DialogLoadTest : public DialogTest {
  protected:
    // Loads without running: the dialog belongs to the UI thread, whose loop serves it, and the
    // call returns with the dialog still up. A page passes the owner as its parent, other dialogs
    // the desktop.
    HWND LoadOnUi(uint32_t id, HWND parent, void* parameter = nullptr) {
        HWND dialog = 0;
        ui.Run([&] { dialog = LoadDialog(parent, owner, TestDialogProc(), 0, id, parameter); });
        return dialog;
    }
    // A window is destroyed on the thread that made it, which for these dialogs is the UI thread.
    void DestroyOnUi(HWND window) {
        ui.Run([&] { DestroyWindow(window); });
    }
};

// Gives at most 127 characters, since the buffer also holds the closing null.
std::string TextOf(HWND window) {
    char text[128] = {};
    QueryWindowText(window, sizeof text, text);
    return text;
}

TEST_F(DialogLoadTest, TemplateGivesAHiddenDialogWithItsControlsInDialogUnits) {
    // Only its address matters: the test checks that the same pointer arrives with WM_INITDLG.
    int parameter = 0;
    const HWND dialog = LoadOnUi(kMainDialog, HWND_DESKTOP, &parameter);
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(QueryWindow(dialog, QW_OWNER), owner);
    EXPECT_EQ(QueryWindowId(dialog), kMainDialog);
    EXPECT_EQ(TextOf(dialog), "Test Dialog");
    EXPECT_EQ(InitParameter(), reinterpret_cast<MPARAM>(&parameter));
    EXPECT_EQ(PreviewLevel(), 7);  // control data reached the program's class

    SWP frame{};
    ASSERT_TRUE(QueryWindowPos(dialog, &frame));
    EXPECT_EQ(frame.x, DialogUnitsToPelsX(4));
    EXPECT_EQ(frame.y, DialogUnitsToPelsY(6));
    RECTL area{};
    QueryWindowRect(dialog, &area);
    // Turns the frame's rectangle into the area inside it. The template's size of 200 by 120 units
    // describes that inner area, so the frame itself is larger.
    CalcFrameRect(dialog, &area, true);  // inside the border and the title bar
    EXPECT_EQ(area.xRight - area.xLeft, DialogUnitsToPelsX(200));
    EXPECT_EQ(area.yTop - area.yBottom, DialogUnitsToPelsY(120));
    // The left border takes up some room, and the next check expects more room above the area than
    // below it.
    EXPECT_GT(area.xLeft, 0);
    EXPECT_GT(frame.cy - area.yTop, area.yBottom);  // the title bar
    EXPECT_NE(WindowFromID(dialog, FID_TITLEBAR), 0u);

    // What one control must look like. Position and size are in dialog units from the corner of
    // the inner area. All of styleBits must be set and all of absentBits clear: 112 continues the
    // group that 111 opens, so it has neither group nor tab stop bit.
    struct Item {
        uint16_t id;
        const char* text;
        bool shown;
        int32_t x, y, cx, cy;
        uint32_t styleBits, absentBits;
    } items[] = {
        {101, "", true, 40, 98, 80, 12, WS_GROUP | WS_TABSTOP, 0},
        {111, "~Pixels", true, 12, 70, 40, 10, WS_GROUP | WS_TABSTOP, 0},
        {112, "~Inches", true, 56, 70, 40, 10, 0, WS_GROUP | WS_TABSTOP},
        {130, "", true, 120, 20, 40, 30, 0, WS_GROUP | WS_TABSTOP},
        {140, "hidden", false, 6, 20, 40, 8, 0, WS_VISIBLE},
        {1, "~OK", true, 6, 4, 40, 14, WS_GROUP | WS_TABSTOP, 0},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.id);
        const HWND control = QueryDialogItem(dialog, item.id);
        ASSERT_NE(control, 0u);
        // The text keeps its tilde, which marks the mnemonic.
        EXPECT_EQ(TextOf(control), item.text);
        EXPECT_EQ((QueryWindowStyle(control) & WS_VISIBLE) != 0, item.shown);
        EXPECT_EQ(QueryWindowStyle(control) & item.styleBits, item.styleBits);
        EXPECT_EQ(QueryWindowStyle(control) & item.absentBits, 0u);
        EXPECT_EQ(QueryWindow(control, QW_OWNER), dialog);
        SWP pos{};
        ASSERT_TRUE(QueryDialogItemPos(dialog, item.id, &pos));
        // Controls are placed relative to the frame window, so the border is added to the
        // converted units: item 1 lies at area.xLeft plus 6 units.
        EXPECT_EQ(pos.x, area.xLeft + DialogUnitsToPelsX(item.x));
        EXPECT_EQ(pos.y, area.yBottom + DialogUnitsToPelsY(item.y));
        EXPECT_EQ(pos.cx, DialogUnitsToPelsX(item.cx));
        EXPECT_EQ(pos.cy, DialogUnitsToPelsY(item.cy));
    }
    // The group box lies under the radio buttons it holds.
    const HWND groupBox = QueryWindow(QueryDialogItem(dialog, 111), QW_NEXT);
    EXPECT_EQ(TextOf(groupBox), "Units");
    DestroyOnUi(dialog);
}

TEST_F(DialogLoadTest, MissingTemplatesAndItemsAreHarmless) {
    // The id 999 has no template, so loading gives no window and running gives DID_ERROR.
    EXPECT_EQ(LoadOnUi(999, HWND_DESKTOP), 0u);
    uint32_t result = 0;
    ui.Run([&] { result = RunDialog(HWND_DESKTOP, owner, TestDialogProc(), 0, 999, nullptr); });
    EXPECT_EQ(result, DID_ERROR);
    EXPECT_EQ(ProcessDialog(owner), DID_ERROR);  // not a dialog

    const HWND dialog = LoadOnUi(kMainDialog, HWND_DESKTOP);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ProcessDialog(dialog), DID_ERROR);  // the UI thread's dialog cannot run on this one
    // Goes through the item calls twice: once for a real dialog that has no item 999, and once for
    // no dialog at all.
    for (HWND d : {dialog, HWND{0}}) {
        // Starts with text in it, so the check for an empty string shows that the failed query
        // cleared the buffer.
        char text[8] = "xyz";
        SWP pos{};
        EXPECT_EQ(QueryDialogItem(d, 999), 0u);
        EXPECT_FALSE(SetDialogItemText(d, 999, "a"));
        EXPECT_EQ(QueryDialogItemText(d, 999, sizeof text, text), 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(SendDialogItemMessage(d, 999, WM_USER, 1, 2), 0u);
        EXPECT_FALSE(EnableDialogItem(d, 999, false));
        EXPECT_FALSE(ShowDialogItem(d, 999, true));
        EXPECT_FALSE(QueryDialogItemPos(d, 999, &pos));
        EXPECT_FALSE(FocusDialogItem(d, 999));
    }
    // Text of a real item, cut to the buffer.
    ASSERT_TRUE(SetDialogItemText(dialog, 101, "abcdef"));
    char cut[4] = {};
    // Four bytes hold three characters and the closing null, and the length returned leaves the
    // null out: "abcdef" gives "abc" and 3.
    EXPECT_EQ(QueryDialogItemText(dialog, 101, sizeof cut, cut), 3);
    EXPECT_STREQ(cut, "abc");
    DestroyOnUi(dialog);
}

TEST_F(DialogLoadTest, PageDialogLivesInsideItsParentAndPassesEscapeOn) {
    // The owner serves as parent here, so the page is a child inside it and not a window on the
    // desktop.
    const HWND page = LoadOnUi(kPageDialog, owner);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(QueryWindow(page, QW_PARENT), owner);
    SWP pos{};
    ASSERT_TRUE(QueryDialogItemPos(page, 301, &pos));
    EXPECT_EQ(pos.x, DialogUnitsToPelsX(6));              // no border of its own
    EXPECT_NE(QueryFocus(), QueryDialogItem(page, 301));  // focus waits until the page shows

    // Showing the page is what brings the focus to its first item, 301.
    ui.Run([&] { ShowWindow(page, true); });
    Idle();
    EXPECT_EQ(QueryFocus(), QueryDialogItem(page, 301));
    Key(VK_TAB);
    EXPECT_EQ(QueryFocus(), QueryDialogItem(page, 302));
    // Drops the keys and notices so far, so that the first WM_CHAR found below is the Escape.
    wintest::TheJournal().Clear();
    Key(VK_ESC);
    // A page does not turn Escape into a cancel command of its own. The key goes on to the parent,
    // whose recorder has it in the journal.
    EXPECT_TRUE(SeenOf(WM_COMMAND).empty());
    const auto keys = wintest::TheJournal().Of(owner, WM_CHAR);
    ASSERT_FALSE(keys.empty());
    // The virtual key is in the high word of mp2, the character in the low word.
    EXPECT_EQ(HighWord(keys[0].mp2), VK_ESC);
    DestroyOnUi(page);
}

TEST_F(DialogLoadTest, InitialFocusFollowsTheAnswerToInitDlg) {
    // With 0 the procedure leaves the choice to the default, which takes 101. With 120 it sets the
    // focus itself and answers 1, and the dialog manager must respect that.
    struct Case {
        uint16_t focusAtInit, expected;
    } cases[] = {{0, 101}, {120, 120}};
    HWND previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focusAtInit);
        Behaviour behaviour;
        behaviour.focusAtInit = c.focusAtInit;
        // Set before the thread starts, since the procedure reads it during WM_INITDLG.
        SetBehaviour(behaviour);
        ModalThread run(
            [this] { return RunDialog(HWND_DESKTOP, owner, TestDialogProc(), 0, kMainDialog, nullptr); });
        const HWND dialog = WaitForDialog(previous);
        ASSERT_NE(dialog, 0u);
        previous = dialog;
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(QueryFocus(), QueryDialogItem(dialog, c.expected));
        const auto init = SeenOf(WM_INITDLG);
        ASSERT_FALSE(init.empty());
        // The records are not cleared between the cases, so the last entry is this dialog's. It
        // names 101 in both cases, because mp1 carries the proposed item and not the one the
        // procedure then picks.
        EXPECT_EQ(init.back().mp1, QueryDialogItem(dialog, 101));  // the first tab stop
        // Ends the modal run, which Join waits for.
        PostMessage(dialog, WM_COMMAND, DID_CANCEL, 0);
        EXPECT_EQ(run.Join(), DID_CANCEL);
    }
}

}  // namespace
}  // namespace dialogs_test
