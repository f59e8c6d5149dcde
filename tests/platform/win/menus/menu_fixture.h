// The menu tests' set-up: menu 1 of the test resources as a pop-up owned by a recording window on
// the UI thread, and the places of items on the screen.
#pragma once

#include "platform/win/win.h"
#include "tests/platform/win/frames/frame_fixture.h"

namespace framestest {

class MenuTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        owner = wintest::MakeRecorder(ui, HWND_DESKTOP, 0, 0, 0, 0, false);
        // The keys of a pop-up come through the focus window, as the program's main client has it.
        ui.Run([&] {
            popup = LoadMenu(HWND_OBJECT, owner, 0, 1, 7, 0);
            SetFocus(owner);
        });
        ASSERT_NE(popup, 0u);
    }
    void OpenPopup(int32_t x = 100, int32_t y = 280) {
        ASSERT_TRUE(PopupMenu(HWND_DESKTOP, owner, popup, x, y));
        Settle();
        ASSERT_TRUE(IsWindowVisible(popup));
    }
    // The middle of an item on the screen (its menu must be laid out: open, or a bar).
    POINTL ItemCenter(HWND menu, uint16_t id, int32_t dx = 0) {
        RECTL item{};
        auto holder = static_cast<HWND>(
            Send(menu, MM_QUERYITEMRECT, MakeParam(id, 1), reinterpret_cast<MPARAM>(&item)));
        EXPECT_NE(holder, 0u) << id;
        RECTL on = DesktopRect(holder);
        return POINTL{on.xLeft + (item.xLeft + item.xRight) / 2 + dx,
                      on.yBottom + (item.yBottom + item.yTop) / 2};
    }
    void ClickItem(HWND menu, uint16_t id, int32_t dx = 0) {
        POINTL p = ItemCenter(menu, id, dx);
        Move(p.x, p.y);
        Click(p.x, p.y);
    }
    HWND Submenu(HWND menu, uint16_t id) {
        MENUITEM item{};
        Send(menu, MM_QUERYITEM, MakeParam(id, 1), reinterpret_cast<MPARAM>(&item));
        return item.hwndSubMenu;
    }
    // The commands that reached a window: (id, source).
    std::vector<std::pair<uint16_t, uint16_t>> Commands(HWND hwnd, uint32_t msg = WM_COMMAND) {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        for (const auto& r : TheJournal().Of(hwnd, msg)) out.emplace_back(LowWord(r.mp1), LowWord(r.mp2));
        return out;
    }
    using Ids = std::vector<std::pair<uint16_t, uint16_t>>;
    HWND owner = 0;
    HWND popup = 0;
};

}  // namespace framestest
