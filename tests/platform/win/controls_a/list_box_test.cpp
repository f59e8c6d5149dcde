// List boxes: items in order and sorted, selection, texts and handles, search, pointer and keys,
// scrolling with their scroll bar, fonts and drawing.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/win/controls_a/controls_fixture.h"

namespace controls_test {
namespace {

constexpr uint16_t kId = 60;

class ListBoxTest : public ControlsTest {
  protected:
    // A list box at (10, 40) 150 x 120 with the items inserted at the end.
    HWND MakeList(const std::vector<const char*>& items, uint32_t style = 0) {
        const HWND list = Make("listbox", "", style, 10, 40, 150, 120, kId);
        // Sent one after another at the end, so an item's index in the list equals its index in
        // `items`. The journal is cleared afterwards, and tests see just the notices they cause
        // themselves.
        for (const char* item : items)
            SendMessage(list, LM_INSERTITEM, static_cast<MPARAM>(LIT_END), reinterpret_cast<MPARAM>(item));
        Idle();
        TheJournal().Clear();
        return list;
    }
    // Reads the texts back by index. A text that does not fit the 64-byte buffer with its
    // terminator would come back cut, so test items have to stay shorter than that.
    static std::vector<std::string> Items(HWND list) {
        std::vector<std::string> out;
        const auto n = static_cast<int32_t>(SendMessage(list, LM_QUERYITEMCOUNT, 0, 0));
        for (int32_t i = 0; i < n; ++i) {
            char buffer[64];
            SendMessage(list, LM_QUERYITEMTEXT, MakeParam(static_cast<uint16_t>(i), sizeof buffer),
                        reinterpret_cast<MPARAM>(buffer));
            out.emplace_back(buffer);
        }
        return out;
    }
    // The result is narrowed to a signed 16-bit value so that it can be compared with LIT_NONE as
    // well as with an index.
    static int16_t Selection(HWND list) {
        return static_cast<int16_t>(SendMessage(list, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
    }
    static int16_t Top(HWND list) { return static_cast<int16_t>(SendMessage(list, LM_QUERYTOPINDEX, 0, 0)); }
    // Going through uint16_t keeps `where` in the low word. A negative value cast directly would
    // have its sign spread over the whole parameter.
    static MRESULT Insert(HWND list, int16_t where, const char* text) {
        return SendMessage(list, LM_INSERTITEM, static_cast<MPARAM>(static_cast<uint16_t>(where)),
                           reinterpret_cast<MPARAM>(text));
    }
};

// With index 0 each new item pushes the earlier ones back, so "b", "a", "c" end up as "c", "a",
// "b". In the ascending case "Apple" and "apple" compare as equal, and the one inserted later is
// placed after the earlier one.
TEST_F(ListBoxTest, ItemsGoAtTheEndAtAnIndexOrInSortedOrder) {
    struct Case {
        const char* what;
        int16_t where;
        std::vector<const char*> inserted;
        std::vector<std::string> expected;
    } cases[] = {
        {"at the end", LIT_END, {"b", "a", "c"}, {"b", "a", "c"}},
        {"at the front", 0, {"b", "a", "c"}, {"c", "a", "b"}},
        {"ascending, case aside",
         LIT_SORTASCENDING,
         {"pear", "Apple", "fig", "apple"},
         {"Apple", "apple", "fig", "pear"}},
        {"descending", LIT_SORTDESCENDING, {"b", "c", "a"}, {"c", "b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hidden list boxes sort as well as shown ones.
        HWND list = 0;
        ui.Run([&] {
            list = CreateWindow(owner, "listbox", "", 0, 0, 0, 50, 50, owner, HWND_TOP, kId, nullptr);
        });
        for (const char* item : c.inserted) Insert(list, c.where, item);
        EXPECT_EQ(Items(list), c.expected);
        DestroyWindow(list);
    }
    const HWND list = MakeList({"a", "b"});
    // The list has two items, so index 5 is past the end: the call reports LIT_ERROR and adds
    // nothing, as the item list below confirms. A successful insert returns the index where the
    // item landed.
    EXPECT_EQ(static_cast<int16_t>(Insert(list, 5, "far")), LIT_ERROR);
    EXPECT_EQ(static_cast<int16_t>(Insert(list, 1, "mid")), 1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "mid", "b"}));
}

TEST_F(ListBoxTest, SelectionTextsHandlesAndSearch) {
    const HWND list = MakeList({"alpha", "beta", "gamma", "delta"});
    EXPECT_EQ(Selection(list), LIT_NONE);
    EXPECT_EQ(SendMessage(list, LM_SELECTITEM, 2, 1), 1u);
    EXPECT_EQ(Selection(list), 2);
    // Index 9 does not exist, so the call answers 0 and sends no notice.
    EXPECT_EQ(SendMessage(list, LM_SELECTITEM, 9, 1), 0u);
    SendMessage(list, LM_SELECTITEM, 2, 1);  // the same again is told again
    SendMessage(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<uint16_t>(LIT_NONE)), 0);
    SendMessage(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<uint16_t>(LIT_NONE)), 0);
    EXPECT_EQ(Selection(list), LIT_NONE);
    // Three notices come from five calls: selecting item 2, selecting it again, and the first
    // removal of the selection. The refused index 9 and the second removal, with nothing left
    // selected, add none.
    EXPECT_EQ(Notices(), (std::vector<Notice>{{kId, LN_SELECT}, {kId, LN_SELECT}, {kId, LN_SELECT}}));

    SendMessage(list, LM_SELECTITEM, 3, 1);
    // Removing "beta" at index 1 shifts the later items down by one. The selection follows its
    // item, so it goes from 3 to 2.
    SendMessage(list, LM_DELETEITEM, 1, 0);
    EXPECT_EQ(Selection(list), 2);  // "delta" moved up
    char buffer[4];
    // Item 1 is now "gamma". The 4-byte buffer takes three characters and a terminator, and the
    // returned length leaves the terminator out.
    EXPECT_EQ(
        SendMessage(list, LM_QUERYITEMTEXT, MakeParam(1, sizeof buffer), reinterpret_cast<MPARAM>(buffer)),
        3u);
    EXPECT_STREQ(buffer, "gam");
    EXPECT_EQ(SendMessage(list, LM_QUERYITEMTEXTLENGTH, 1, 0), 5u);
    EXPECT_EQ(SendMessage(list, LM_SETITEMHANDLE, 1, 0xBEEF), 1u);
    EXPECT_EQ(SendMessage(list, LM_QUERYITEMHANDLE, 1, 0), 0xBEEFu);

    // The list is now "alpha", "gamma", "delta". A search starts with the item following `after`
    // and wraps round: "a" after item 0 finds 1 although item 0 contains it too, and "al" after
    // the last item, 2, comes back to 0.
    struct Search {
        uint16_t flags;
        int16_t after;
        const char* text;
        int16_t found;
    } searches[] = {
        {0, LIT_FIRST, "GAMMA", 1},       {LSS_CASESENSITIVE, LIT_FIRST, "GAMMA", LIT_NONE},
        {LSS_PREFIX, LIT_FIRST, "de", 2}, {LSS_SUBSTRING, LIT_FIRST, "lph", 0},
        {LSS_SUBSTRING, 0, "a", 1},       {LSS_PREFIX, 2, "al", 0},
    };
    for (const Search& s : searches) {
        EXPECT_EQ(static_cast<int16_t>(SendMessage(list, LM_SEARCHSTRING,
                                                   MakeParam(s.flags, static_cast<uint16_t>(s.after)),
                                                   reinterpret_cast<MPARAM>(s.text))),
                  s.found)
            << s.text;
    }
    SendMessage(list, LM_DELETEALL, 0, 0);
    EXPECT_EQ(SendMessage(list, LM_QUERYITEMCOUNT, 0, 0), 0u);
    EXPECT_EQ(Selection(list), LIT_NONE);
}

TEST_F(ListBoxTest, PointerAndKeysSelectAndEnter) {
    std::vector<const char*> many;
    const char* names[] = {"i0", "i1", "i2", "i3",  "i4",  "i5",  "i6",
                           "i7", "i8", "i9", "i10", "i11", "i12", "i13"};
    for (const char* n : names) many.push_back(n);
    const HWND list = MakeList(many);
    // The list covers y from 40 to 160 with the first row at the top, so y = 150 hits item 0 while
    // nothing is scrolled.
    Click(40, 150);  // the first row
    EXPECT_EQ(Selection(list), 0);
    EXPECT_EQ(QueryFocus(), list);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Selection(list), 2);
    Key(VK_END);
    EXPECT_EQ(Selection(list), 13);
    EXPECT_GT(Top(list), 0);  // scrolled to show it
    Key(VK_HOME);
    EXPECT_EQ(Top(list), 0);
    Key(VK_NEWLINE);
    DoubleClick(40, 150);
    // In order: the click gives the focus notice and one selection, the two Down keys one
    // selection each, and End and Home a scroll followed by a selection. Enter and the
    // double-click give one LN_ENTER each, and the double-click on the already selected first row
    // adds no LN_SELECT.
    const std::vector<Notice> expected = {
        {kId, LN_SETFOCUS}, {kId, LN_SELECT}, {kId, LN_SELECT}, {kId, LN_SELECT}, {kId, LN_SCROLL},
        {kId, LN_SELECT},   {kId, LN_SCROLL}, {kId, LN_SELECT}, {kId, LN_ENTER},  {kId, LN_ENTER}};
    EXPECT_EQ(Notices(), expected);
}

TEST_F(ListBoxTest, AScrollBarShowsWhenItemsOverflowAndScrollsThem) {
    const HWND list = MakeList({"one", "two"});
    // The bar is a child window that exists from the start and is merely hidden while the items
    // fit, so the same handle can be used throughout the test.
    const HWND bar = QueryWindow(list, QW_TOP);
    ASSERT_NE(bar, 0u);
    EXPECT_FALSE(IsWindowVisible(bar));
    for (int i = 0; i < 20; ++i) Insert(list, LIT_END, "more");
    Idle();
    EXPECT_TRUE(IsWindowVisible(bar));
    SWP place{};
    QueryWindowPos(bar, &place);
    EXPECT_EQ(place.x + place.cx, 148);                    // inside the right border
    // The bar's place is relative to the list, so the list's origin (10, 40) is added to get the
    // point to click.
    Click(10 + place.x + place.cx / 2, 40 + place.y + 3);  // the down arrow at the bottom
    EXPECT_EQ(Top(list), 1);
    // Index 100 is past the 22 items. The list settles on the highest top index that it allows,
    // and asking for one more below must leave it there.
    SendMessage(list, LM_SETTOPINDEX, 100, 0);
    const int16_t last = Top(list);
    EXPECT_GT(last, 10);  // as far as the last item allows
    SendMessage(list, LM_SETTOPINDEX, static_cast<MPARAM>(last + 1), 0);
    EXPECT_EQ(Top(list), last);
    SendMessage(list, LM_DELETEALL, 0, 0);
    Idle();
    EXPECT_FALSE(IsWindowVisible(bar));
}

TEST_F(ListBoxTest, DrawsItemsTheSelectionAndFollowsTheFont) {
    const HWND list = MakeList({"first", "second"});
    const RGBColor hilite = QuerySystemColor(SYSCLR_HILITEBACKGROUND);
    // The list covers x 10 to 160 and y 40 to 160; two pixels of border are taken off on each
    // side.
    const RECTL inside{12, 42, 148, 158};
    EXPECT_EQ(CountPixels(inside, hilite), 0);
    EXPECT_GT(CountPixels(inside, QuerySystemColor(SYSCLR_WINDOWTEXT)), 30);
    SendMessage(list, LM_SELECTITEM, 1, 1);
    Idle();
    // Counts highlighted pixels down the single column x = 100. With one item selected, this
    // measures the height of a row.
    const auto hiliteRows = [&] {
        int32_t rows = 0;
        for (int32_t y = inside.yBottom; y < inside.yTop; ++y) rows += Pixel(100, y) == hilite ? 1 : 0;
        return rows;
    };
    const int32_t normal = hiliteRows();
    EXPECT_GT(normal, 8);
    // y = 157 is the topmost pixel row inside the border and belongs to item 0, while item 1 is
    // the selected one.
    EXPECT_EQ(Pixel(100, 157), QuerySystemColor(SYSCLR_WINDOW));  // the first row is not selected
    const char small[] = "8.Courier";
    SetPresParam(list, PP_FONTNAMESIZE, sizeof small, small);
    Idle();
    // A smaller font must also make the rows lower, not just the letters, so the highlighted band
    // shrinks.
    EXPECT_LT(hiliteRows(), normal);
}

}  // namespace
}  // namespace controls_test
