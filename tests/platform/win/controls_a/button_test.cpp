// Buttons driven with the pointer, keys and messages: what they tell their owner, their check
// states and groups, and what they draw.
#include <gtest/gtest.h>

#include "platform/win/dialogs.h"
#include "tests/platform/win/controls_a/controls_fixture.h"

namespace controls_test {
namespace {

// Creates real buttons under the owner window, drives them with injected input or direct messages,
// and then reads the owner's journal, the button's own answers or the screen. Push buttons reach
// the owner as WM_COMMAND or WM_HELP, while check boxes and radio buttons send WM_CONTROL notices.
// Coordinates start at the bottom left, so a button made at y 10 with height 24 has its top row at
// y 33. The journal is cleared between steps wherever earlier messages would spoil a comparison.
class ButtonTest : public ControlsTest {};

TEST_F(ButtonTest, PushButtonsPostTheirCommandOrHelpOnlyWhenReleasedOverThem) {
    struct Case {
        const char* what;
        uint32_t style;
        int32_t releaseX;   // where button 1 goes up; the press is at 30
        uint32_t expected;  // WM_COMMAND, WM_HELP or 0 for nothing
    } cases[] = {
        {"command", BS_PUSHBUTTON, 30, WM_COMMAND},
        {"help", BS_PUSHBUTTON | BS_HELP, 30, WM_HELP},
        {"moved off before release", BS_PUSHBUTTON, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Covers x 10 to 69, so the press at 30 is inside and a release at 150 is outside.
        const HWND button = Make("button", "~OK", c.style, 10, 10, 60, 24, 7);
        TheJournal().Clear();
        Press(30, 20);
        EXPECT_EQ(SendMessage(button, BM_QUERYHILITE, 0, 0), 1u);
        MoveTo(c.releaseX, 20);
        // While the button is held down the highlight follows the pointer: it goes off outside the
        // button, before any release.
        EXPECT_EQ(SendMessage(button, BM_QUERYHILITE, 0, 0), c.releaseX == 30 ? 1u : 0u);
        Release(c.releaseX, 20);
        EXPECT_EQ(SendMessage(button, BM_QUERYHILITE, 0, 0), 0u);
        EXPECT_EQ(QueryCapture(), 0u);
        EXPECT_EQ(MessagesIds(WM_COMMAND),
                  c.expected == WM_COMMAND ? std::vector<uint16_t>{7} : std::vector<uint16_t>{});
        EXPECT_EQ(MessagesIds(WM_HELP),
                  c.expected == WM_HELP ? std::vector<uint16_t>{7} : std::vector<uint16_t>{});
        EXPECT_TRUE(Notices().empty());
        // The next case puts its button in the same place with the same id.
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, SpacePressAndPressControlActAsAClickAndPointerFocusFollowsTheStyle) {
    const HWND plain = Make("button", "A", BS_PUSHBUTTON, 10, 10, 60, 24, 1);
    const HWND keeps = Make("button", "B", BS_PUSHBUTTON | BS_NOPOINTERFOCUS, 80, 10, 60, 24, 2);
    Click(30, 20);
    EXPECT_EQ(QueryFocus(), plain);
    Click(100, 20);
    EXPECT_EQ(QueryFocus(), plain);  // a click on B leaves the focus on A
    TheJournal().Clear();
    // The key goes to A, which has the focus, while WM_PRESSCONTROL is sent to B directly and
    // needs no focus. That gives the ids 1 and 2, in that order.
    Key(VK_SPACE, ' ');
    EXPECT_EQ(SendMessage(keeps, WM_PRESSCONTROL, 0, 0), 1u);
    Idle();
    EXPECT_EQ(MessagesIds(WM_COMMAND), (std::vector<uint16_t>{1, 2}));
}

TEST_F(ButtonTest, AutoRadioButtonsCheckOneOfTheirGroupAndTellTheOwner) {
    // WS_GROUP starts a group that runs on in creation order up to the next WS_GROUP, so A, B and
    // C belong together and Other stands alone.
    const HWND a = Make("button", "A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 200, 80, 16, 11);
    const HWND b = Make("button", "B", BS_AUTORADIOBUTTON, 10, 180, 80, 16, 12);
    const HWND c = Make("button", "C", BS_AUTORADIOBUTTON, 10, 160, 80, 16, 13);
    const HWND other = Make("button", "Other", BS_AUTORADIOBUTTON | WS_GROUP, 10, 140, 80, 16, 14);
    SendMessage(a, BM_SETCHECK, 1, 0);
    SendMessage(other, BM_SETCHECK, 1, 0);
    EXPECT_TRUE(Notices().empty());  // setting the check tells nobody

    Click(20, 188);  // B
    EXPECT_EQ(Notices(), (std::vector<Notice>{{12, BN_CLICKED}}));
    EXPECT_EQ(SendMessage(a, BM_QUERYCHECK, 0, 0), 0u);
    EXPECT_EQ(SendMessage(b, BM_QUERYCHECK, 0, 0), 1u);
    // The index counts from 0 within the group and any member can be asked: C answers 1 because B
    // is checked.
    EXPECT_EQ(SendMessage(c, BM_QUERYCHECKINDEX, 0, 0), 1u);
    EXPECT_EQ(SendMessage(other, BM_QUERYCHECK, 0, 0), 1u);  // another group

    // BM_SETCHECK only checks; BM_CLICK moves the mark as a user's click does.
    EXPECT_EQ(SendMessage(c, BM_SETCHECK, 1, 0), 0u);
    // B and C are now both checked, so the click on A below has two marks to clear.
    EXPECT_EQ(SendMessage(b, BM_QUERYCHECK, 0, 0), 1u);
    TheJournal().Clear();
    PostMessage(a, BM_CLICK, 0, 0);
    Idle();
    EXPECT_EQ(Notices(), (std::vector<Notice>{{11, BN_CLICKED}}));
    EXPECT_EQ(SendMessage(a, BM_QUERYCHECK, 0, 0), 1u);
    EXPECT_EQ(SendMessage(b, BM_QUERYCHECK, 0, 0), 0u);
    EXPECT_EQ(SendMessage(c, BM_QUERYCHECK, 0, 0), 0u);
    EXPECT_EQ(SendMessage(b, BM_QUERYCHECKINDEX, 0, 0), 0u);
    SendMessage(a, BM_SETCHECK, 0, 0);
    // With the last mark taken off A, no button in the group is checked and the index is -1.
    EXPECT_EQ(SendMessage(a, BM_QUERYCHECKINDEX, 0, 0), static_cast<MRESULT>(-1));
}

TEST_F(ButtonTest, CheckBoxesToggleOnClicksAndReportDoubleClicks) {
    const HWND box = Make("button", "Box", BS_AUTOCHECKBOX, 10, 10, 80, 16, 21);
    const HWND manual = Make("button", "Manual", BS_CHECKBOX, 10, 40, 80, 16, 22);
    Click(20, 18);
    EXPECT_EQ(SendMessage(box, BM_QUERYCHECK, 0, 0), 1u);
    // The second click takes the check off again and still sends a notice, hence 21 appears twice
    // in the list below.
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(box, BM_QUERYCHECK, 0, 0), 0u);
    Click(20, 48);
    EXPECT_EQ(SendMessage(manual, BM_QUERYCHECK, 0, 0), 0u);  // the owner decides
    EXPECT_EQ(Notices(), (std::vector<Notice>{{21, BN_CLICKED}, {21, BN_CLICKED}, {22, BN_CLICKED}}));
    TheJournal().Clear();
    // The box starts unchecked. The first click checks it and the second is reported as
    // BN_DBLCLICKED without toggling, so it ends checked; two toggles would leave it at 0.
    DoubleClick(20, 18);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{21, BN_CLICKED}, {21, BN_DBLCLICKED}}));
    EXPECT_EQ(SendMessage(box, BM_QUERYCHECK, 0, 0), 1u);
}

TEST_F(ButtonTest, DialogCodesNameTheKindAndTheDefaultButton) {
    const HWND push = Make("button", "P", BS_PUSHBUTTON, 0, 0, 10, 10, 1);
    const HWND deflt = Make("button", "D", BS_PUSHBUTTON | BS_DEFAULT, 0, 0, 10, 10, 2);
    const HWND check = Make("button", "C", BS_AUTOCHECKBOX, 0, 0, 10, 10, 3);
    const HWND radio = Make("button", "R", BS_AUTORADIOBUTTON, 0, 0, 10, 10, 4);
    EXPECT_EQ(SendMessage(push, WM_QUERYDLGCODE, 0, 0), DLGC_BUTTON | DLGC_PUSHBUTTON);
    EXPECT_EQ(SendMessage(deflt, WM_QUERYDLGCODE, 0, 0), DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT);
    EXPECT_EQ(SendMessage(check, WM_QUERYDLGCODE, 0, 0), DLGC_BUTTON | DLGC_CHECKBOX);
    EXPECT_EQ(SendMessage(radio, WM_QUERYDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
    // The answer must follow the current state and not the style given at creation: D was made
    // with BS_DEFAULT and P without it.
    SendMessage(deflt, BM_SETDEFAULT, 0, 0);
    SendMessage(push, BM_SETDEFAULT, 1, 0);
    EXPECT_EQ(SendMessage(deflt, WM_QUERYDLGCODE, 0, 0) & DLGC_DEFAULT, 0u);
    EXPECT_EQ(SendMessage(push, WM_QUERYDLGCODE, 0, 0) & DLGC_DEFAULT, DLGC_DEFAULT);
}

TEST_F(ButtonTest, DrawsFacesTextMarksAndTheDefaultBorder) {
    Make("button", "~Go", BS_PUSHBUTTON | BS_DEFAULT, 10, 10, 60, 24, 1);
    const HWND box = Make("button", "", BS_AUTOCHECKBOX, 100, 10, 14, 14, 2);
    Idle();
    const RGBColor frame = QuerySystemColor(SYSCLR_WINDOWFRAME), face = QuerySystemColor(SYSCLR_BUTTONMIDDLE);
    const RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT), window = QuerySystemColor(SYSCLR_WINDOW);
    EXPECT_EQ(Pixel(10, 10), frame);
    // One pel in from the frame at the left and the top: the button spans x 10 to 69 and y 10 to
    // 33.
    EXPECT_EQ(Pixel(11, 32), QuerySystemColor(SYSCLR_BUTTONLIGHT));  // raised bevel, top left
    EXPECT_EQ(Pixel(20, 15), face);
    // The button's rectangle drawn in by 4 pels on each side, which keeps the frame and bevel out
    // of the count.
    const RECTL textArea{14, 14, 66, 30};
    EXPECT_GT(CountPixels(textArea, ink), 10);  // "Go" and its underline
    // Lies inside the box, which has no text, so any ink found here must come from the check mark.
    const RECTL mark{102, 11, 112, 23};
    EXPECT_EQ(CountPixels(mark, ink), 0);
    SendMessage(box, BM_SETCHECK, 1, 0);
    Idle();
    EXPECT_GT(CountPixels(mark, ink), 10);
    EXPECT_GT(CountPixels(mark, window), 20);

    // Pressed, the face is sunken: dark at the top left.
    Press(30, 20);
    EXPECT_EQ(Pixel(11, 32), QuerySystemColor(SYSCLR_BUTTONDARK));
    Release(30, 20);

    // The focus rectangle is dotted: every other pel along its edge.
    const HWND focused = Make("button", "F", BS_PUSHBUTTON, 220, 10, 60, 24, 4);
    SetFocus(focused);
    Idle();
    int32_t dots = 0;
    for (int32_t x = 230; x < 270; ++x) dots += Pixel(x, 13) == ink ? 1 : 0;
    EXPECT_EQ(dots, 20);
    // A solid run of 20 pels would give the same count, so two neighbours are compared as well.
    EXPECT_NE(Pixel(240, 13), Pixel(241, 13));

    // Disabled, the text is grey.
    const HWND off = Make("button", "Off", BS_PUSHBUTTON, 150, 10, 60, 24, 3);
    EnableWindow(off, false);
    Idle();
    const RECTL offText{154, 14, 206, 30};
    EXPECT_EQ(CountPixels(offText, ink), 0);
    EXPECT_GT(CountPixels(offText, QuerySystemColor(SYSCLR_BUTTONDARK)), 10);
}

}  // namespace
}  // namespace controls_test
