// What the menu files share: the record of a menu window, its items and menu mode.
// A menu's record is only touched on the menu's own thread (every MM_* message is handled there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/res/resources.h"
#include "platform/win/win.h"

namespace platform::menus {

// Geometry of pull-downs and bars, in pels.
constexpr int32_t kMenuBorder = 2;       // round a pull-down
constexpr int32_t kCheckArea = 16;       // left of an item's text: the check mark
constexpr int32_t kArrowArea = 16;       // right of it: the submenu arrow
constexpr int32_t kAcceleratorGap = 16;  // between the text and its keys
constexpr int32_t kSeparatorHeight = 8;
constexpr int32_t kRowPadding = 6;  // added to the font height
constexpr int32_t kBarPadding = 8;  // each side of a bar item's text

struct Item {
    uint16_t id = 0;
    uint16_t style = MIS_TEXT;
    uint16_t attr = 0;
    std::string text;
    HWND submenu = NULLHANDLE;
    uintptr_t handle = 0;
    RECTL rect{};  // where it lies in its menu window
};

struct Menu {
    HWND hwnd = NULLHANDLE;
    std::vector<Item> items;
    uint16_t defaultId = 0;
    int selected = -1;                // the highlighted item in menu mode
    HWND open = NULLHANDLE;           // the submenu opened from the selected item
    bool dropped = false;             // a bar whose submenus open as the selection moves
    HWND commandTarget = NULLHANDLE;  // the root's owner while a pop-up runs
};

// The record of a menu window, or null for any other window (call on the menu's thread).
Menu* FindMenu(HWND hwnd);
bool IsMenuWindow(HWND hwnd);
bool IsBar(HWND menu);
// The first item (index into menu->items) with the id in this menu, or -1.
int IndexOf(const Menu& menu, uint16_t id);
// The menu holding item id, searching submenus when search is true; null when none.
Menu* MenuHolding(Menu* menu, uint16_t id, bool search);
// Whether an item can be selected: not a separator.
bool Selectable(const Item& item);
// An item's text is its label, then after a tab the keys that also choose it.
std::string LabelOf(const std::string& text);
std::string KeysOf(const std::string& text);

// Registers the "menu" class once.
void RegisterMenuClass();
MRESULT MenuProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2);

// Builds the items of a template into a menu, creating submenu windows on the calling thread.
void AddTemplateItems(HWND menu, HMODULE module, const std::vector<MenuItemTemplate>& items);

// Layout: measures the items (asking the owner for owner-drawn ones) and sets their rectangles.
// For a pull-down, returns the window size it needs; a bar uses its own width.
SIZEL LayOutMenu(Menu& menu);
MRESULT PaintMenu(Menu& menu);
void InvalidateItem(const Menu& menu, int index);

// Sent to a menu on its own thread by PopupMenu: mp1 a PopupRequest. Answers 1.
constexpr uint32_t kPopupRequest = 0x01B0;
struct PopupRequest {
    HWND owner;
    POINTL at;  // desktop point
};

// ---- Menu mode (menu_mode.cpp) -----------------------------------------------------------------

// The top of the tree a menu belongs to.
HWND RootOf(HWND menu);
// The window commands and owner notices of a tree go to.
HWND OwnerOf(HWND root);
void StartMenuMode(HWND root, bool openFirst);
void EndMenuMode(HWND root);
// The root in menu mode, or 0.
HWND MenuModeRoot();
MRESULT HandleMenuModeInput(HWND root, uint32_t msg, MPARAM mp1, MPARAM mp2);
// Shows root as a pop-up at a desktop point and starts menu mode.
void ShowPopup(HWND root, HWND owner, POINTL desktopPoint);

// Input translation (menu_mode.cpp): keys during menu mode, Alt and F10 for a frame's menu bar.
bool TranslateMenuKeys(QMSG* message);

}  // namespace platform::menus
