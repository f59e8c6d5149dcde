// Window classes, window procedures, subclassing and default processing.
#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Gives 0 for a handle the table does not hold and for a window without a queue, such as the two
// root windows. The handle is copied out under the lock, so the caller posts with the lock
// released.
HMQ QueueOfWindow(HWND hwnd) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, hwnd);
    return w && w->queue ? w->queue->handle : 0;
}

// Opens and closes a paint without drawing anything; EndPaint runs only if BeginPaint gave a
// handle to close.
void ValidateByPainting(HWND window) {
    HPS ps = BeginPaint(window, nullptr);
    if (ps != 0) EndPaint(ps);
}

// A key a window leaves alone goes on to its owner (a control's dialog), never to the screen.
MRESULT ForwardKeyToOwner(HWND window, MPARAM mp1, MPARAM mp2) {
    HWND owner = QueryWindow(window, QW_OWNER);
    // The test against the window itself keeps a self-owned window from sending itself the same
    // key without end.
    if (owner == NULLHANDLE || owner == HWND_DESKTOP || owner == HWND_OBJECT || owner == window) return 0;
    return SendMessage(owner, WM_CHAR, mp1, mp2);
}

}  // namespace
}  // namespace platform::win

namespace platform {

using namespace win;

// Registering a name again replaces its record. Windows already created keep the old procedure,
// style and word size, because creation copies them out of the record.
bool RegisterClass(const char* name, WindowProc procedure, uint32_t classStyle, uint32_t windowBytes) {
    if (name == nullptr || *name == '\0' || procedure == nullptr) return false;
    Lock held(Manager().lock);
    Manager().classes[name] = ClassRecord{procedure, classStyle, windowBytes};
    return true;
}

WindowProc QueryClassProc(const char* name) {
    if (name == nullptr) return nullptr;
    Lock held(Manager().lock);
    auto it = Manager().classes.find(name);
    return it == Manager().classes.end() ? nullptr : it->second.proc;
}

// The previous procedure is returned so that the new one can pass messages on to it. A null result
// means nothing was changed; the root windows are refused.
WindowProc SubclassWindow(HWND window, WindowProc procedure) {
    if (procedure == nullptr) return nullptr;
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr || window == HWND_DESKTOP || window == HWND_OBJECT) return nullptr;
    WindowProc old = w->proc;
    w->proc = procedure;
    return old;
}

WindowProc QueryWindowProc(HWND window) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    return w ? w->proc : nullptr;
}

MRESULT DefaultWindowProc(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            ValidateByPainting(window);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
            SetFocus(window);
            return 0;
        case WM_MOUSEMOVE:
            SetPointer(QuerySystemPointer(SPTR_ARROW));
            return 1;
        case WM_CLOSE:
            // WM_QUIT goes to the queue of the window, which need not be the calling thread's. The
            // window itself is not destroyed here.
            PostQueueMessage(QueueOfWindow(window), WM_QUIT, 0, 0);
            return 0;
        case WM_CHAR:
            return ForwardKeyToOwner(window, mp1, mp2);
        default:
            return 0;
    }
}

}  // namespace platform
