// A frame's menu bar: by mouse, by F10 and Alt, and disabled as a whole.
#include <functional>

#include "tests/platform/win/menus/menu_fixture.h"

namespace framestest {
namespace {

class MenuBarTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER, 20, 20, 360, 260);
        bar = WindowFromID(frame, FID_MENU);
        // Puts the focus into the frame by a click, so that F10 and Alt typed later start from its
        // client. The journal is cleared afterwards to drop the messages this causes.
        ClickWindow(Client(frame));
        TheJournal().Clear();
    }
    HWND frame = 0;
    HWND bar = 0;
};

TEST_F(MenuBarTest, ClickingABarItemOpensItsPullDownAndAnItemReachesTheClient) {
    ClickItem(bar, 1020);
    HWND edit = Submenu(bar, 1020);
    ASSERT_TRUE(IsWindowVisible(edit));
    RECTL below = DesktopRect(edit), item = DesktopRect(bar);
    // y grows upwards, so the top of the pull-down equals the bottom of the bar.
    EXPECT_EQ(below.yTop, item.yBottom) << "the pull-down hangs below the bar";
    ClickItem(bar, 201);
    EXPECT_EQ(Commands(Client(frame)), (Ids{{201, CMDSRC_MENU}}));
    EXPECT_FALSE(IsWindowVisible(edit));
    std::vector<uint16_t> init;
    for (const auto& r : TheJournal().Of(Client(frame), WM_INITMENU)) init.push_back(LowWord(r.mp1));
    // The client is told first about the bar as a whole and then about the pull-down that opens.
    EXPECT_EQ(init, (std::vector<uint16_t>{FID_MENU, 1020}));
}

TEST_F(MenuBarTest, TheBarItemIsHighlightedOnlyWhileItsPullDownIsOpen) {
    const POINTL title = ItemCenter(bar, 1020);
    // A box of 8 by 4 around the middle of the title, small enough to stay within this one item.
    const RECTL around{title.x - 4, title.y - 2, title.x + 4, title.y + 2};
    const RGBColor highlight = QuerySystemColor(SYSCLR_HILITEBACKGROUND);
    struct Case {
        const char* name;
        std::function<void()> choose;
    } cases[] = {
        {"an item clicked", [&] { ClickItem(bar, 201); }},
        {"an item chosen by Enter",
         [&] {
             Key(VK_DOWN);
             Key(VK_NEWLINE);
         }},
        {"the pull-down closed by a click on the title", [&] { ClickItem(bar, 1020); }},
    };
    for (const Case& c : cases) {
        ClickItem(bar, 1020);
        EXPECT_GT(wintest::CountPixels(around, highlight), 0) << c.name << ": highlighted while open";
        c.choose();
        Settle();
        EXPECT_EQ(wintest::CountPixels(around, highlight), 0) << c.name;
    }
}

TEST_F(MenuBarTest, MovingAlongAnOpenBarOpensTheNextPullDown) {
    ClickItem(bar, 1010);
    POINTL edit = ItemCenter(bar, 1020);
    // Moving is enough here: with one pull-down open, no press is needed to switch to its
    // neighbour.
    Move(edit.x, edit.y);
    EXPECT_FALSE(IsWindowVisible(Submenu(bar, 1010)));
    EXPECT_TRUE(IsWindowVisible(Submenu(bar, 1020)));
    ClickItem(bar, 1020);  // a second click on the open item closes it
    EXPECT_FALSE(IsWindowVisible(Submenu(bar, 1020)));
    // Closing the open item by a click ends menu mode altogether instead of leaving the bar
    // waiting for keys.
    EXPECT_FALSE(IsMenuInMenuMode(bar));
}

TEST_F(MenuBarTest, F10AndAltStartMenuModeOnTheBar) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> keys;
        // In the first case F10 selects the first title, Down opens it on its first item and Enter
        // picks 101. With Right in between the selection passes to the next title, so the same two
        // keys pick 201. The mnemonics f and o open and choose without Enter. In the last three
        // cases the second key leaves menu mode, so the list is empty.
        Ids commands;
    } cases[] = {
        {"F10, Down, Enter", {{VK_F10, 0}, {VK_DOWN, 0}, {VK_NEWLINE, 0}}, {{101, CMDSRC_MENU}}},
        {"Alt, Right, Down, Enter",
         {{VK_ALT, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_NEWLINE, 0}},
         {{201, CMDSRC_MENU}}},
        {"F10, mnemonics", {{VK_F10, 0}, {0, 'f'}, {0, 'o'}}, {{102, CMDSRC_MENU}}},
        {"F10, Escape", {{VK_F10, 0}, {VK_ESC, 0}}, {}},
        {"F10 twice", {{VK_F10, 0}, {VK_F10, 0}}, {}},
        {"Alt twice", {{VK_ALT, 0}, {VK_ALT, 0}}, {}},
    };
    for (const Case& c : cases) {
        TheJournal().Clear();
        for (const auto& [vk, ch] : c.keys) Key(vk, ch);
        EXPECT_EQ(Commands(Client(frame)), c.commands) << c.name;
        // Checked after each case, because menu mode left on would take the first key of the next
        // one.
        EXPECT_FALSE(IsMenuInMenuMode(bar)) << c.name;
    }
}

TEST_F(MenuBarTest, ADisabledBarTakesNoClicksAndNoKeys) {
    // The bar is changed on its own thread, and again when it is enabled.
    ui.Run([&] { EnableWindow(bar, false); });
    ClickItem(bar, 1010);
    EXPECT_FALSE(IsWindowVisible(Submenu(bar, 1010)));
    Key(VK_F10);
    EXPECT_FALSE(IsMenuInMenuMode(bar));
    ui.Run([&] { EnableWindow(bar, true); });
    ClickItem(bar, 1010);
    // The same click as before now works, which shows that it was the disabled state that stopped
    // it.
    EXPECT_TRUE(IsWindowVisible(Submenu(bar, 1010)));
}

}  // namespace
}  // namespace framestest
