// Pop-up menus by mouse and keys, the owner's notices, item attributes, texts, insertion and
// deletion, owner-drawn items and conditional cascades.
#include <thread>

#include "tests/platform/win/menus/menu_fixture.h"

namespace framestest {
namespace {

// The ids of the menus that announced themselves to the owner, in the order in which they opened.
std::vector<uint16_t> InitMenuIds(HWND owner) {
    std::vector<uint16_t> ids;
    for (const auto& r : TheJournal().Of(owner, WM_INITMENU)) ids.push_back(LowWord(r.mp1));
    return ids;
}

TEST_F(MenuTest, APopupChosenByMouseSendsItsCommandAndCloses) {
    TheJournal().Clear();
    OpenPopup();
    POINTL file = ItemCenter(popup, 1010);
    Move(file.x, file.y);
    HWND fileMenu = Submenu(popup, 1010);
    EXPECT_TRUE(IsWindowVisible(fileMenu)) << "hovering a submenu item opens it";
    // The item is looked up from the pop-up but found in the open File menu: ItemCenter searches
    // submenus and places the point by the window that holds the item.
    ClickItem(popup, 102);
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_FALSE(IsWindowVisible(fileMenu));
    EXPECT_EQ(Commands(owner), (Ids{{102, CMDSRC_MENU}}));
    EXPECT_EQ(InitMenuIds(owner), (std::vector<uint16_t>{7, 1010})) << "the pop-up's id, then File's";
    EXPECT_FALSE(TheJournal().Of(owner, WM_MENUSELECT).empty());
    EXPECT_EQ(TheJournal().Of(owner, WM_MENUEND).size(), 2u) << "File and the pop-up closed";
    // Closing the menu leaves no window with the pointer captured.
    EXPECT_EQ(QueryCapture(), 0u);
}

TEST_F(MenuTest, APopupIsDrivenByTheKeyboard) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> keys;  // virtual key, character
        // In the first case Down selects File, Right opens it on 101, Down goes to 102 and Enter
        // sends it. In the last one f opens File on 101, the first Up wraps round to the last
        // item, 232, and the second Up passes the separator and lands on 102.
        Ids commands;
    } cases[] = {
        {"arrows and Enter",
         {{VK_DOWN, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_NEWLINE, 0}},
         {{102, CMDSRC_MENU}}},
        {"mnemonics", {{0, 'e'}, {0, 'c'}}, {{201, CMDSRC_MENU}}},
        {"Escape closes without a command", {{VK_DOWN, 0}, {VK_ESC, 0}}, {}},
        {"separators are skipped", {{0, 'f'}, {VK_UP, 0}, {VK_UP, 0}, {VK_NEWLINE, 0}}, {{102, CMDSRC_MENU}}},
    };
    // One pop-up serves all cases, so each has to leave it closed for the next OpenPopup().
    for (const Case& c : cases) {
        TheJournal().Clear();
        OpenPopup();
        for (const auto& [vk, ch] : c.keys) Key(vk, ch);
        EXPECT_EQ(Commands(owner), c.commands) << c.name;
        EXPECT_FALSE(IsWindowVisible(popup)) << c.name;
    }
}

TEST_F(MenuTest, APopupStaysOnTheScreen) {
    // Asks for a left edge 5 short of the right border, where the menu cannot fit.
    OpenPopup(kScreenWidth - 5, 10);
    RECTL r = DesktopRect(popup);
    EXPECT_LE(r.xRight, kScreenWidth);
    EXPECT_GE(r.yBottom, 0);
    // Shows that the menu was shifted and not squeezed into the 5 that were left.
    EXPECT_GT(r.xRight - r.xLeft, 20);
}

TEST_F(MenuTest, MenuModeEndsFromAnyThreadAndOnAClickOutside) {
    OpenPopup();
    EXPECT_TRUE(IsMenuInMenuMode(popup));
    // Neither the UI thread nor the test thread sends this. The send returns only after the menu's
    // own thread has handled it.
    std::thread other([&] { SendMessage(popup, MM_ENDMENUMODE, 0, 0); });
    other.join();
    Settle();
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_FALSE(IsMenuInMenuMode(popup));
    OpenPopup();
    // A point away from the pop-up, which opens at 100,280.
    Click(380, 20);
    EXPECT_FALSE(IsWindowVisible(popup));
}

// A hook is a plain function without captures, so the menu it watches is passed through this
// variable.
HWND g_hookedPopup = 0;

// As the program's input hook: Tab released while the pop-up is visible ends its menu mode.
void EndPopupOnTab(const QMSG& m) {
    // WM_CHAR carries both presses and releases, so the release flag is tested. The press alone
    // leaves the menu open.
    if (m.msg == WM_CHAR && HighWord(m.mp2) == VK_TAB && (LowWord(m.mp1) & KC_KEYUP) &&
        IsWindowVisible(g_hookedPopup)) {
        SendMessage(g_hookedPopup, MM_ENDMENUMODE, 0, 0);
    }
}

TEST_F(MenuTest, AHookEndingMenuModeOnAKeyKeepsThatKeyFromTheFocusWindow) {
    g_hookedPopup = popup;
    ui.Run([] { SetInputHook(EndPopupOnTab); });
    OpenPopup();
    TheJournal().Clear();
    // The press goes to the open menu. On the release the hook closes the menu before the message
    // is dispatched, yet the owner must not get it as a leftover key.
    Key(VK_TAB);
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_TRUE(TheJournal().Of(owner, WM_CHAR).empty())
        << "the Tab went to the menu, not to the focus window";
    Key(VK_TAB);
    // One press and one release, both for the owner now that no menu takes them.
    EXPECT_EQ(TheJournal().Of(owner, WM_CHAR).size(), 2u)
        << "after menu mode keys reach the focus window again";
    ui.Run([] { ReleaseInputHook(EndPopupOnTab); });
}

TEST_F(MenuTest, AttributesAreSetAndQueriedBySearchingIntoSubmenus) {
    // With 0 beside the id only the pop-up's own items are looked at. Item 102 is in a submenu, so
    // it counts as not found.
    EXPECT_EQ(Send(popup, MM_QUERYITEMATTR, MakeParam(102, 0), MIA_DISABLED), 0u);
    EXPECT_EQ(Send(popup, MM_SETITEMATTR, MakeParam(102, 0), MakeParam(MIA_DISABLED, MIA_DISABLED)), 0u)
        << "without the search the item is not found";
    EXPECT_EQ(Send(popup, MM_SETITEMATTR, MakeParam(102, 1), MakeParam(MIA_DISABLED, MIA_DISABLED)), 1u);
    // Posted from another thread, as the program's updaters do.
    PostMessage(popup, MM_SETITEMATTR, MakeParam(486, 1), MakeParam(MIA_CHECKED, MIA_CHECKED));
    // A posted message returns at once, so the test waits until it has been handled before
    // querying.
    Settle();
    // Two bits are asked for and only the one that is set comes back: the query gives the state
    // under the mask.
    EXPECT_EQ(Send(popup, MM_QUERYITEMATTR, MakeParam(102, 1), MIA_DISABLED | MIA_CHECKED), MIA_DISABLED);
    EXPECT_EQ(Send(popup, MM_QUERYITEMATTR, MakeParam(486, 1), MIA_CHECKED), MIA_CHECKED);

    TheJournal().Clear();
    OpenPopup();
    Move(ItemCenter(popup, 1010).x, ItemCenter(popup, 1010).y);
    ClickItem(popup, 102);
    EXPECT_TRUE(Commands(owner).empty()) << "a disabled item does nothing";
    // Clicking the disabled item has left the menu open, so this click needs no new OpenPopup().
    ClickItem(popup, 101);
    EXPECT_EQ(Commands(owner), (Ids{{101, CMDSRC_MENU}}));
}

TEST_F(MenuTest, ItemsAreInsertedDeletedAndRelabelled) {
    HWND file = Submenu(popup, 1010);
    auto count = static_cast<int16_t>(Send(file, MM_QUERYITEMCOUNT));
    ASSERT_EQ(count, 4);
    // With four items the separator goes to 4-2=2 and the text item to 4-1=3, directly behind it.
    // Both places use the count from before the insertions, so the item that stood at 2 moves to 4
    // and Exit from 3 to 5.
    MENUITEM separator{static_cast<int16_t>(count - 2), MIS_SEPARATOR, 0, 0, 0, 0};
    MENUITEM recent{static_cast<int16_t>(count - 1), MIS_TEXT, 0, 833, 0, 0};
    EXPECT_EQ(Send(file, MM_INSERTITEM, reinterpret_cast<MPARAM>(&separator), 0), 2u);
    EXPECT_EQ(
        Send(file, MM_INSERTITEM, reinterpret_cast<MPARAM>(&recent), reinterpret_cast<MPARAM>("~1. a.tif")),
        3u);
    EXPECT_EQ(Send(file, MM_QUERYITEMCOUNT), 6u);
    EXPECT_EQ(Send(file, MM_ITEMIDFROMPOSITION, 3), 833u);
    EXPECT_EQ(Send(file, MM_ITEMIDFROMPOSITION, 5), 232u) << "Exit stays last";
    // The item is searched for from the pop-up, but the position returned is the one inside its
    // own submenu.
    EXPECT_EQ(static_cast<int32_t>(Send(popup, MM_ITEMPOSITIONFROMID, MakeParam(833, 1))), 3);

    EXPECT_EQ(Send(popup, MM_SETITEMTEXT, 234, reinterpret_cast<MPARAM>("x")), 0u) << "no such item";
    EXPECT_EQ(Send(popup, MM_SETITEMTEXT, 101, reinterpret_cast<MPARAM>("~Reapply - Line\tShift+Backspace")),
              1u);
    // Room for 15 characters and the closing zero. The text has 31, so it is cut after "Line",
    // before the tab, and the query returns the 15 copied; the length query still gives all 31.
    char text[16];
    EXPECT_EQ(Send(popup, MM_QUERYITEMTEXT, MakeParam(101, sizeof text), reinterpret_cast<MPARAM>(text)),
              15u);
    EXPECT_STREQ(text, "~Reapply - Line");
    EXPECT_EQ(Send(popup, MM_QUERYITEMTEXTLENGTH, 101), 31u);

    // Deleting returns the number of items left in the submenu: 6-1=5.
    EXPECT_EQ(Send(popup, MM_DELETEITEM, MakeParam(833, 1)), 5u);
    EXPECT_EQ(static_cast<int32_t>(Send(popup, MM_ITEMPOSITIONFROMID, MakeParam(833, 1))), MIT_ERROR);
    // Appending to a submenu found through its parent item, and choosing the new item.
    MENUITEM plugin{MIT_END, MIS_TEXT, 0, 30000, 0, 0};
    Send(Submenu(popup, 1020), MM_INSERTITEM, reinterpret_cast<MPARAM>(&plugin),
         reinterpret_cast<MPARAM>("~Blur"));
    TheJournal().Clear();
    OpenPopup();
    // e opens Edit, and b chooses the new item by the mnemonic that its "~Blur" text has given it.
    Key(0, 'e');
    Key(0, 'b');
    EXPECT_EQ(Commands(owner), (Ids{{30000, CMDSRC_MENU}}));
}

// The owner of the owner-drawn items: heights 25 for 217 and 15 for the palette entry 235.
bool OwnerDraws(HWND, uint32_t msg, MPARAM, MPARAM mp2, MRESULT* result) {
    // Only for the two messages handled below does mp2 point to an OWNERITEM. For others the
    // pointer is formed but not followed.
    auto* item = reinterpret_cast<OWNERITEM*>(mp2);
    if (msg == WM_MEASUREITEM) {
        item->rclItem.xRight = -5;
        // The height is passed back through the rectangle's top, with item 217 told apart from the
        // rest by its id.
        item->rclItem.yTop = item->idItem == 217 ? 25 : 15;
        *result = 15;
        return true;
    }
    if (msg == WM_DRAWITEM) {
        FillRect(item->hps, &item->rclItem, CLR_RED);
        // With these bits cleared the menu takes highlight and frame as already drawn by the owner
        // and adds nothing of its own over the red.
        item->fsAttribute &= ~(MIA_HILITED | MIA_FRAMED);
        *result = 1;
        return true;
    }
    return false;
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
    wintest::SetExtraHandler(OwnerDraws);
    TheJournal().Clear();
    OpenPopup();
    POINTL toolsItem = ItemCenter(popup, 1050);
    Move(toolsItem.x, toolsItem.y);
    std::vector<int32_t> measured, drawn;
    for (const auto& r : TheJournal().Of(owner, WM_MEASUREITEM)) {
        // The journal keeps the parameter and not the structure behind it, so the pointer is
        // compared with null but not followed.
        measured.push_back(reinterpret_cast<OWNERITEM*>(r.mp2) != nullptr ? LowWord(r.mp1) : -1);
    }
    EXPECT_EQ(measured, (std::vector<int32_t>{1050, 1050})) << "both items, with the menu's id";
    RECTL r217{}, r235{};
    HWND tools = Submenu(popup, 1050);
    Send(popup, MM_QUERYITEMRECT, MakeParam(217, 1), reinterpret_cast<MPARAM>(&r217));
    Send(popup, MM_QUERYITEMRECT, MakeParam(235, 1), reinterpret_cast<MPARAM>(&r235));
    // y grows upwards, so top minus bottom is the height the owner gave.
    EXPECT_EQ(r217.yTop - r217.yBottom, 25);
    EXPECT_EQ(r235.yTop - r235.yBottom, 15);
    EXPECT_GT(r217.xRight - r217.xLeft, 0) << "a width of -5 takes the menu's width";
    EXPECT_GE(TheJournal().Of(owner, WM_DRAWITEM).size(), 2u);
    RECTL on = DesktopRect(tools);
    // The item's rectangle is relative to the Tools menu, so the menu's corner on the desktop is
    // added to reach the middle of the item on the screen.
    EXPECT_EQ(
        ScreenPixel(on.xLeft + (r217.xLeft + r217.xRight) / 2, on.yBottom + (r217.yBottom + r217.yTop) / 2),
        0xFF0000u);
    ClickItem(popup, 217);
    EXPECT_EQ(Commands(owner), (Ids{{217, CMDSRC_MENU}}));
}

TEST_F(MenuTest, BitmapItemsShowTheirBitmap) {
    OpenPopup();
    POINTL tools = ItemCenter(popup, 1050);
    // Opens the submenu, which has to be laid out before the item's rectangle can be used.
    Move(tools.x, tools.y);
    RECTL item{};
    HWND holder =
        static_cast<HWND>(Send(popup, MM_QUERYITEMRECT, MakeParam(42, 1), reinterpret_cast<MPARAM>(&item)));
    RECTL on = DesktopRect(holder);
    // The point lies 18 right of the item's left edge and 3 above its bottom. The same point is
    // read again later, so the change of colour comes from the new bitmap.
    EXPECT_EQ(ScreenPixel(on.xLeft + item.xLeft + 16 + 2, on.yBottom + item.yBottom + 3), 0xFF0000u);
    EXPECT_NE(Send(popup, MM_QUERYITEMHANDLE, 42), 0u);

    // A bitmap given at run time, as the brush items get theirs.
    BITMAPINFOHEADER2 header{sizeof(BITMAPINFOHEADER2), 4, 4, 1, 24, 0, 0, 0, 0, 0};
    // Four pixels of three bytes make 12 bytes a row. That is already a multiple of four, so the
    // rows need no padding.
    std::vector<uint8_t> blue(4 * 12, 0);
    // 24-bit pixels are stored blue, green, red, so setting the first byte of each three gives
    // pure blue, which reads back as 0x0000FF.
    for (size_t i = 0; i < blue.size(); i += 3) blue[i] = 0xFF;
    HBITMAP bitmap = CreateBitmap(0, &header, CBM_INIT, blue.data(), &header);
    ASSERT_NE(bitmap, 0u);
    EXPECT_EQ(Send(popup, MM_SETITEMHANDLE, 42, bitmap), 1u);
    // Lets the open menu repaint with the new bitmap before the pixel is read.
    Settle();
    EXPECT_EQ(Send(popup, MM_QUERYITEMHANDLE, 42), bitmap);
    EXPECT_EQ(ScreenPixel(on.xLeft + item.xLeft + 16 + 2, on.yBottom + item.yBottom + 3), 0x0000FFu);
}

TEST_F(MenuTest, AConditionalCascadeRunsItsDefaultAndItsArrowOpensIt) {
    TheJournal().Clear();
    OpenPopup();
    POINTL edit = ItemCenter(popup, 1020);
    Move(edit.x, edit.y);
    HWND cascade = Submenu(popup, 205);
    POINTL item = ItemCenter(popup, 205);
    Move(item.x, item.y);
    EXPECT_FALSE(IsWindowVisible(cascade)) << "hovering does not open a conditional cascade";
    // A click on the middle of the item acts as a command without showing the cascade.
    Click(item.x, item.y);
    EXPECT_EQ(Commands(owner), (Ids{{205, CMDSRC_MENU}}));

    TheJournal().Clear();
    OpenPopup();
    // The point is still valid, as the pop-up opens at the same default place again.
    Move(edit.x, edit.y);
    RECTL r{};
    Send(popup, MM_QUERYITEMRECT, MakeParam(205, 1), reinterpret_cast<MPARAM>(&r));
    // The offset counts from the middle, so half the width less 4 puts the click 4 inside the
    // right edge. For an item 120 wide that is 60+56=116.
    ClickItem(popup, 205, (r.xRight - r.xLeft) / 2 - 4);  // on the arrow
    EXPECT_TRUE(IsWindowVisible(cascade));
    ClickItem(popup, 170);
    EXPECT_EQ(Commands(owner), (Ids{{170, CMDSRC_MENU}}));

    // Made at run time: the style and the default item.
    HWND undo = Submenu(popup, 484);
    SetWindowBits(undo, MS_CONDITIONALCASCADE, MS_CONDITIONALCASCADE);
    // The default is set by item id. A click on the parent 484 then sends 486, not its own id.
    Send(undo, MM_SETDEFAULTITEMID, 486);
    TheJournal().Clear();
    OpenPopup();
    Move(edit.x, edit.y);
    ClickItem(popup, 484);
    EXPECT_EQ(Commands(owner), (Ids{{486, CMDSRC_MENU}}));
}

TEST_F(MenuTest, TheSameResourceLoadedTwiceGivesIndependentMenus) {
    HWND second = 0;
    ui.Run([&] { second = LoadMenu(HWND_OBJECT, owner, 0, 1, 8, 0); });
    ASSERT_NE(second, 0u);
    // Checks an item in the first menu only; the second must neither show the mark nor share the
    // submenu window.
    Send(popup, MM_SETITEMATTR, MakeParam(101, 1), MakeParam(MIA_CHECKED, MIA_CHECKED));
    EXPECT_EQ(Send(second, MM_QUERYITEMATTR, MakeParam(101, 1), MIA_CHECKED), 0u);
    EXPECT_NE(Submenu(second, 1010), Submenu(popup, 1010));
    EXPECT_EQ(LoadMenu(HWND_OBJECT, owner, 0, 99, 9, 0), 0u) << "a missing resource";
}

}  // namespace
}  // namespace framestest
