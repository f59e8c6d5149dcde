// The spin button: limits and value, typed text and how queries take it over, arrows and keys,
// masters and servants, its notices and what it draws.
#include <thread>

#include "platform/res/resources.h"
#include "platform/win/win.h"
#include "tests/platform/win/controls_b/controls_fixture.h"

namespace controlstest {
namespace {

// Exercises spin buttons by messages, typing and clicks, and checks the shown text, the value
// behind it and the notices to the owner. MakeSpin sets limits and value, Focus gives the control
// the keyboard, and both empty the journal so that Controls returns only what the test itself
// causes. Text and value are separate: typing alters the text, and a query's mode decides whether
// that text becomes the value.
constexpr uint16_t kId = 102;
// At (40, 40), 80 x 24: the field from x 40 to 104, the arrows (16 wide) from 104 to 120, the up
// arrow over the down arrow.
constexpr int32_t kX = 40, kY = 40, kUpX = 112, kUpY = 58, kDownY = 46;

// The notice code is in the high word beside the id, and the second parameter is the spin button's
// window, which tells several of them apart.
Notice Control(uint16_t id, uint16_t code, HWND spin) {
    return Notice{WM_CONTROL, MakeParam(id, code), spin};
}

class SpinButtonTest : public ControlsTest {
  protected:
    HWND MakeSpin(uint32_t style, int32_t lower, int32_t upper, int32_t value, uint16_t id = kId,
                  int32_t x = kX) {
        HWND spin = MakeControl(kSpinButtonClass, style, x, kY, 80, 24, id);
        // The message takes the upper limit first, the reverse of this helper's arguments. Limits
        // go before the value, because a value outside them is cut to the nearest one.
        Send(spin, SPBM_SETLIMITS, static_cast<MPARAM>(upper), static_cast<MPARAM>(lower));
        Send(spin, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(value));
        Settle();
        // Setting the value sends a change notice of its own, which the tests must not count.
        TheJournal().Clear();
        return spin;
    }
    int32_t Query(HWND spin, uint16_t mode, bool* valid = nullptr) {
        // An unlikely start value, so that a query which writes nothing shows up in the
        // comparison.
        int32_t value = -12345;
        // With a buffer size of 0 the answer is written as a number. The result only says whether
        // the text was acceptable; the value is filled in even when it was not.
        MRESULT ok = Send(spin, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&value), MakeParam(0, mode));
        if (valid) *valid = ok != 0;
        return value;
    }
    std::string Text(HWND spin) {
        char text[32] = {};
        QueryWindowText(spin, sizeof text, text);
        return text;
    }
    void Focus(HWND hwnd) {
        ui.Run([&] { SetFocus(hwnd); });
        Settle();
        // Drops the notice that taking the focus sends.
        TheJournal().Clear();
    }
    std::vector<Notice> Controls() const { return Notices({WM_CONTROL}); }
};

TEST_F(SpinButtonTest, TemplateDataGiveLimitsAndTextLimitAndCreationSendsNothing) {
    ControlTemplate line;
    line.className = "spinbutton";
    line.data = {{"min", -50}, {"max", 50}, {"chars", 3}};
    HWND spin = MakeControl(kSpinButtonClass, SPBS_MASTER | SPBS_NUMERICONLY, kX, kY, 80, 24, kId, &line);
    // No value has been set, so the lower limit is shown.
    EXPECT_EQ(Text(spin), "-50");
    EXPECT_EQ(Controls().size(), 0u);
    Send(spin, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(75));
    EXPECT_EQ(Text(spin), "50") << "an outside value shows the limit";
    Focus(spin);
    // Focus has selected the old text, so the minus replaces it and the field is full after -12.
    Type("-1234");
    EXPECT_EQ(Text(spin), "-12") << "three characters";
}

TEST_F(SpinButtonTest, QueriesTakeOverTypedTextAsTheirModeSays) {
    // A number outside 1..359 goes to the nearer limit under SPBQ_ALWAYSUPDATE, 900 to 359 and 0
    // to 1, while text that is no number brings back 10. SPBQ_UPDATEIFVALID leaves a bad text on
    // show, and SPBQ_DONOTUPDATE answers 10 without taking over 42.
    struct Case {
        const char* typed;
        uint16_t mode;
        int32_t value;
        bool valid;
        const char* shown;
    } cases[] = {
        {"42", SPBQ_ALWAYSUPDATE, 42, true, "42"}, {"42", SPBQ_UPDATEIFVALID, 42, true, "42"},
        {"42", SPBQ_DONOTUPDATE, 10, true, "42"},  {"900", SPBQ_ALWAYSUPDATE, 359, false, "359"},
        {"0", SPBQ_ALWAYSUPDATE, 1, false, "1"},   {"900", SPBQ_UPDATEIFVALID, 10, false, "900"},
        {"", SPBQ_ALWAYSUPDATE, 10, false, "10"},  {"4x", SPBQ_ALWAYSUPDATE, 10, false, "10"},
    };
    for (const Case& c : cases) {
        HWND spin = MakeSpin(SPBS_MASTER, 1, 359, 10);
        Focus(spin);
        // Deletes the selected 10, so that the case with nothing typed really queries an empty
        // field.
        KeyPress(VK_BACKSPACE);
        Type(c.typed);
        bool valid = false;
        EXPECT_EQ(Query(spin, c.mode, &valid), c.value) << c.typed << " mode " << c.mode;
        EXPECT_EQ(valid, c.valid) << c.typed << " mode " << c.mode;
        EXPECT_EQ(Text(spin), c.shown) << c.typed << " mode " << c.mode;
        // Every case creates its control with the same id at the same place, so the old one has to
        // go first.
        ui.Run([&] { DestroyWindow(spin); });
    }
}

TEST_F(SpinButtonTest, EveryTextChangeIsReportedAndDigitsOnlyRefusesLetters) {
    HWND spin = MakeSpin(SPBS_MASTER | SPBS_NUMERICONLY, 0, 255, 7);
    Focus(spin);
    Send(spin, SPBM_SETCURRENTVALUE, 9);
    uint32_t alarms = QueryAlarmCount();
    Type("1a2");
    EXPECT_EQ(QueryAlarmCount(), alarms + 1) << "the letter is refused";
    EXPECT_EQ(Text(spin), "12") << "the first character replaces the selected text";
    // One change for the 9 set by message and one each for the digits 1 and 2; the refused letter
    // gives an alarm but no change.
    std::vector<Notice> change(3, Control(kId, SPBN_CHANGE, spin));
    EXPECT_EQ(Controls(), change);
}

TEST_F(SpinButtonTest, AReadOnlySpinButtonTakesNoTypingButSpins) {
    HWND spin = MakeSpin(SPBS_MASTER | SPBS_READONLY, 0, 9, 4);
    Focus(spin);
    Type("7");
    KeyPress(VK_BACKSPACE);
    EXPECT_EQ(Text(spin), "4");
    // Read-only stops typing and deleting, yet the up key still takes 4 to 5.
    KeyPress(VK_UP);
    EXPECT_EQ(Text(spin), "5");
}

TEST_F(SpinButtonTest, ArrowsNotifyThenSpinWrappingOrStoppingAtTheLimits) {
    struct Case {
        uint32_t style;
        int32_t value;
        int32_t y;
        uint16_t arrow;
        const char* after;
    } cases[] = {
        {SPBS_MASTER, 4, kUpY, SPBN_UPARROW, "5"},
        {SPBS_MASTER, 5, kUpY, SPBN_UPARROW, "1"},
        {SPBS_MASTER, 1, kDownY, SPBN_DOWNARROW, "5"},
        {SPBS_MASTER | SPBS_NOWRAP, 5, kUpY, SPBN_UPARROW, "5"},
        {SPBS_MASTER | SPBS_NOWRAP, 1, kDownY, SPBN_DOWNARROW, "1"},
    };
    // With limits 1..5, up from 5 wraps to 1 and down from 1 wraps to 5, unless SPBS_NOWRAP holds
    // the value.
    for (const Case& c : cases) {
        HWND spin = MakeSpin(c.style, 1, 5, c.value);
        Click(kUpX, c.y);
        std::vector<Notice> got = Controls();
        // At least focus, arrow and end. A value held at its limit adds no change notice, so the
        // arrow is looked up by index and the end from the back.
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(got[1], Control(kId, c.arrow, spin)) << c.value;
        EXPECT_EQ(got.back(), Control(kId, SPBN_ENDSPIN, spin));
        EXPECT_EQ(Text(spin), c.after) << c.value;
        ui.Run([&] { DestroyWindow(spin); });
        TheJournal().Clear();
    }
}

TEST_F(SpinButtonTest, AnOwnerThatTakesTheArrowKeepsTheValue) {
    HWND spin = MakeSpin(SPBS_MASTER, 0, 10, 3);
    wintest::SetExtraHandler([](HWND, uint32_t msg, MPARAM mp1, MPARAM, MRESULT* result) {
        if (msg != WM_CONTROL || HighWord(mp1) != SPBN_UPARROW) return false;
        *result = 1;
        // Returning true makes the result 1 the owner's answer, which tells the spin button not to
        // spin. No change is reported, but the end of the spin still is.
        return true;
    });
    Click(kUpX, kUpY);
    wintest::SetExtraHandler(nullptr);
    EXPECT_EQ(Text(spin), "3");
    EXPECT_EQ(Controls(),
              (std::vector<Notice>{Control(kId, SPBN_SETFOCUS, spin), Control(kId, SPBN_UPARROW, spin),
                                   Control(kId, SPBN_ENDSPIN, spin)}));
}

TEST_F(SpinButtonTest, AHeldArrowSpinsOnAndKeysSpinToo) {
    HWND spin = MakeSpin(SPBS_MASTER, 0, 100, 0);
    Press(kUpX, kUpY);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Release(kUpX, kUpY);
    bool valid = false;
    int32_t held = Query(spin, SPBQ_DONOTUPDATE, &valid);
    // At 3 or more the two down keys below cannot reach 0 and wrap to 100, so the difference of 2
    // is exact.
    EXPECT_GE(held, 3) << "the first step and repeats";
    KeyPress(VK_DOWN);
    KeyPress(VK_DOWN);
    EXPECT_EQ(Query(spin, SPBQ_DONOTUPDATE), held - 2);
}

TEST_F(SpinButtonTest, AMastersArrowsSpinTheFocusedServantAndArrowOnlyMastersOnlyNotify) {
    // Only arrows, 12 pels wide from x 200 and 24 high from y 40, so y 60 hits the upper arrow and
    // y 44 the lower.
    HWND master = MakeControl(kSpinButtonClass, SPBS_MASTER | SPBS_NOFIELD, 200, kY, 12, 24, 119);
    HWND first = MakeSpin(SPBS_SERVANT | SPBS_NUMERICONLY, 0, 100, 10, 1, 20);
    HWND second = MakeSpin(SPBS_SERVANT | SPBS_NUMERICONLY, 0, 100, 20, 2, 110);
    Send(first, SPBM_SETMASTER, master);
    Send(second, SPBM_SETMASTER, master);
    Focus(second);
    // The click leaves the focus on the second servant, which is how the master picks the one to
    // spin; the first stays at 10.
    Click(205, 60);  // the master's up arrow
    EXPECT_EQ(Text(second), "21");
    EXPECT_EQ(Text(first), "10");
    KeyPress(VK_UP);  // the servant spins itself through its master link
    EXPECT_EQ(Text(second), "22");
    // The click gives the master's arrow notice, the servant's change and the master's end. The
    // key adds just the servant's change, with nothing from the master.
    EXPECT_EQ(Controls(),
              (std::vector<Notice>{Control(119, SPBN_UPARROW, master), Control(2, SPBN_CHANGE, second),
                                   Control(119, SPBN_ENDSPIN, master), Control(2, SPBN_CHANGE, second)}));
    // Unlinks the focused servant. The first is still linked but has no focus, so the master finds
    // nothing to spin.
    Send(second, SPBM_SETMASTER, 0);
    TheJournal().Clear();
    Click(205, 44);  // the down arrow, with no servant focused: only the notice
    EXPECT_EQ(Text(second), "22");
    EXPECT_EQ(Controls().front(), Control(119, SPBN_DOWNARROW, master));
}

TEST_F(SpinButtonTest, DrawsTheSelectedTextAndBothArrows) {
    HWND spin = MakeSpin(SPBS_MASTER, 0, 999, 888);
    RGBColor field = QuerySystemColor(SYSCLR_WINDOW);
    RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT);
    RGBColor face = QuerySystemColor(SYSCLR_BUTTONMIDDLE);
    RECTL text{kX + 3, kY + 3, kX + 60, kY + 21};
    EXPECT_GT(CountPixels(text, ink), 20) << "888 in the field";
    // Just right of the area searched for the digits, so plain field colour is expected here.
    EXPECT_EQ(ScreenPixel(kX + 62, kY + 12), field);
    Focus(spin);
    RGBColor selected = QuerySystemColor(SYSCLR_HILITEBACKGROUND);
    EXPECT_GT(CountPixels(text, selected), 50) << "selected when it takes the focus";
    for (int32_t y : {kUpY, kDownY}) {
        // Near the left edge of the 16-pel button, clear of the arrow head that is searched for
        // within 4 pels of the centre.
        EXPECT_EQ(ScreenPixel(kUpX - 5, y), face);
        EXPECT_GT(CountPixels(RECTL{kUpX - 4, y - 4, kUpX + 4, y + 4}, ink), 3) << "the arrow head";
    }
}

}  // namespace
}  // namespace controlstest
