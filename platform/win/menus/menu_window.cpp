// The "menu" class: the record of each menu window and the item messages.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win/menus/menu_internal.h"
#include "platform/win/window_records.h"

namespace platform::menus {
namespace {

// Keeps one record per menu window and answers the messages that read or change its items.
// MenuProc creates the record on WM_CREATE and drops it on WM_DESTROY; in between, item messages
// go to ItemMessage and input goes to menu mode. An item message can name an item in a submenu, so
// ItemOf gives both the item and the menu that really holds it. After a change of items, Changed
// lays out and repaints a visible menu, while a hidden pull-down is laid out when it opens. Menus
// form a tree through their submenu handles, and destroying one destroys those below it.
win::WindowRecords<Menu>& Registry() {
    static auto* registry = new win::WindowRecords<Menu>;  // outlives static destruction
    return *registry;
}

// The item an (id, search) parameter names, with the menu holding it.
Item* ItemOf(HWND hwnd, MPARAM idAndSearch, Menu** holder = nullptr) {
    // The low word is the id; a nonzero high word looks in submenus too. The pointer returned goes
    // into the holder's vector, so it is stale once an item is inserted or deleted there.
    Menu* menu = MenuHolding(FindMenu(hwnd), LowWord(idAndSearch), HighWord(idAndSearch) != 0);
    if (menu == nullptr) return nullptr;
    if (holder) *holder = menu;
    return &menu->items[IndexOf(*menu, LowWord(idAndSearch))];
}

// A change of items: a visible menu is laid out and painted again.
void Changed(Menu& menu) {
    if (!IsWindowVisible(menu.hwnd)) return;
    LayOutMenu(menu);
    InvalidateRect(menu.hwnd, nullptr, false);
}

MRESULT InsertItem(Menu& menu, const MENUITEM* in, const char* text) {
    if (in == nullptr) return SignedResult(MIT_ERROR);
    Item item;
    item.id = in->id;
    item.style = in->afStyle;
    item.attr = in->afAttribute;
    // The handle counts only when the style marks a submenu; otherwise hwndSubMenu is ignored.
    item.submenu = (in->afStyle & MIS_SUBMENU) ? in->hwndSubMenu : NULLHANDLE;
    item.handle = in->hItem;
    if (text && !(in->afStyle & MIS_SEPARATOR)) item.text = text;
    // This ownership is what RootOf climbs to find the top menu.
    if (item.submenu) SetOwner(item.submenu, menu.hwnd);
    int count = static_cast<int>(menu.items.size());
    // With 3 items, a position of -1 or 9 appends at 3.
    int at = in->iPosition < 0 || in->iPosition > count ? count : in->iPosition;
    menu.items.insert(menu.items.begin() + at, std::move(item));
    // Keeps the highlight on the same item: with 2 selected, inserting at 1 makes it 3. A
    // selection of -1 stays, as the position is never negative.
    if (menu.selected >= at) ++menu.selected;
    Changed(menu);
    return SignedResult(at);
}

MRESULT DeleteItem(HWND hwnd, MPARAM idAndSearch) {
    Menu* holder = nullptr;
    Item* item = ItemOf(hwnd, idAndSearch, &holder);
    if (item == nullptr) return SignedResult(MIT_ERROR);
    // Index and submenu are taken before the erase, after which the pointer no longer leads to
    // this item.
    int index = static_cast<int>(item - holder->items.data());
    HWND submenu = item->submenu;
    if (holder->selected == index) holder->selected = -1;
    if (holder->selected > index) --holder->selected;
    // The item leaves the list before its submenu is destroyed, so messages handled meanwhile find
    // no item with a dying window.
    holder->items.erase(holder->items.begin() + index);
    if (submenu) DestroyWindow(submenu);
    Changed(*holder);
    return SignedResult(static_cast<int32_t>(holder->items.size()));
}

MRESULT QueryItem(HWND hwnd, MPARAM idAndSearch, MENUITEM* out) {
    Menu* holder = nullptr;
    Item* item = ItemOf(hwnd, idAndSearch, &holder);
    if (item == nullptr || out == nullptr) return 0;
    *out = MENUITEM{static_cast<int16_t>(item - holder->items.data()),
                    item->style,
                    item->attr,
                    item->id,
                    item->submenu,
                    item->handle};
    return 1;
}

MRESULT SetAttributes(HWND hwnd, MPARAM idAndSearch, uint16_t mask, uint16_t values) {
    Menu* holder = nullptr;
    Item* item = ItemOf(hwnd, idAndSearch, &holder);
    if (item == nullptr) return 0;
    // Only the bits in mask change: attributes 0101, mask 0110 and values 0010 give 0011.
    uint16_t attr = static_cast<uint16_t>((item->attr & ~mask) | (values & mask));
    if (attr != item->attr) {
        item->attr = attr;
        InvalidateItem(*holder, static_cast<int>(item - holder->items.data()));
    }
    return 1;
}

MRESULT SetText(HWND hwnd, uint16_t id, const char* text) {
    Menu* holder = nullptr;
    Item* item = ItemOf(hwnd, MakeParam(id, 1), &holder);
    if (item == nullptr) return 0;
    item->text = text ? text : "";
    Changed(*holder);
    return 1;
}

MRESULT QueryText(HWND hwnd, MPARAM idAndSize, char* buffer) {
    Item* item = ItemOf(hwnd, MakeParam(LowWord(idAndSize), 1));
    size_t size = HighWord(idAndSize);
    // A size of 0 is turned away here, or size - 1 below would wrap round. With a size of 3,
    // "Open" is copied as "Op" and the result is 2, not counting the ending zero.
    if (item == nullptr || buffer == nullptr || size == 0) return 0;
    size_t n = std::min(item->text.size(), size - 1);
    std::memcpy(buffer, item->text.data(), n);
    buffer[n] = '\0';
    return n;
}

MRESULT SetHandle(HWND hwnd, uint16_t id, uintptr_t handle) {
    Menu* holder = nullptr;
    Item* item = ItemOf(hwnd, MakeParam(id, 1), &holder);
    if (item == nullptr) return 0;
    item->handle = handle;
    Changed(*holder);
    return 1;
}

MRESULT QueryRect(HWND hwnd, MPARAM idAndSearch, RECTL* out) {
    Menu* holder = nullptr;
    Item* item = ItemOf(hwnd, idAndSearch, &holder);
    if (item == nullptr || out == nullptr) return 0;
    // A visible pull-down was laid out when it opened or last changed; a bar or a hidden menu is
    // laid out now, so that the rectangle is current.
    if (IsBar(holder->hwnd) || !IsWindowVisible(holder->hwnd)) LayOutMenu(*holder);
    *out = item->rect;
    // The rectangle is in the coordinates of the menu holding the item, which may be a submenu, so
    // that window is the answer.
    return holder->hwnd;
}

void Forget(HWND hwnd) {
    // Taken out of the table first: EndMenuMode then finds no record and just gives up the root
    // and the capture, without notices to the owner. The shared pointer keeps the items alive for
    // the loop below.
    const std::shared_ptr<Menu> menu = Registry().Take(hwnd);
    if (menu == nullptr) return;
    if (MenuModeRoot() == hwnd) EndMenuMode(hwnd);
    for (const Item& item : menu->items) {
        // Destroying a submenu brings its own WM_DESTROY here, and so the whole tree goes.
        if (item.submenu) DestroyWindow(item.submenu);
    }
}

MRESULT ItemMessage(HWND hwnd, Menu& menu, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case MM_INSERTITEM:
            return InsertItem(menu, reinterpret_cast<const MENUITEM*>(mp1),
                              reinterpret_cast<const char*>(mp2));
        case MM_DELETEITEM:
            return DeleteItem(hwnd, mp1);
        case MM_QUERYITEM:
            return QueryItem(hwnd, mp1, reinterpret_cast<MENUITEM*>(mp2));
        case MM_QUERYITEMCOUNT:
            return menu.items.size();
        case MM_ITEMIDFROMPOSITION:
            return mp1 < menu.items.size() ? menu.items[mp1].id : SignedResult(MIT_ERROR);
        case MM_ITEMPOSITIONFROMID: {
            Menu* holder = MenuHolding(&menu, LowWord(mp1), HighWord(mp1) != 0);
            return holder ? SignedResult(IndexOf(*holder, LowWord(mp1))) : SignedResult(MIT_ERROR);
        }
        case MM_SETITEMATTR:
            // The low word of mp2 is the mask, the high word the new values.
            return SetAttributes(hwnd, mp1, LowWord(mp2), HighWord(mp2));
        case MM_QUERYITEMATTR: {
            Item* item = ItemOf(hwnd, mp1);
            // A result of 0 means either that no item has the id or that none of the bits asked
            // for is set.
            return item ? (item->attr & LowWord(mp2)) : 0;
        }
        case MM_SETITEMTEXT:
            return SetText(hwnd, LowWord(mp1), reinterpret_cast<const char*>(mp2));
        case MM_QUERYITEMTEXT:
            return QueryText(hwnd, mp1, reinterpret_cast<char*>(mp2));
        case MM_QUERYITEMTEXTLENGTH: {
            Item* item = ItemOf(hwnd, MakeParam(LowWord(mp1), 1));
            return item ? item->text.size() : 0;
        }
        case MM_SETITEMHANDLE:
            return SetHandle(hwnd, LowWord(mp1), mp2);
        case MM_QUERYITEMHANDLE: {
            Item* item = ItemOf(hwnd, MakeParam(LowWord(mp1), 1));
            return item ? item->handle : 0;
        }
        case MM_SETDEFAULTITEMID:
            menu.defaultId = LowWord(mp1);
            return 1;
        case MM_QUERYDEFAULTITEMID:
            return menu.defaultId;
        case MM_QUERYITEMRECT:
            return QueryRect(hwnd, mp1, reinterpret_cast<RECTL*>(mp2));
        default:
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// The plain pointer does not keep the record alive, so look it up again after a message that may
// destroy the window.
Menu* FindMenu(HWND hwnd) {
    return Registry().Find(hwnd).get();  // the table keeps it until the window goes
}

bool IsMenuWindow(HWND hwnd) {
    return FindMenu(hwnd) != nullptr;
}

bool IsBar(HWND menu) {
    return (QueryWindowStyle(menu) & MS_ACTIONBAR) != 0;
}

int IndexOf(const Menu& menu, uint16_t id) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        // A search for id 0 passes separators over; a separator with another id can still be
        // found.
        if (menu.items[i].id == id && !(menu.items[i].style & MIS_SEPARATOR && id == 0))
            return static_cast<int>(i);
    }
    return -1;
}

Menu* MenuHolding(Menu* menu, uint16_t id, bool search) {
    if (menu == nullptr) return nullptr;
    // This menu comes first, then its submenus in item order, each searched to its end before the
    // next. That order decides which menu wins when an id is used twice.
    if (IndexOf(*menu, id) >= 0) return menu;
    if (!search) return nullptr;
    for (const Item& item : menu->items) {
        if (Menu* found = item.submenu ? MenuHolding(FindMenu(item.submenu), id, true) : nullptr)
            return found;
    }
    return nullptr;
}

bool Selectable(const Item& item) {
    return (item.style & MIS_SEPARATOR) == 0;
}

MRESULT MenuProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        auto menu = std::make_shared<Menu>();
        menu->hwnd = hwnd;
        Registry().Add(hwnd, std::move(menu));
        return 0;
    }
    if (msg == WM_DESTROY) {
        Forget(hwnd);
        return 0;
    }
    Menu* menu = FindMenu(hwnd);
    // Messages that come before WM_CREATE or after WM_DESTROY find no record.
    if (menu == nullptr) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_PAINT:
            return PaintMenu(*menu);
        case WM_SIZE:
            // A pull-down's size comes from its layout, so only a bar is laid out to fit a new
            // size.
            if (IsBar(hwnd)) LayOutMenu(*menu);
            return 0;
        case MM_STARTMENUMODE:  // these two lie inside the item messages' range
        case MM_ENDMENUMODE:
            return HandleMenuModeInput(hwnd, msg, mp1, mp2);
        default:
            // Pointer, keys and pop-up requests go to menu mode, as everything but item messages.
            if (msg >= MM_INSERTITEM && msg <= MM_QUERYITEMRECT)
                return ItemMessage(hwnd, *menu, msg, mp1, mp2);
            return HandleMenuModeInput(hwnd, msg, mp1, mp2);
    }
}

void RegisterMenuClass() {
    static std::once_flag once;
    // CS_SYNCPAINT has an invalidated menu paint at once, so a record must hold its new state
    // before InvalidateRect is called.
    std::call_once(once, [] { RegisterClass(kMenuClass, MenuProc, CS_SYNCPAINT, 4); });
}

}  // namespace platform::menus
