// Menu mode: opening and closing submenus, choosing items by mouse and keys, pop-ups.
#include <algorithm>
#include <atomic>
#include <cctype>

#include "platform/win/frames.h"
#include "platform/win/menus/menu_internal.h"

namespace platform::menus {
namespace {

// Runs menu mode, in which one root menu holds the mouse capture and receives the keys. A press on
// a bar, Alt, F10 or a pop-up request starts it; from then on pointer positions are matched
// against the chain of open menus, and keys go to the deepest one. Both lead to selecting an item,
// opening its submenu, or posting its command to the root's owner once the mode has ended. g_root
// names the active root and is atomic, while the chain itself lives in the records' open and
// selected fields.
std::atomic<HWND> g_root{NULLHANDLE};
// True while the last key message outside menu mode was a press of Alt, so that its release counts
// as Alt alone.
std::atomic<bool> g_altAlone{false};

// The root and the submenus open below it, top first.
std::vector<Menu*> OpenChain(HWND root) {
    std::vector<Menu*> chain;
    for (Menu* m = FindMenu(root); m != nullptr; m = m->open ? FindMenu(m->open) : nullptr)
        chain.push_back(m);
    return chain;
}

struct Hit {
    Menu* menu = nullptr;
    int index = -1;
    POINTL local{};
};

// The deepest open menu under a desktop point, and its item there.
Hit HitAt(HWND root, POINTL desktop) {
    std::vector<Menu*> chain = OpenChain(root);
    // Deepest first, because a submenu can lie over the menu it came from.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Menu* m = *it;
        RECTL window{};
        QueryWindowRect(m->hwnd, &window);
        POINTL local = desktop;
        MapWindowPoints(HWND_DESKTOP, m->hwnd, &local, 1);
        if (!IsWindowVisible(m->hwnd) || !PointInRect(window, local)) continue;
        // A point on a menu but on no item, such as its border, keeps the menu with index -1.
        // ButtonDown ignores that, but ends menu mode for a point outside, where menu is null.
        Hit hit{m, -1, local};
        for (size_t i = 0; i < m->items.size(); ++i) {
            if (PointInRect(m->items[i].rect, local)) hit.index = static_cast<int>(i);
        }
        return hit;
    }
    return Hit{};
}

// The selection changes before either item is invalidated: a menu paints at once when it is
// invalidated (synchronous paint), and the item left must be drawn without its highlight.
void Select(HWND root, Menu& m, int index) {
    if (m.selected == index) return;
    const int previous = m.selected;
    m.selected = index;
    InvalidateItem(m, previous);
    InvalidateItem(m, index);
    if (index >= 0) SendMessage(OwnerOf(root), WM_MENUSELECT, m.items[index].id, m.hwnd);
}

// Hides the window before taking it off the desktop; it lives on under HWND_OBJECT until
// PlaceOnScreen brings it back.
void HideMenu(HWND root, HWND menu) {
    ShowWindow(menu, false);
    SetParent(menu, HWND_OBJECT);
    SendMessage(OwnerOf(root), WM_MENUEND, QueryWindowId(menu), menu);
}

void CloseSubmenus(HWND root, Menu& m) {
    Menu* sub = m.open ? FindMenu(m.open) : nullptr;
    // Cleared before any message goes out, so a nested call made by the owner finds nothing left
    // to close. The recursion below hides the deepest menu first.
    m.open = NULLHANDLE;
    if (sub == nullptr) return;
    CloseSubmenus(root, *sub);
    sub->selected = -1;
    HideMenu(root, sub->hwnd);
}

// Steps round the items, skipping separators. With 5 items, from 0 and step -1, the first try is
// -1 % 5 = -1, and adding 5 gives 4; from -1 with step 1 it is 0. The starting item itself is
// tried last, and an empty menu gives -1 without dividing by zero.
int NextSelectable(const Menu& m, int from, int step) {
    const int n = static_cast<int>(m.items.size());
    for (int k = 1; k <= n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (Selectable(m.items[i])) return i;
    }
    return -1;
}

// Puts a menu on the desktop at (x, y) (its lower-left corner), kept on the screen.
void PlaceOnScreen(HWND menu, int32_t x, int32_t y, SIZEL size) {
    const int32_t screenCx = QuerySystemValue(SV_CXSCREEN), screenCy = QuerySystemValue(SV_CYSCREEN);
    // On a screen 1024 wide, a menu 200 wide asked for at 900 moves to 824. The max is applied
    // last, so a menu larger than the screen starts at 0.
    x = std::max(0, std::min(x, screenCx - size.cx));
    y = std::max(0, std::min(y, screenCy - size.cy));
    SetParent(menu, HWND_DESKTOP);
    SetWindowPos(menu, HWND_TOP, x, y, size.cx, size.cy, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
}

void OpenSubmenu(HWND root, Menu& m, int index, bool selectFirst) {
    const Item& item = m.items[index];
    if (item.submenu == NULLHANDLE || (item.attr & MIA_DISABLED) || m.open == item.submenu) return;
    CloseSubmenus(root, m);
    const HWND submenu = item.submenu;
    // The owner may fill or change menus in answer to this, so the record and the index are
    // checked again after it, and the layout waits until then.
    SendMessage(OwnerOf(root), WM_INITMENU, item.id, submenu);
    Menu* sub = FindMenu(submenu);
    if (sub == nullptr || index >= static_cast<int>(m.items.size())) return;
    RECTL r = m.items[index].rect;
    // The new menu's top edge hangs from one of these corners: the item's bottom left under a bar,
    // its top right beside a pull-down. With that corner at y 700 and a menu 100 high, the lower
    // edge goes to 600.
    POINTL corners[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
    MapWindowPoints(m.hwnd, HWND_DESKTOP, corners, 2);
    SIZEL size = LayOutMenu(*sub);
    if (IsBar(m.hwnd)) {
        PlaceOnScreen(submenu, corners[0].x, corners[0].y - size.cy, size);
    } else {
        PlaceOnScreen(submenu, corners[1].x, corners[1].y - size.cy, size);
    }
    m.open = submenu;
    sub->selected = -1;
    if (selectFirst) Select(root, *sub, NextSelectable(*sub, -1, 1));
}

struct Command {
    uint32_t msg = 0;
    uint16_t id = 0;
};

Command CommandOf(const Item& item) {
    uint32_t msg = (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                   : (item.style & MIS_HELP)     ? WM_HELP
                                                 : WM_COMMAND;
    return Command{msg, item.id};
}

// What choosing a submenu item of a conditional cascade runs: the submenu's default item, or,
// when the submenu holds no item of that id, the command of that id.
Command DefaultCommand(const Item& item) {
    Menu* sub = FindMenu(item.submenu);
    // An empty command (msg 0) tells Choose to open the submenu instead.
    if (sub == nullptr || sub->defaultId == 0) return Command{};
    Menu* holder = MenuHolding(sub, sub->defaultId, false);
    return holder ? CommandOf(holder->items[IndexOf(*holder, sub->defaultId)])
                  : Command{WM_COMMAND, sub->defaultId};
}

bool IsCascade(const Item& item) {
    return item.submenu && (QueryWindowStyle(item.submenu) & MS_CONDITIONALCASCADE);
}

// The target is read before the mode ends, and the command is posted, not sent, so that the owner
// acts on it after the menus have closed.
void Run(HWND root, Command command) {
    if (command.msg == 0) return;
    HWND target = OwnerOf(root);
    EndMenuMode(root);
    PostMessage(target, command.msg, command.id, MakeParam(CMDSRC_MENU, 0));
}

// Enter, a mnemonic, or a release on an item: open its submenu or run it.
void Choose(HWND root, Menu& m, int index, bool onArrow) {
    const Item& item = m.items[index];
    if (!Selectable(item) || (item.attr & MIA_DISABLED)) return;
    if (item.submenu == NULLHANDLE) return Run(root, CommandOf(item));
    // onArrow asks for the submenu even when a conditional cascade has a default. A release on the
    // arrow, Down and a mnemonic pass true; Enter passes false.
    Command fallback = IsCascade(item) && !onArrow ? DefaultCommand(item) : Command{};
    if (fallback.msg != 0) return Run(root, fallback);
    if (IsBar(m.hwnd)) m.dropped = true;
    OpenSubmenu(root, m, index, true);
}

POINTL DesktopPoint(HWND root, MPARAM mp1) {
    POINTL p = ParamPoint(mp1);
    MapWindowPoints(root, HWND_DESKTOP, &p, 1);
    return p;
}

void PointerMoved(HWND root, const Hit& hit) {
    if (hit.menu == nullptr || hit.index < 0 || !Selectable(hit.menu->items[hit.index])) return;
    Menu& m = *hit.menu;
    const Item& item = m.items[hit.index];
    Select(root, m, hit.index);
    // A bar opens submenus under the pointer only once it is dropped; a conditional cascade in a
    // pull-down waits for a release or a key.
    const bool opens = IsBar(m.hwnd) ? m.dropped : !IsCascade(item);
    if (m.open != item.submenu) CloseSubmenus(root, m);
    if (opens && item.submenu) OpenSubmenu(root, m, hit.index, false);
}

void ButtonDown(HWND root, const Hit& hit) {
    if (hit.menu == nullptr) return EndMenuMode(root);
    if (hit.index < 0) return;
    Menu& m = *hit.menu;
    const Item& item = m.items[hit.index];
    // A second press on the bar item whose submenu is open closes the menu. Testing item.submenu
    // keeps an item without one from matching a bar with nothing open.
    if (IsBar(m.hwnd) && item.submenu && m.open == item.submenu) return EndMenuMode(root);
    Select(root, m, hit.index);
    if (!IsBar(m.hwnd)) return;
    m.dropped = true;
    if (item.submenu) OpenSubmenu(root, m, hit.index, false);
}

void ButtonUp(HWND root, const Hit& hit) {
    if (hit.menu == nullptr || hit.index < 0) return;
    Menu& m = *hit.menu;
    const Item& item = m.items[hit.index];
    if (IsBar(m.hwnd) && item.submenu) return;  // its pull-down opened on the press
    // For an item ending at x 120 the arrow area starts at 104.
    const bool onArrow = hit.local.x >= item.rect.xRight - kArrowArea;
    Choose(root, m, hit.index, onArrow);
}

// Escape or Left in a submenu: back to the menu above.
void CloseDeepest(HWND root, std::vector<Menu*>& chain) {
    // With no menu above, the mode ends. Under a bar, the first Escape closes the pull-down and
    // clears dropped, leaving the bar item highlighted; a second one ends the mode.
    if (chain.size() < 2) return EndMenuMode(root);
    Menu& parent = *chain[chain.size() - 2];
    CloseSubmenus(root, parent);
    if (IsBar(parent.hwnd)) parent.dropped = false;
}

// Leaves dropped as it is: when set, the next submenu opens with its first item selected,
// otherwise only the highlight moves.
void MoveAlongBar(HWND root, Menu& bar, int step) {
    CloseSubmenus(root, bar);
    Select(root, bar, NextSelectable(bar, bar.selected, step));
    if (bar.dropped && bar.selected >= 0) OpenSubmenu(root, bar, bar.selected, true);
}

void Key(HWND root, uint16_t flags, uint16_t character, uint16_t vk) {
    // The release of the F10 that started menu mode can arrive here; taken as a press it would end
    // the mode at once.
    if (flags & KC_KEYUP) return;
    std::vector<Menu*> chain = OpenChain(root);
    if (chain.empty()) return;
    Menu& d = *chain.back();
    Menu& top = *chain.front();
    const bool bar = IsBar(d.hwnd);
    const bool horizontal = (bar && (vk == VK_LEFT || vk == VK_RIGHT));
    if (vk == VK_ESC) return CloseDeepest(root, chain);
    if (vk == VK_F10 || vk == VK_ALT) return EndMenuMode(root);  // the keys that start it end it
    if (horizontal) return MoveAlongBar(root, d, vk == VK_RIGHT ? 1 : -1);
    if ((vk == VK_UP || vk == VK_DOWN) && !bar)
        return Select(root, d, NextSelectable(d, d.selected, vk == VK_DOWN ? 1 : -1));
    // Down in a pull-down has returned above, so here it is a bar's and chooses the selected item.
    if ((vk == VK_DOWN || vk == VK_NEWLINE || vk == VK_ENTER) && d.selected >= 0) {
        return Choose(root, d, d.selected, vk == VK_DOWN);
    }
    if (vk == VK_RIGHT) {
        if (d.selected >= 0 && d.items[d.selected].submenu) return OpenSubmenu(root, d, d.selected, true);
        if (IsBar(top.hwnd)) return MoveAlongBar(root, top, 1);
    }
    if (vk == VK_LEFT) {
        // Left in a pull-down directly below a bar moves along the bar; a deeper submenu, or one
        // opened from a pop-up, just closes.
        if (chain.size() > 2 || (chain.size() == 2 && !IsBar(top.hwnd))) return CloseDeepest(root, chain);
        if (IsBar(top.hwnd)) return MoveAlongBar(root, top, -1);
        return;
    }
    if (vk != 0 || character == 0) return;
    const char letter = static_cast<char>(std::tolower(character));
    for (size_t i = 0; i < d.items.size(); ++i) {
        if (QueryMnemonic(d.items[i].text.c_str()) != letter) continue;
        Select(root, d, static_cast<int>(i));
        return Choose(root, d, static_cast<int>(i), true);
    }
}

MRESULT Pointer(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    HWND root = RootOf(hwnd);
    if (g_root.load() != root) {
        // A press soon after the last one on the bar comes as a double click; it opens the bar too.
        const bool press = msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK;
        // Outside menu mode only a press on a bar matters. It starts the mode with nothing open,
        // and ButtonDown below opens the item hit.
        if (!press || !IsBar(hwnd)) return DefaultWindowProc(hwnd, msg, mp1, mp2);
        StartMenuMode(hwnd, false);
        root = hwnd;
    }
    // With the capture set, the root gets pointer messages meant for its submenus too, so the
    // point is mapped to the desktop and the menu under it looked up.
    const Hit hit = HitAt(root, DesktopPoint(hwnd, mp1));
    switch (msg) {
        case WM_MOUSEMOVE:
            SetPointer(QuerySystemPointer(SPTR_ARROW));
            PointerMoved(root, hit);
            break;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            ButtonDown(root, hit);
            break;
        case WM_BUTTON1UP:
            ButtonUp(root, hit);
            break;
        default:
            if (hit.menu == nullptr) EndMenuMode(root);
            break;
    }
    return 1;
}

// The menu bar of the nearest frame up the parent chain of a window.
HWND MenuBarAbove(HWND window) {
    // A frame whose bar is missing or disabled is passed over, and the search goes on upwards.
    for (HWND at = window; at != NULLHANDLE && at != HWND_DESKTOP; at = QueryWindow(at, QW_PARENT)) {
        HWND bar = WindowFromID(at, FID_MENU);
        if (bar != NULLHANDLE && IsMenuWindow(bar) && IsWindowEnabled(bar)) return bar;
    }
    return NULLHANDLE;
}

void Drop(QMSG* message) {
    message->hwnd = NULLHANDLE;
    message->msg = WM_NULL;
}

}  // namespace

// InsertItem makes a menu the owner of its submenus, so climbing while the owner is a menu ends at
// the bar or pop-up.
HWND RootOf(HWND menu) {
    HWND at = menu;
    for (HWND owner = QueryWindow(at, QW_OWNER); owner != NULLHANDLE && IsMenuWindow(owner);
         owner = QueryWindow(at, QW_OWNER)) {
        at = owner;
    }
    return at;
}

HWND OwnerOf(HWND root) {
    Menu* m = FindMenu(root);
    return m && m->commandTarget ? m->commandTarget : QueryWindow(root, QW_OWNER);
}

HWND MenuModeRoot() {
    return g_root.load();
}

void StartMenuMode(HWND root, bool openFirst) {
    HWND previous = g_root.exchange(root);
    if (previous != NULLHANDLE && previous != root) SendMessage(previous, MM_ENDMENUMODE, 0, 0);
    SetCapture(root);
    Menu* m = FindMenu(root);
    if (m == nullptr) return;
    SendMessage(OwnerOf(root), WM_INITMENU, QueryWindowId(root), root);
    if (!IsBar(root)) return;
    m->dropped = openFirst;
    Select(root, *m, NextSelectable(*m, -1, 1));
    if (openFirst && m->selected >= 0) OpenSubmenu(root, *m, m->selected, true);
}

void EndMenuMode(HWND root) {
    HWND expected = root;
    // Clearing the root first lets just one call do the closing: a repeated one, or one the owner
    // makes from a notice sent below, returns here.
    if (!g_root.compare_exchange_strong(expected, NULLHANDLE)) return;
    if (QueryCapture() == root) SetCapture(NULLHANDLE);
    Menu* m = FindMenu(root);
    if (m == nullptr) return;
    CloseSubmenus(root, *m);
    Select(root, *m, -1);
    m->dropped = false;
    if (!IsBar(root)) HideMenu(root, root);
}

void ShowPopup(HWND root, HWND owner, POINTL at) {
    Menu* m = FindMenu(root);
    if (m == nullptr) return;
    // Sent before g_root changes, as EndMenuMode acts only on the root still named there.
    if (HWND previous = g_root.load()) SendMessage(previous, MM_ENDMENUMODE, 0, 0);
    m->commandTarget = owner;
    SendMessage(owner, WM_INITMENU, QueryWindowId(root), root);
    SIZEL size = LayOutMenu(*m);
    // The point becomes the pop-up's top left corner: at y 500, a menu 90 high is placed at 410.
    PlaceOnScreen(root, at.x, at.y - size.cy, size);
    g_root.store(root);
    SetCapture(root);
    m->selected = -1;
}

MRESULT HandleMenuModeInput(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case kPopupRequest: {
            const auto* request = reinterpret_cast<const PopupRequest*>(mp1);
            ShowPopup(hwnd, request->owner, request->at);
            return 1;
        }
        case MM_STARTMENUMODE:
            StartMenuMode(hwnd, mp1 != 0);
            return 1;
        case MM_ENDMENUMODE:
            // The message may come to a submenu, while the mode belongs to its root.
            EndMenuMode(RootOf(hwnd));
            return 1;
        case WM_CHAR:
            // Keys reach a menu only from menu mode; one that comes after the mode ended is dropped.
            if (g_root.load() == hwnd) Key(hwnd, LowWord(mp1), LowWord(mp2), HighWord(mp2));
            return 1;
        case WM_MOUSEMOVE:
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON2UP:
            return Pointer(hwnd, msg, mp1, mp2);
        default:
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

bool TranslateMenuKeys(QMSG* message) {
    if (message->msg != WM_CHAR) return false;
    // In menu mode a key message is taken from the window it was meant for and posted to the root,
    // to be handled on that menu's own thread.
    if (HWND root = g_root.load()) {
        PostMessage(root, WM_CHAR, message->mp1, message->mp2);
        Drop(message);
        return true;
    }

    const uint16_t flags = LowWord(message->mp1), vk = HighWord(message->mp2);
    const bool up = (flags & KC_KEYUP) != 0;
    // Pressing Alt stores true and releasing it reads that back, which starts the bar. Alt, then
    // F, then releasing both reads false, since the press of F has overwritten it.
    const bool altAlone = g_altAlone.exchange(!up && vk == VK_ALT);
    const bool starts =
        up ? (vk == VK_ALT && altAlone) : (vk == VK_F10 && !(flags & (KC_SHIFT | KC_CTRL | KC_ALT)));
    if (!starts) return false;
    HWND bar = MenuBarAbove(message->hwnd);
    if (bar == NULLHANDLE) return false;
    PostMessage(bar, MM_STARTMENUMODE, 0, 0);
    Drop(message);
    return true;
}

}  // namespace platform::menus
