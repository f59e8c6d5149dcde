// The manager's tables: the desktop and object windows, handle look-up, the current queue.
#include "platform/display/display.h"
#include "platform/win/internal.h"

namespace platform::win {
namespace {

std::unique_ptr<Window> MakeRootWindow(HWND handle, uint32_t style) {
    auto w = std::make_unique<Window>();
    w->handle = handle;
    w->proc = DefaultWindowProc;
    w->style = style;
    return w;
}

// The desktop follows the screen's size.
void FollowScreenSize(const Lock& held, Window& desktop) {
    SIZEL screen = display::QueryScreenSize();
    if (screen.cx == desktop.cx && screen.cy == desktop.cy) return;
    desktop.cx = screen.cx;
    desktop.cy = screen.cy;
    TreeChanged(held);
}

}  // namespace

// Never destroyed: detached threads may still make window calls while the process exits.
WindowManager& Manager() {
    static WindowManager* manager = [] {
        auto* m = new WindowManager;
        m->windows[HWND_DESKTOP] = MakeRootWindow(HWND_DESKTOP, WS_VISIBLE | WS_CLIPCHILDREN);
        m->windows[HWND_OBJECT] = MakeRootWindow(HWND_OBJECT, 0);
        return m;
    }();
    return *manager;
}

std::shared_ptr<Queue>& CurrentQueue() {
    thread_local std::shared_ptr<Queue> queue;
    return queue;
}

Window* FindWindow(const Lock& held, HWND hwnd) {
    WindowManager& m = Manager();
    auto it = m.windows.find(hwnd);
    if (it == m.windows.end()) return nullptr;
    Window* w = it->second.get();
    if (hwnd == HWND_DESKTOP) FollowScreenSize(held, *w);
    return w;
}

void TreeChanged(const Lock&) {
    ++Manager().generation;
}

bool OwnedByCaller(const Window& w) {
    const std::shared_ptr<Queue>& mine = CurrentQueue();
    return mine && w.queue == mine;
}

uint32_t MessageTime() {
    static const Clock::time_point start = Clock::now();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace platform::win
