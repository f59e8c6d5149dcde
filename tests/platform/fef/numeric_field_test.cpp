// Numeric fields typed into with injected keys: the format's digit counts, values set and read
// as text, and the change notices to the owner.
#include <gtest/gtest.h>

#include "platform/fef/fef.h"
#include "tests/platform/win/controls_a/controls_fixture.h"

namespace controls_test {
namespace {

constexpr uint16_t kId = 77;

class NumericFieldTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The window class must be registered before MakeField can create a field of it.
        ui.Run([&] { ASSERT_TRUE(SeiFefRegisterClass(0)); });
    }
    // A focused field of the given digits, made through the kit's calls.
    HWND MakeField(uint16_t integerDigits, uint16_t decimalDigits, const char* value) {
        // Each SetFormat call names one count in its mask, and the 0 passed for the other is
        // ignored, so the second call keeps the integer digits of the first. Notices from creating
        // and filling the field are let through by Idle and then cleared, so a test counts only
        // what it causes itself.
        HWND field = 0;
        ui.Run([&] {
            field = SeiFefCreateWindow(owner, owner, WS_VISIBLE, 10, 100, 120, 22, kId);
            SetFormat(field, FEF_INTEGERDIGITS, integerDigits, 0);
            SetFormat(field, FEF_DECIMALDIGITS, 0, decimalDigits);
            SeiFefSetValue(field, value);
        });
        SetFocus(field);
        Idle();
        TheJournal().Clear();
        return field;
    }
    static void SetFormat(HWND field, uint16_t mask, uint16_t integerDigits, uint16_t decimalDigits) {
        FefFormat format;
        format.mask = mask;
        format.integerDigits = integerDigits;
        format.decimalDigits = decimalDigits;
        EXPECT_TRUE(SeiFefSetFormat(field, format));
    }
    // The buffer holds 63 characters and the closing zero, more than the values used here need.
    static std::string Value(HWND field) {
        char buffer[64];
        SeiFefQueryValue(field, buffer, sizeof buffer);
        return buffer;
    }
    // Counts only notices that match in both control id and code, so other notices in the journal
    // do not disturb the number.
    int ChangeNotices() const {
        int n = 0;
        for (const Notice& notice : Notices()) n += notice == Notice{kId, FEFN_CHANGE} ? 1 : 0;
        return n;
    }
};

// Needs no window, so it is a plain test. Blanks at either end are ignored but one between digits
// is not, the minus does not count as a digit, and an empty text fits.
TEST(NumericFormat, TextsAgainstDigitCounts) {
    struct Case {
        const char* text;
        uint16_t integerDigits, decimalDigits;
        bool fits;
    } cases[] = {
        {"1.50 ", 5, 2, true}, {"12345.67", 5, 2, true}, {"123456", 5, 2, false}, {"1.234", 5, 2, false},
        {"-3.5", 1, 2, true},  {"3-", 1, 2, false},      {"1.", 1, 2, true},      {".5", 1, 2, true},
        {"1.5", 3, 0, false},  {"", 3, 0, true},         {"1 2", 3, 0, false},    {"1.2.3", 3, 2, false},
        {"abc", 3, 2, false},  {"  42  ", 2, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitsNumericFormat(c.text, c.integerDigits, c.decimalDigits), c.fits)
            << '"' << c.text << '"';
    }
}

// A refused key is dropped with one alarm and typing goes on. With one integer digit, "12.3" loses
// the 2, then takes the point and the 3, which leaves "1.3".
TEST_F(NumericFieldTest, TypingIsHeldToTheFormat) {
    struct Case {
        uint16_t integerDigits, decimalDigits;
        const char* typed;
        const char* text;
        uint32_t alarms;
    } cases[] = {
        {5, 2, "123.45", "123.45", 0}, {1, 2, "12.3", "1.3", 1},  // a second integer digit is refused
        {1, 2, "1.234", "1.23", 1},                               // so is a third decimal
        {3, 0, "4.5", "45", 1},                                   // no point without decimals
        {4, 2, "-2x.5", "-2.5", 1},                               // letters are refused
        {4, 2, "1-", "1", 1},                                     // the minus only in front
        {4, 2, "1..", "1.", 1},                                   // one point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const HWND field = MakeField(c.integerDigits, c.decimalDigits, "");
        // The alarm count runs on from case to case, so only the difference belongs to this one.
        const uint32_t alarms = QueryAlarmCount();
        Type(c.typed);
        EXPECT_EQ(Value(field), c.text);
        EXPECT_EQ(QueryAlarmCount() - alarms, c.alarms);
        DestroyWindow(field);
    }
}

TEST_F(NumericFieldTest, EditingKeysWorkAndOvertypeIsChecked) {
    // With the trailing blank the text is five characters long. The first backspace takes the
    // blank, the second the 0, and the 7 then makes "1.57".
    const HWND field = MakeField(1, 2, "1.50 ");
    Key(VK_END);
    Key(VK_BACKSPACE);  // the blank the program's value carries
    Key(VK_BACKSPACE);
    Type("7");
    EXPECT_EQ(Value(field), "1.57");
    Key(VK_HOME);
    // Switches to overtyping. The 9 takes the place of the 1, so there is still one integer digit
    // and the format holds.
    Key(VK_INSERT);
    Type("9");  // overtypes the 1
    EXPECT_EQ(Value(field), "9.57");
    const uint32_t alarms = QueryAlarmCount();
    // Back to inserting. The caret stands after the 9, so the 2 would give "92.57".
    Key(VK_INSERT);
    Type("2");  // inserting would give two integer digits
    EXPECT_EQ(Value(field), "9.57");
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
}

TEST_F(NumericFieldTest, SetValuesAreKeptAsGivenAndQueriedWithinTheBuffer) {
    const HWND field = MakeField(1, 2, "1.50 ");
    EXPECT_EQ(Value(field), "1.50 ");
    EXPECT_TRUE(SeiFefSetValue(field, "12345.678"));  // the program's text is not checked
    char small[4];
    // Four bytes take three characters and the closing zero. The result counts the characters
    // copied, not the nine in the field.
    EXPECT_EQ(SeiFefQueryValue(field, small, sizeof small), 3);
    EXPECT_STREQ(small, "123");
    uint16_t integerDigits = 0, decimalDigits = 0;
    ASSERT_TRUE(SeiFefQueryFormat(field, &integerDigits, &decimalDigits));
    // The format stays as it was set, although the text now in the field does not fit it.
    EXPECT_EQ(integerDigits, 1);
    EXPECT_EQ(decimalDigits, 2);
}

TEST_F(NumericFieldTest, ChangesTypedOrSetNotifyTheOwnerWithCodeFour) {
    const HWND field = MakeField(3, 2, "");
    Type("12");
    // One notice for each character taken, not one for the whole text.
    EXPECT_EQ(ChangeNotices(), 2);
    Type("x");  // refused: no change
    EXPECT_EQ(ChangeNotices(), 2);
    // A value set by the program notifies the owner just as a typed one does, so an owner that
    // sets the value in answer to the notice gets another.
    ui.Run([&] { SeiFefSetValue(field, "7.00 "); });
    Idle();
    EXPECT_EQ(ChangeNotices(), 3);
}

TEST_F(NumericFieldTest, CallsRefuseWindowsThatAreNoNumericFields) {
    const HWND plain = Make("entryfield", "", WS_VISIBLE, 10, 10, 80, 20, 5);
    FefFormat format;
    // A valid mask, so the refusal below is due to the kind of window and not to the format.
    format.mask = FEF_INTEGERDIGITS;
    EXPECT_FALSE(SeiFefSetFormat(plain, format));
    EXPECT_FALSE(SeiFefSetValue(plain, "1"));
    char buffer[8] = "kept";
    EXPECT_EQ(SeiFefQueryValue(plain, buffer, sizeof buffer), 0);
    const HWND field = MakeField(3, 2, "");
    // The field is a real one this time and the mask is still valid, so it is the structure size
    // that gets the call refused.
    format.size = 36;
    EXPECT_FALSE(SeiFefSetFormat(field, format));
}

TEST_F(NumericFieldTest, ADisabledFieldTakesNoTyping) {
    const HWND field = MakeField(3, 2, "5");
    // MakeField has already given the field the focus, so the key is typed at a field that was
    // ready for input until now.
    EnableWindow(field, false);
    Idle();
    Type("1");
    EXPECT_EQ(Value(field), "5");
}

}  // namespace
}  // namespace controls_test
