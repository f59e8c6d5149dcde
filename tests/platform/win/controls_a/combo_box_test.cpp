// Combination boxes: the field and its list, selection into the field, the dropped list by
// pointer and keys, typing, notices and drawing.
#include <gtest/gtest.h>

#include "tests/platform/win/controls_a/controls_fixture.h"

namespace controls_test {
namespace {

// Drives a combination box as a user would and checks that its field, its list and the notices to
// the owner stay in step. The box answers list messages itself, while its field and list are
// separate windows found by the ids CBID_EDIT and CBID_LIST. Picking an item changes the field
// first and then reports the selection, so CBN_EFCHANGE comes before CBN_LBSELECT throughout.
// Every box made here has this id, which is the first half of each expected notice.
constexpr uint16_t kId = 80;

class ComboBoxTest : public ControlsTest {
  protected:
    // A box made over (10, 60) .. (130, 160), with three items.
    HWND MakeCombo(uint32_t style) {
        const HWND box = Make("combobox", "", style, 10, 60, 120, 100, kId);
        // Appending keeps this order, so Red is 0, Green 1 and Blue 2 in the tests below.
        for (const char* item : {"Red", "Green", "Blue"})
            SendMessage(box, LM_INSERTITEM, static_cast<MPARAM>(LIT_END), reinterpret_cast<MPARAM>(item));
        // Waits before clearing, so that nothing sent while the box was being set up turns up in a
        // test's notices.
        Idle();
        TheJournal().Clear();
        return box;
    }
    static int16_t Selection(HWND box) {
        // The reply is unsigned; narrowing it to a signed 16-bit value lets an empty selection
        // compare equal to LIT_NONE.
        return static_cast<int16_t>(SendMessage(box, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
    }
    // The list is a sibling of the box, not its child, so it is looked up through the box's
    // parent.
    static HWND ListOf(HWND box) { return WindowFromID(QueryWindow(box, QW_PARENT), CBID_LIST); }
};

TEST_F(ComboBoxTest, TheBoxKeepsItsFieldsHeightAndPassesListMessagesOn) {
    const HWND box = MakeCombo(CBS_DROPDOWNLIST);
    SWP place{};
    QueryWindowPos(box, &place);
    // Made at y 60 with height 100, the box has its top at 160. It shrinks to the field's height
    // from below: a height of 20 would put y at 140.
    EXPECT_EQ(place.y + place.cy, 160);  // the top stays
    EXPECT_LT(place.cy, 40);
    EXPECT_EQ(SendMessage(box, LM_QUERYITEMCOUNT, 0, 0), 3u);
    EXPECT_EQ(Selection(box), LIT_NONE);

    SendMessage(box, LM_SELECTITEM, 1, 1);
    EXPECT_EQ(Text(box), "Green");
    EXPECT_EQ(Text(WindowFromID(box, CBID_EDIT)), "Green");
    EXPECT_EQ(Notices(), (std::vector<Notice>{{kId, CBN_EFCHANGE}, {kId, CBN_LBSELECT}}));

    // Setting the text selects nothing new.
    TheJournal().Clear();
    ui.Run([&] { SetWindowText(box, "Default"); });
    Idle();
    EXPECT_EQ(Text(box), "Default");
    EXPECT_EQ(Text(WindowFromID(box, CBID_EDIT)), "Default");
    // The selection stays on Green even though the field no longer shows it.
    EXPECT_EQ(Selection(box), 1);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{kId, CBN_EFCHANGE}}));
    SendMessage(box, LM_DELETEALL, 0, 0);
    EXPECT_EQ(SendMessage(box, LM_QUERYITEMCOUNT, 0, 0), 0u);
}

TEST_F(ComboBoxTest, ThePointerDropsTheListAndPicksAnItem) {
    const HWND box = MakeCombo(CBS_DROPDOWNLIST);
    const HWND list = ListOf(box);
    ASSERT_NE(list, 0u);
    EXPECT_FALSE(IsWindowVisible(list));
    Click(125, 150);  // the arrow button at the right of the field
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(SendMessage(box, CBM_ISLISTSHOWING, 0, 0), 1u);
    SWP boxPlace{}, place{};
    QueryWindowPos(box, &boxPlace);
    QueryWindowPos(list, &place);
    // With y running upwards, the list's top edge meets the bottom edge of the box.
    EXPECT_EQ(place.y + place.cy, boxPlace.y);  // right below the field
    EXPECT_EQ(place.y, 60);                     // as far down as the box was made
    const int32_t row = QuerySystemFontSize().height + 2;
    // Goes down past a 2-pel border, one whole row and half of the next. With a font height of 14
    // a row is 16, so the click lands 26 pels below the box, in the middle of the second row.
    Click(40, boxPlace.y - 2 - row - row / 2);  // the second row
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(Selection(box), 1);
    EXPECT_EQ(Text(box), "Green");
    EXPECT_EQ(QueryFocus(), WindowFromID(box, CBID_EDIT));
    EXPECT_EQ(Notices(),
              (std::vector<Notice>{{kId, CBN_SHOWLIST}, {kId, CBN_EFCHANGE}, {kId, CBN_LBSELECT}}));

    // A drop-down list's field opens the list too; a click elsewhere closes it.
    Click(40, 150);
    EXPECT_TRUE(IsWindowVisible(list));
    const HWND other = Make("button", "B", BS_PUSHBUTTON, 200, 10, 40, 20, 3);
    Click(210, 20);
    EXPECT_EQ(QueryFocus(), other);
    EXPECT_FALSE(IsWindowVisible(list));
}

TEST_F(ComboBoxTest, KeysMoveTheSelectionAndOpenAndCloseTheList) {
    const HWND box = MakeCombo(CBS_DROPDOWNLIST);
    SetFocus(box);  // passes to the field
    Idle();
    EXPECT_EQ(QueryFocus(), WindowFromID(box, CBID_EDIT));
    // With nothing selected, the first Down picks Red and the second Green.
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Selection(box), 1);
    Key(VK_UP);
    EXPECT_EQ(Text(box), "Red");
    Key(VK_DOWN, 0, display::kAlt);
    EXPECT_EQ(SendMessage(box, CBM_ISLISTSHOWING, 0, 0), 1u);
    Key(VK_ESC);
    EXPECT_EQ(SendMessage(box, CBM_ISLISTSHOWING, 0, 0), 0u);
    // Three moves give two notices each. Alt+Down adds only CBN_SHOWLIST and leaves the selection
    // alone, and closing with Esc adds nothing.
    EXPECT_EQ(Notices(), (std::vector<Notice>{{kId, CBN_EFCHANGE},
                                              {kId, CBN_LBSELECT},
                                              {kId, CBN_EFCHANGE},
                                              {kId, CBN_LBSELECT},
                                              {kId, CBN_EFCHANGE},
                                              {kId, CBN_LBSELECT},
                                              {kId, CBN_SHOWLIST}}));
}

TEST_F(ComboBoxTest, ADropDownTakesTypedTextAndADropDownListDoesNot) {
    struct Case {
        uint32_t style;
        const char* text;
        size_t changes;
    } cases[] = {{CBS_DROPDOWN, "abc", 3}, {CBS_DROPDOWNLIST, "", 0}};
    for (const Case& c : cases) {
        const HWND box = MakeCombo(c.style);
        SetFocus(box);
        Idle();
        TheJournal().Clear();
        Type("abc");
        EXPECT_EQ(Text(box), c.text);
        // One change notice for each character typed, so three for "abc" and none where typing is
        // refused.
        EXPECT_EQ(Notices(), std::vector<Notice>(c.changes, Notice{kId, CBN_EFCHANGE}));
        DestroyWindow(box);
        EXPECT_EQ(WindowFromID(owner, CBID_LIST), 0u);  // the list goes with its box
    }
}

TEST_F(ComboBoxTest, DrawsTheFieldTextAndTheArrowButton) {
    const HWND box = MakeCombo(CBS_DROPDOWNLIST);
    SendMessage(box, LM_SELECTITEM, 2, 1);
    Idle();
    SWP place{};
    QueryWindowPos(box, &place);
    // Stops at x 100, short of the arrow button, so that only the field's text is counted.
    const RECTL field{12, place.y + 2, 100, place.y + place.cy - 2};
    EXPECT_GT(CountPixels(field, QuerySystemColor(SYSCLR_WINDOWTEXT)), 20);  // "Blue"
    const int32_t width = QuerySystemValue(SV_CXVSCROLL);
    const RECTL arrow{130 - width + 2, place.y + 2, 128, place.y + place.cy - 2};
    EXPECT_GT(CountPixels(arrow, QuerySystemColor(SYSCLR_BUTTONMIDDLE)), 20);
    // The arrow may be drawn in either colour, so the two counts are added.
    EXPECT_GT(CountPixels(arrow, QuerySystemColor(SYSCLR_WINDOWTEXT)) +
                  CountPixels(arrow, QuerySystemColor(SYSCLR_BUTTONDARK)),
              5);
}

}  // namespace
}  // namespace controls_test
