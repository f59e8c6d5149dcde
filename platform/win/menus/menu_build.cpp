// Menus from resources, empty menus and pop-ups.
#include "platform/win/menus/input_translation.h"
#include "platform/win/menus/menu_internal.h"
#include "platform/win/resource_images.h"

namespace platform::menus {
namespace {

// The kinds exclude each other, and the first flag set wins: separator, bitmap, owner-drawn, then
// text. Submenu and column break are added on top, so a bitmap item with both gives 0x0002 |
// 0x0010 | 0x0400 = 0x0412.
uint16_t StyleOf(const MenuItemTemplate& t) {
    uint16_t style = t.separator    ? MIS_SEPARATOR
                     : t.bitmap     ? MIS_BITMAP
                     : t.ownerDrawn ? MIS_OWNERDRAW
                                    : MIS_TEXT;
    if (t.isSubmenu) style |= MIS_SUBMENU;
    if (t.columnBreak) style |= MIS_BREAK;
    return style;
}

}  // namespace

// Works depth first: a submenu is created and filled before the item holding it is inserted.
// Adding at MIT_END keeps the order of the resource.
void AddTemplateItems(HWND menu, HMODULE module, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& t : items) {
        MENUITEM item{MIT_END, StyleOf(t), 0, static_cast<uint16_t>(t.id), NULLHANDLE, 0};
        if (t.disabled) item.afAttribute |= MIA_DISABLED;
        if (t.checked) item.afAttribute |= MIA_CHECKED;
        if (t.bitmap) item.hItem = LoadBitmap(module, t.bitmapId);
        if (t.isSubmenu) {
            uint32_t style = t.conditionalCascade ? MS_CONDITIONALCASCADE : 0;
            // The submenu gets its item's id and has this menu as owner; it waits under
            // HWND_OBJECT because it is not on screen yet.
            item.hwndSubMenu = CreateEmptyMenu(HWND_OBJECT, menu, static_cast<uint16_t>(t.id), style);
            AddTemplateItems(item.hwndSubMenu, module, t.items);
            if (t.conditionalCascade) SendMessage(item.hwndSubMenu, MM_SETDEFAULTITEMID, t.id, 0);
        }
        // Must be sent, not posted: item lives on this stack frame, and the pointers need to hold
        // only until the send returns.
        SendMessage(menu, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item),
                    reinterpret_cast<MPARAM>(t.text.c_str()));
    }
}

}  // namespace platform::menus

namespace platform {

using namespace menus;

// The class has to be registered before CreateWindow can use it. The translator is installed here
// so that menu keys work even in a program that creates no frame.
HWND CreateEmptyMenu(HWND parent, HWND owner, uint16_t id, uint32_t style) {
    RegisterMenuClass();
    InstallInputTranslator();
    return CreateWindow(parent, kMenuClass, "", style, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr);
}

// The template is read first, so a missing resource leaves no window behind.
HWND LoadMenu(HWND parent, HWND owner, HMODULE module, uint32_t resourceId, uint16_t id, uint32_t style) {
    MenuTemplate menu;
    if (!LoadMenuTemplate(module, resourceId, &menu)) return NULLHANDLE;
    HWND hwnd = CreateEmptyMenu(parent, owner, id, style);
    if (hwnd != NULLHANDLE) AddTemplateItems(hwnd, module, menu.items);
    return hwnd;
}

bool PopupMenu(HWND parent, HWND owner, HWND menu, int32_t x, int32_t y) {
    POINTL at{x, y};
    if (!MapWindowPoints(parent, HWND_DESKTOP, &at, 1) || !IsWindow(menu)) return false;
    // The request can live on the stack because SendMessage returns only after the menu's thread
    // has handled it.
    PopupRequest request{owner, at};
    // The menu's records live on its own thread: the pop-up is shown there.
    return SendMessage(menu, kPopupRequest, reinterpret_cast<MPARAM>(&request), 0) != 0;
}

// Compares roots, so a submenu answers true while its tree is in menu mode. The null test keeps
// two missing roots from counting as equal.
bool IsMenuInMenuMode(HWND menu) {
    HWND root = MenuModeRoot();
    return root != NULLHANDLE && root == RootOf(menu);
}

}  // namespace platform
