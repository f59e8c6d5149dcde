// Menus from resources, empty menus and pop-ups.
#include "platform/win/menus/input_translation.h"
#include "platform/win/menus/menu_internal.h"

namespace platform::menus {
namespace {

// A bitmap resource as a bitmap handle, or 0.
HBITMAP LoadItemBitmap(HMODULE module, uint32_t id) {
    BitmapResource bitmap;
    if (!LoadBitmapResource(module, id, &bitmap)) return 0;
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER2) + bitmap.palette.size() * sizeof(RGB2));
    auto* header = reinterpret_cast<BITMAPINFOHEADER2*>(info.data());
    *header = BITMAPINFOHEADER2{sizeof(BITMAPINFOHEADER2),
                                static_cast<uint32_t>(bitmap.width),
                                static_cast<uint32_t>(bitmap.height),
                                1,
                                bitmap.bitCount,
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint32_t>(bitmap.palette.size())};
    auto* table = reinterpret_cast<RGB2*>(info.data() + sizeof(BITMAPINFOHEADER2));
    for (size_t i = 0; i < bitmap.palette.size(); ++i) {
        RGBColor c = bitmap.palette[i];
        table[i] =
            RGB2{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0};
    }
    return CreateBitmap(0, header, CBM_INIT, bitmap.bits.data(), header);
}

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

void AddTemplateItems(HWND menu, HMODULE module, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& t : items) {
        MENUITEM item{MIT_END, StyleOf(t), 0, static_cast<uint16_t>(t.id), NULLHANDLE, 0};
        if (t.disabled) item.afAttribute |= MIA_DISABLED;
        if (t.checked) item.afAttribute |= MIA_CHECKED;
        if (t.bitmap) item.hItem = LoadItemBitmap(module, t.bitmapId);
        if (t.isSubmenu) {
            uint32_t style = t.conditionalCascade ? MS_CONDITIONALCASCADE : 0;
            item.hwndSubMenu = CreateEmptyMenu(HWND_OBJECT, menu, static_cast<uint16_t>(t.id), style);
            AddTemplateItems(item.hwndSubMenu, module, t.items);
            if (t.conditionalCascade) SendMessage(item.hwndSubMenu, MM_SETDEFAULTITEMID, t.id, 0);
        }
        SendMessage(menu, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item),
                    reinterpret_cast<MPARAM>(t.text.c_str()));
    }
}

}  // namespace platform::menus

namespace platform {

using namespace menus;

HWND CreateEmptyMenu(HWND parent, HWND owner, uint16_t id, uint32_t style) {
    RegisterMenuClass();
    InstallInputTranslator();
    return CreateWindow(parent, kMenuClass, "", style, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr);
}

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
    PopupRequest request{owner, at};
    // The menu's records live on its own thread: the pop-up is shown there.
    return SendMessage(menu, kPopupRequest, reinterpret_cast<MPARAM>(&request), 0) != 0;
}

bool IsMenuInMenuMode(HWND menu) {
    HWND root = MenuModeRoot();
    return root != NULLHANDLE && root == RootOf(menu);
}

}  // namespace platform
