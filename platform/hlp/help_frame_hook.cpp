// Windows associated with a help instance get help for F1 and WM_HELP without the program's own
// procedure having to pass them on: the window is subclassed while it is associated.
#include <map>
#include <mutex>

#include "platform/hlp/help_internal.h"
#include "platform/win/win.h"

namespace platform::help {
namespace {

struct Hooks {
    std::mutex lock;
    std::map<HWND, WindowProc> previous;  // the procedure each hooked window had
};

Hooks& TheHooks() {
    static auto* hooks = new Hooks;
    return *hooks;
}

WindowProc PreviousProc(HWND window) {
    Hooks& h = TheHooks();
    std::lock_guard<std::mutex> hold(h.lock);
    const auto it = h.previous.find(window);
    return it != h.previous.end() ? it->second : DefaultWindowProc;
}

bool IsF1Down(MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = LowWord(mp1);
    return (flags & KC_VIRTUALKEY) != 0 && (flags & KC_KEYUP) == 0 && HighWord(mp2) == VK_F1;
}

MRESULT HookedProc(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const WindowProc previous = PreviousProc(window);
    switch (msg) {
        case WM_HELP:
            ShowContextHelp(window, LowWord(mp1));
            return 0;
        case WM_CHAR:
            if (!IsF1Down(mp1, mp2)) break;
            ShowContextHelp(window, QueryWindowId(QueryFocus()));
            return 1;
        case WM_DESTROY:
            UnhookWindow(window);
            break;
        default:
            break;
    }
    return previous(window, msg, mp1, mp2);
}

}  // namespace

void HookWindow(HWND window) {
    Hooks& h = TheHooks();
    std::lock_guard<std::mutex> hold(h.lock);
    if (h.previous.count(window) != 0) return;
    const WindowProc previous = SubclassWindow(window, HookedProc);
    if (previous != nullptr) h.previous[window] = previous;
}

void UnhookWindow(HWND window) {
    Hooks& h = TheHooks();
    std::lock_guard<std::mutex> hold(h.lock);
    const auto it = h.previous.find(window);
    if (it == h.previous.end()) return;
    // A procedure put over ours later stays; ours then passes everything through.
    if (QueryWindowProc(window) == HookedProc) SubclassWindow(window, it->second);
    h.previous.erase(it);
}

}  // namespace platform::help
