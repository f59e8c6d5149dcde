// Creating and destroying windows, the parent/owner tree, z-order look-ups and enumeration.
#include <algorithm>

#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Every window has word 0, which holds a pointer; the bytes after it keep the offsets the
// program sees.
uint32_t WordBytes(uint32_t registered) {
    // A class that registers 0 bytes gets 4, enough for word 0; one that registers 10 keeps 10.
    return registered < 4 ? 4 : registered;
}
size_t WordStorage(uint32_t wordBytes) {
    // Makes room for a pointer in word 0, which counts as only 4 bytes in the program's offsets.
    // With 8-byte pointers, 10 word bytes need 14 bytes of storage; with 4-byte pointers nothing
    // is added.
    return wordBytes + (sizeof(void*) - 4);
}

// Children are kept from top to bottom. With A, B, C, inserting behind B gives A, B, child, C. A
// handle that is not in the list puts the child at the front, which is how HWND_TOP works.
void InsertChild(Window& parent, HWND child, HWND behind) {
    auto& list = parent.children;
    if (behind == HWND_BOTTOM) {
        list.push_back(child);
        return;
    }
    auto at = std::find(list.begin(), list.end(), behind);
    list.insert(at == list.end() ? list.begin() : at + 1, child);
}

// Finds the list through w.parent, so it must run before that field is changed.
void UnlinkChild(const Lock& held, const Window& w) {
    Window* parent = FindWindow(held, w.parent);
    if (parent == nullptr) return;
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

HWND AddWindow(const Lock& held, Window& parent, std::unique_ptr<Window> w, HWND behind) {
    WindowManager& m = Manager();
    if (m.nextHandle == 0) return NULLHANDLE;  // every handle has been given out once
    // When the counter runs past its last value it becomes 0, and the test above then refuses
    // every further window, so no handle is given out twice.
    HWND hwnd = m.nextHandle++;
    w->handle = hwnd;
    w->parent = parent.handle;
    InsertChild(parent, hwnd, behind);
    m.windows[hwnd] = std::move(w);
    TreeChanged(held);
    return hwnd;
}

HWND MakeWindowRecord(HWND parent, const char* className, const char* text, uint32_t style,
                      const WindowBox& box, HWND owner, HWND behind, uint16_t id) {
    Lock held(Manager().lock);
    auto cls = Manager().classes.find(className);
    Window* p = FindWindow(held, parent);
    // A parent being destroyed takes no new children: BeginDestroy has already copied its child
    // list, and a later child would be left behind.
    if (cls == Manager().classes.end() || p == nullptr || p->destroying) return NULLHANDLE;
    if (owner != NULLHANDLE && FindWindow(held, owner) == nullptr) return NULLHANDLE;
    auto w = std::make_unique<Window>();
    // Procedure, style and word size are copied from the class, so later changes to the class do
    // not reach this window.
    w->proc = cls->second.proc;
    w->classStyle = cls->second.style;
    w->style = style;
    w->id = id;
    w->owner = owner;
    w->x = box.x;
    w->y = box.y;
    w->cx = std::max(0, box.cx);
    w->cy = std::max(0, box.cy);
    w->text = text ? text : "";
    w->wordBytes = WordBytes(cls->second.windowBytes);
    w->words.assign(WordStorage(w->wordBytes), 0);
    // The creating thread's queue becomes the window's queue, the one OwnedByCaller compares.
    w->queue = CurrentQueue();
    return AddWindow(held, *p, std::move(w), behind);
}

void ExposeNewWindow(HWND hwnd) {
    Deferred later;
    {
        Lock held(Manager().lock);
        // Looked up again by handle, because the WM_CREATE and WM_SIZE handlers have run since and
        // may have destroyed the window.
        Window* w = FindWindow(held, hwnd);
        if (w == nullptr) return;
        Expose(held, VisibleArea(held, *w, false), &later);
    }
    RunDeferred(later);
}

// The first half of a destruction: hidden, its area handed to the windows beneath. False when
// the window is gone or already going.
bool BeginDestroy(HWND hwnd, std::vector<HWND>* children, Deferred* later) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, hwnd);
    if (w == nullptr || w->destroying) return false;
    // Set under the lock, so of two calls for the same window only the first goes on; the second
    // gets false.
    w->destroying = true;
    // Measured before WS_VISIBLE is cleared, while the window still has an area to hand over.
    Region area = VisibleArea(held, *w, false);
    w->style &= ~WS_VISIBLE;
    TreeChanged(held);
    Expose(held, area, later);
    *children = w->children;
    return true;
}

// The second half: the record leaves its parent's list, its queue and the input state before it is
// erased. Nothing may use w after the erase.
void FinishDestroy(HWND hwnd, Deferred* later) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, hwnd);
    if (w == nullptr) return;
    UnlinkChild(held, *w);
    RemoveInvalid(held, *w);
    if (w->queue) {
        DiscardPosted(held, *w->queue, hwnd, &later->dropEvents);
        RemoveTimers(held, *w->queue, hwnd);
    }
    ForgetInputWindow(held, hwnd);
    Manager().windows.erase(hwnd);
    TreeChanged(held);
}

// Runs on the window's owner thread.
bool DestroyHere(HWND hwnd) {
    Deferred later;
    std::vector<HWND> children;
    if (!BeginDestroy(hwnd, &children, &later)) return false;
    // The record is still in the table here, so a WM_DESTROY handler can query its window and its
    // children. The parent hears of its end before the children do.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Walks the copied list, since each child's destruction removes it from the parent's own.
    // DestroyWindow takes each child to its own owner thread, which may differ from this one.
    for (HWND child : children) DestroyWindow(child);
    FinishDestroy(hwnd, &later);
    RunDeferred(later);
    return true;
}

}  // namespace

// A window counts as its own ancestor. SetParent relies on this to refuse a window as its own
// parent.
bool IsAncestor(const Lock& held, HWND ancestor, const Window& w) {
    for (const Window* at = &w; at != nullptr; at = FindWindow(held, at->parent)) {
        if (at->handle == ancestor) return true;
    }
    return false;
}

// Only the sign of step matters: negative gives the neighbour above, otherwise the one below.
// NULLHANDLE at either end of the list.
HWND SiblingOf(const Lock& held, const Window& w, int step) {
    Window* parent = FindWindow(held, w.parent);
    if (parent == nullptr) return NULLHANDLE;
    const auto& list = parent->children;
    auto at = std::find(list.begin(), list.end(), w.handle);
    if (at == list.end()) return NULLHANDLE;
    if (step < 0) return at == list.begin() ? NULLHANDLE : *(at - 1);
    return at + 1 == list.end() ? NULLHANDLE : *(at + 1);
}

Window* WindowAt(const Lock& held, const POINTL& desktopPoint) {
    Window* at = FindWindow(held, HWND_DESKTOP);
    if (!PointInRect(DesktopRect(held, *at), desktopPoint)) return nullptr;
    // Goes down one level per pass, taking the first visible child that holds the point; as lists
    // run from top to bottom, that is the uppermost one. It stops where no child matches, so a
    // point on the bare desktop gives the desktop. Disabled windows are found too.
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (HWND child : at->children) {
            Window* c = FindWindow(held, child);
            if (c && (c->style & WS_VISIBLE) && PointInRect(DesktopRect(held, *c), desktopPoint)) {
                at = c;
                deeper = true;
                break;
            }
        }
    }
    return at;
}

}  // namespace platform::win

namespace platform {

using namespace win;

HWND CreateWindow(HWND parent, const char* className, const char* text, uint32_t style, int32_t x, int32_t y,
                  int32_t cx, int32_t cy, HWND owner, HWND insertBehind, uint16_t id, void* createData) {
    // A thread without a queue cannot create windows, as the new window takes its queue from the
    // thread.
    if (!CurrentQueue() || className == nullptr) return NULLHANDLE;
    HWND hwnd =
        MakeWindowRecord(parent, className, text, style, WindowBox{x, y, cx, cy}, owner, insertBehind, id);
    if (hwnd == NULLHANDLE) return NULLHANDLE;
    // A nonzero answer to WM_CREATE refuses the creation, and the half-made window is destroyed
    // again. No lock is held, so the handler may create children.
    if (SendMessage(hwnd, WM_CREATE, reinterpret_cast<MPARAM>(createData), 0) != 0) {
        DestroyWindow(hwnd);
        return NULLHANDLE;
    }
    // The first WM_SIZE reports an old size of 0 by 0. With cx -5 and cy 40 the new size is sent
    // as 0 by 40; if neither is positive, none is sent.
    if (cx > 0 || cy > 0) {
        SendMessage(
            hwnd, WM_SIZE, MakeParam(0, 0),
            MakeParam(static_cast<uint16_t>(std::max(0, cx)), static_cast<uint16_t>(std::max(0, cy))));
    }
    if (style & WS_VISIBLE) ExposeNewWindow(hwnd);
    // A handler may have destroyed the window meanwhile, so the handle is checked before it is
    // returned.
    return IsWindow(hwnd) ? hwnd : NULLHANDLE;
}

bool DestroyWindow(HWND window) {
    if (window == HWND_DESKTOP || window == HWND_OBJECT) return false;
    // The work runs on the window's owner thread, and its true or false travels back as a message
    // result.
    return RunOnOwnerThread(window, [window] { return MRESULT{DestroyHere(window)}; }) != 0;
}

// Stays true while a window is being destroyed, until FinishDestroy erases its record.
bool IsWindow(HWND window) {
    Lock held(Manager().lock);
    return FindWindow(held, window) != nullptr;
}

// True also when both handles name the same window; both must exist.
bool IsChildOf(HWND window, HWND ancestor) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    return w != nullptr && FindWindow(held, ancestor) != nullptr && IsAncestor(held, ancestor, *w);
}

HWND QueryWindow(HWND window, int32_t relation) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr) return NULLHANDLE;
    switch (relation) {
        case QW_NEXT:
            return SiblingOf(held, *w, +1);
        case QW_PREV:
            return SiblingOf(held, *w, -1);
        case QW_TOP:
            // Top and bottom refer to the window's children, while next and previous refer to its
            // siblings.
            return w->children.empty() ? NULLHANDLE : w->children.front();
        case QW_BOTTOM:
            return w->children.empty() ? NULLHANDLE : w->children.back();
        case QW_OWNER:
            return w->owner;
        case QW_PARENT:
            return w->parent;
        default:
            return NULLHANDLE;
    }
}

bool SetParent(HWND window, HWND newParent) {
    Deferred later;
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        Window* p = FindWindow(held, newParent);
        if (w == nullptr || p == nullptr || w->parent == NULLHANDLE || w->destroying) return false;
        if (IsAncestor(held, window, *p)) return false;  // would make a loop
        // The old area is taken before the move and joined with the new one, so both the place
        // left and the place taken are repainted. The window keeps its x and y and lands on top of
        // its new siblings.
        Region area = VisibleArea(held, *w, false);
        UnlinkChild(held, *w);
        w->parent = newParent;
        InsertChild(*p, window, HWND_TOP);
        TreeChanged(held);
        Include(&area, VisibleArea(held, *w, false));
        Expose(held, area, &later);
    }
    RunDeferred(later);
    return true;
}

// NULLHANDLE clears the owner. Ownership does not affect the parent tree, so nothing is repainted.
bool SetOwner(HWND window, HWND newOwner) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || w->parent == NULLHANDLE) return false;
    if (newOwner != NULLHANDLE && FindWindow(held, newOwner) == nullptr) return false;
    w->owner = newOwner;
    return true;
}

HWND WindowFromID(HWND parent, uint16_t id) {
    Lock held(Manager().lock);
    Window* p = FindWindow(held, parent);
    if (p == nullptr) return NULLHANDLE;
    // Searches direct children only, from the top; if two share an id, the upper one is returned.
    for (HWND child : p->children) {
        Window* c = FindWindow(held, child);
        if (c && c->id == id && !c->destroying) return child;
    }
    return NULLHANDLE;
}

uint16_t QueryWindowId(HWND window) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    // 0 can be a real id as well as the answer for no window.
    return w ? w->id : 0;
}

uint32_t QueryWindowStyle(HWND window) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    return w ? w->style : 0;
}

bool SetWindowBits(HWND window, uint32_t mask, uint32_t bits) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || window == HWND_DESKTOP || window == HWND_OBJECT) return false;
    // Visibility and enabling are left out because they need the repainting of SetWindowPos and
    // the WM_ENABLE of EnableWindow. For other bits, style 1100 with mask 0110 and bits 0010
    // (binary) becomes 1010.
    mask &= ~(WS_VISIBLE | WS_DISABLED);
    w->style = (w->style & ~mask) | (bits & mask);
    return true;
}

HWND WindowFromPoint(const POINTL& desktopPoint) {
    Lock held(Manager().lock);
    Window* w = WindowAt(held, desktopPoint);
    return w ? w->handle : NULLHANDLE;
}

HENUM BeginEnumWindows(HWND parent) {
    Lock held(Manager().lock);
    Window* p = FindWindow(held, parent);
    if (p == nullptr) return 0;
    HENUM handle = Manager().nextEnumeration++;
    // The enumeration holds a copy of the child list, so later changes in z-order or new windows
    // do not disturb it. It stays in the table until EndEnumWindows.
    Manager().enumerations[handle] = Enumeration{p->children, 0};
    return handle;
}

HWND GetNextWindow(HENUM enumeration) {
    Lock held(Manager().lock);
    auto it = Manager().enumerations.find(enumeration);
    if (it == Manager().enumerations.end()) return NULLHANDLE;
    Enumeration& e = it->second;
    while (e.next < e.windows.size()) {
        HWND hwnd = e.windows[e.next++];
        // Windows destroyed since the copy was made are skipped. NULLHANDLE means the end of the
        // list or an unknown enumeration.
        if (FindWindow(held, hwnd) != nullptr) return hwnd;
    }
    return NULLHANDLE;
}

bool EndEnumWindows(HENUM enumeration) {
    Lock held(Manager().lock);
    return Manager().enumerations.erase(enumeration) == 1;
}

}  // namespace platform
