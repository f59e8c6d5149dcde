/*
 * Creates a window of no size under HWND_OBJECT and handles its messages, ending the pointer
 * capture on a button release.
 */
#include "shell/object_window.h"

namespace shell {

namespace {
constexpr const char* kObjectClass = "TNObjectClass";
}

platform::MRESULT ObjectWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                        platform::MPARAM mp2) {
    // The message still goes on to default processing after the release.
    if (msg == platform::WM_BUTTON1UP || msg == platform::WM_BUTTON2UP) platform::SetCapture(0);
    return platform::DefaultWindowProc(window, msg, mp1, mp2);
}

platform::HWND CreateObjectWindow(platform::HAB /*anchor*/) {
    // The class must be registered before CreateWindow can name it.
    if (!platform::RegisterClass(kObjectClass, ObjectWindowProcedure, 0, 0)) return 0;
    return platform::CreateWindow(platform::HWND_OBJECT, kObjectClass, nullptr, 0, 0, 0, 0, 0, 0,
                                  platform::HWND_BOTTOM, 0, nullptr);
}

}  // namespace shell
