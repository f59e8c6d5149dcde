// Entry fields driven with keys and the pointer: editing, selection, limits, styles, notices and
// drawing.
#include <gtest/gtest.h>

#include "platform/res/resources.h"
#include "tests/platform/win/controls_a/controls_fixture.h"

namespace controls_test {
namespace {

constexpr uint16_t kId = 40;

class EntryFieldTest : public ControlsTest {
  protected:
    // Focus goes to the field because keys follow it. The journal is cleared last, after Idle, so
    // that notices from creation and from taking the focus do not show up in what a test counts
    // later.
    HWND MakeField(const char* text, uint32_t style = ES_MARGIN | ES_AUTOSCROLL, int32_t cx = 200,
                   int32_t cy = 22) {
        const HWND field = Make("entryfield", text, style, 10, 100, cx, cy, kId);
        SetFocus(field);
        Idle();
        TheJournal().Clear();
        return field;
    }
    // EM_QUERYSEL packs both ends into one result: the start in the low word and the end in the
    // high word. Equal ends mean a bare cursor, so {3, 3} is the cursor after the third character.
    static std::pair<uint16_t, uint16_t> Selection(HWND field) {
        const MRESULT sel = SendMessage(field, EM_QUERYSEL, 0, 0);
        return {LowWord(sel), HighWord(sel)};
    }
    // Counts since the journal was last cleared. MakeField clears it, so the start text is not
    // counted as a change.
    int ChangeNotices() const {
        int n = 0;
        for (const Notice& notice : Notices()) n += notice == Notice{kId, EN_CHANGE} ? 1 : 0;
        return n;
    }
};

// A nonzero key wins and `typed` is then ignored. When `typed` is used, `shift` has no effect.
struct Stroke {
    uint32_t key;  // a virtual key, or 0 to type `typed`
    const char* typed;
    bool shift;
};

// Each field starts with the cursor at 0, which is why Delete turns "abc" into "bc" without any
// movement first. In "selection deleted", End goes to 4, Shift+Left selects 3 to 4, and Delete
// takes out the "d", leaving the cursor at 3.
TEST_F(EntryFieldTest, KeysEditTheTextAndMoveTheSelection) {
    struct Case {
        const char* what;
        const char* start;
        std::vector<Stroke> strokes;
        const char* text;
        std::pair<uint16_t, uint16_t> selection;
        // Typing gives one EN_CHANGE per character, so "abc" gives 3. Replacing a selection is a
        // single change: "z" over the selected "ab" counts 1, not a deletion and an insertion.
        int changes;
    } cases[] = {
        {"typing", "", {{0, "abc", false}}, "abc", {3, 3}, 3},
        {"home then insert",
         "abc",
         {{VK_END, "", false}, {VK_HOME, "", false}, {0, "x", false}},
         "xabc",
         {1, 1},
         1},
        {"backspace at the end", "abc", {{VK_END, "", false}, {VK_BACKSPACE, "", false}}, "ab", {2, 2}, 1},
        {"delete at the start", "abc", {{VK_DELETE, "", false}}, "bc", {0, 0}, 1},
        {"backspace at the start does nothing", "abc", {{VK_BACKSPACE, "", false}}, "abc", {0, 0}, 0},
        {"shift selects, typing replaces",
         "abcd",
         {{VK_RIGHT, "", true}, {VK_RIGHT, "", true}, {0, "z", false}},
         "zcd",
         {1, 1},
         1},
        {"selection deleted",
         "abcd",
         {{VK_END, "", false}, {VK_LEFT, "", true}, {VK_DELETE, "", false}},
         "abc",
         {3, 3},
         1},
        {"overtype", "abc", {{VK_INSERT, "", false}, {0, "XY", false}}, "XYc", {2, 2}, 2},
        {"overtype at the end appends",
         "ab",
         {{VK_INSERT, "", false}, {VK_END, "", false}, {0, "cd", false}},
         "abcd",
         {4, 4},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND field = MakeField(c.start);
        for (const Stroke& s : c.strokes) {
            if (s.key != 0) {
                Key(s.key, 0, s.shift ? display::kShift : 0);
            } else {
                Type(s.typed);
            }
        }
        EXPECT_EQ(Text(field), c.text);
        EXPECT_EQ(Selection(field), c.selection);
        EXPECT_EQ(ChangeNotices(), c.changes);
        DestroyWindow(field);
    }
}

TEST_F(EntryFieldTest, TheTextLimitStopsTypingButNotTheProgram) {
    const HWND field = MakeField("");
    SendMessage(field, EM_SETTEXTLIMIT, 3, 0);
    // The alarm count may already be above zero, so the test compares against this starting value.
    const uint32_t alarms = QueryAlarmCount();
    Type("abcd");
    EXPECT_EQ(Text(field), "abc");
    EXPECT_EQ(QueryAlarmCount(), alarms + 1);
    // The limit holds back typing but not the program: these 17 characters are stored whole
    // although the limit is still 3.
    SetWindowText(field, "longer than three");
    EXPECT_EQ(Text(field), "longer than three");

    // A field made from a template line takes its limit from the "chars" data.
    ControlTemplate line;
    line.data.push_back(ControlDataItem{"chars", 2});
    HWND limited = 0;
    // The template is handed over by address and lives on this stack frame. That works because Run
    // has finished by the time `limited` is used below.
    ui.Run([&] {
        limited =
            CreateWindow(owner, "entryfield", "", WS_VISIBLE, 10, 10, 100, 20, owner, HWND_TOP, 41, &line);
    });
    SetFocus(limited);
    Idle();
    Type("xyz");
    EXPECT_EQ(Text(limited), "xy");
}

TEST_F(EntryFieldTest, SelectionIsKeptInsideTheTextAndSettingTheTextResetsIt) {
    const HWND field = MakeField("hello");
    // The end, 255, lies far past the five characters and is cut to 5. The message is posted, so
    // Idle has to come before the query.
    PostMessage(field, EM_SETSEL, MakeParam(0, 255), 0);
    Idle();
    EXPECT_EQ(Selection(field), (std::pair<uint16_t, uint16_t>{0, 5}));
    // All of "hello" is selected at this point, so one typed letter replaces the whole text.
    Type("J");
    EXPECT_EQ(Text(field), "J");
    // Moves the cursor off 0, so that the {0, 0} expected further down can come only from
    // SetWindowText resetting it.
    SendMessage(field, EM_SETSEL, MakeParam(1, 1), 0);
    TheJournal().Clear();
    SetWindowText(field, "new text");
    Idle();
    EXPECT_EQ(Selection(field), (std::pair<uint16_t, uint16_t>{0, 0}));
    EXPECT_EQ(Notices(), (std::vector<Notice>{{kId, EN_CHANGE}}));
    // Asking also clears the changed flag: the first query answers 1 and the second 0, with no
    // edit in between.
    EXPECT_EQ(SendMessage(field, EM_QUERYCHANGED, 0, 0), 1u);
    EXPECT_EQ(SendMessage(field, EM_QUERYCHANGED, 0, 0), 0u);
}

// Typing starts at position 0, in front of "start". For the numeric case "-1a2-3" goes in as
// "-123": the first "-" stands at the very start, "a" is refused, and so is the second "-" because
// digits already precede it. The letters of "start" itself are left alone, since the style filters
// keys and not the text set by the program.
TEST_F(EntryFieldTest, StylesDecideWhatMayBeTyped) {
    struct Case {
        const char* what;
        uint32_t style;
        int32_t cx;
        const char* typed;
        const char* text;
    } cases[] = {
        {"read-only", ES_READONLY | ES_AUTOSCROLL, 200, "abc", "start"},
        {"numeric", ES_NUMERIC | ES_AUTOSCROLL, 200, "-1a2-3", "-123start"},
        {"no room without auto-scroll", 0, 40, "wwwwwwwwww", nullptr},
        {"auto-scroll makes room", ES_AUTOSCROLL, 40, "wwwwwwwwww", "wwwwwwwwwwstart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND field = MakeField("start", c.style, c.cx);
        Type(c.typed);
        if (c.text != nullptr) {
            EXPECT_EQ(Text(field), c.text);
        } else {
            // How many "w" fit into 40 pixels depends on the font, so the size is only bounded:
            // more than the 5 characters of "start", fewer than all 15.
            const std::string text = Text(field);
            EXPECT_LT(text.size(), std::string("wwwwwwwwwwstart").size());
            EXPECT_GT(text.size(), std::string("start").size());
        }
        DestroyWindow(field);
    }
}

TEST_F(EntryFieldTest, FocusNoticesAndKeysLeftToTheOwner) {
    const HWND other = Make("button", "B", BS_PUSHBUTTON, 250, 10, 40, 20, 2);
    // Made with Make and not MakeField, which would take the focus itself and then clear the
    // EN_SETFOCUS that the click below has to cause.
    const HWND field = Make("entryfield", "text", ES_MARGIN, 10, 100, 200, 22, kId);
    Click(100, 110);
    Key(VK_TAB);
    SetFocus(other);
    Idle();
    EXPECT_EQ(Notices(), (std::vector<Notice>{{kId, EN_SETFOCUS}, {kId, EN_KILLFOCUS}}));
    bool tabReachedOwner = false;
    // The virtual key sits in the high word of the second parameter of WM_CHAR. The field passes
    // Tab on to its owner and leaves its text as it was.
    for (const auto& r : TheJournal().Of(owner, WM_CHAR)) tabReachedOwner |= HighWord(r.mp2) == VK_TAB;
    EXPECT_TRUE(tabReachedOwner);
    EXPECT_EQ(Text(field), "text");
}

TEST_F(EntryFieldTest, ThePointerPlacesTheCursorAndSelects) {
    const HWND field = MakeField("some words here", ES_MARGIN | ES_AUTOSCROLL);
    // A double-click selects the whole text and not just the word under the pointer: "some words
    // here" has 15 characters.
    DoubleClick(60, 110);
    EXPECT_EQ(Selection(field), (std::pair<uint16_t, uint16_t>{0, 15}));
    Click(205, 110);  // past the end of the text
    EXPECT_EQ(Selection(field), (std::pair<uint16_t, uint16_t>{15, 15}));
    Click(14, 110);
    EXPECT_EQ(Selection(field), (std::pair<uint16_t, uint16_t>{0, 0}));
    Press(205, 110);  // dragged from the end to the start
    MoveTo(100, 110);
    // Position 15 is the fixed end of the drag and the moving end is still inside the text, so the
    // start is above 0. EM_QUERYSEL gives the lower end first even though the drag runs leftwards.
    EXPECT_GT(Selection(field).first, 0);
    Release(14, 110);
    EXPECT_EQ(Selection(field), (std::pair<uint16_t, uint16_t>{0, 15}));
    Click(60, 110);
    const auto middle = Selection(field);
    EXPECT_GT(middle.first, 0);
    EXPECT_LT(middle.first, 15);
}

TEST_F(EntryFieldTest, DrawsTextTheSelectionAndTheCaret) {
    const HWND field = MakeField("Sample", ES_MARGIN | ES_AUTOSCROLL);
    // The field covers x 10 to 210 and y 100 to 122. This leaves out 4 pixels at the sides and 2
    // at the top and bottom, so the border is not counted.
    const RECTL inside{14, 102, 206, 120};
    const RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT),
                   hilite = QuerySystemColor(SYSCLR_HILITEBACKGROUND);
    EXPECT_GT(CountPixels(inside, ink), 20);
    EXPECT_EQ(CountPixels(inside, hilite), 0);
    EXPECT_EQ(Pixel(100, 100), QuerySystemColor(SYSCLR_BUTTONLIGHT));  // sunken: light bottom edge
    SendMessage(field, EM_SETSEL, MakeParam(0, 6), 0);
    Idle();
    EXPECT_GT(CountPixels(inside, hilite), 60);
    EXPECT_GT(CountPixels(inside, QuerySystemColor(SYSCLR_HILITEFOREGROUND)), 20);
}

TEST_F(EntryFieldTest, ManyLinesTakeNewLinesAndShowTheCaretWhereTheTextContinues) {
    const HWND field = MakeField("", ES_MULTILINE, 200, 60);
    Type("ab");
    Key(VK_NEWLINE);
    Type("cd");
    EXPECT_EQ(Text(field), "ab\ncd");
    EXPECT_EQ(Selection(field), (std::pair<uint16_t, uint16_t>{5, 5}));
    // The caret stands after "cd" on the second line: a column of ink as tall as the font.
    const HPS ps = GetPS(field);
    ASSERT_TRUE(PrepareControlPS(ps, field));
    // The rectangle is the 200 by 60 field less one pixel of border on each side. Index 5 is the
    // end of the text, as the line break counts as one character.
    const POINTL at = LocateLookText(ps, "ab\ncd", RECTL{1, 1, 199, 59}, DT_WORDBREAK, 5);
    const int32_t height = QueryLookFontSize(ps).height;
    ReleasePS(ps);
    // y grows upwards. The text area ends at 59, the first line takes the `height` pixels below
    // that, and the second line therefore has its bottom at 59 - 2 * height.
    EXPECT_EQ(at.y, 59 - 2 * height);
    // `at` is relative to the field, so the field's origin (10, 100) is added to reach the screen.
    // The area is one pixel wide, and a count equal to `height` means the column has no gap.
    EXPECT_EQ(CountPixels(RECTL{10 + at.x, 100 + at.y, 11 + at.x, 100 + at.y + height},
                          QuerySystemColor(SYSCLR_WINDOWTEXT)),
              height);
}

}  // namespace
}  // namespace controls_test
