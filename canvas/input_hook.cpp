#include "canvas/input_hook.h"

#include <atomic>

#include "canvas/cursor_guidelines.h"
#include "canvas/info_area.h"
#include "canvas/popup_menu.h"
#include "platform/win/menus.h"
#include "platform/win/win.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

// The last window under the pointer, seen by the hooks of every queue.
std::atomic<platform::HWND> gLastUnderPointer{0};

bool IsTabKeyUp(const platform::QMSG& message) {
    const uint16_t flags = platform::LowWord(message.mp1);
    return message.msg == platform::WM_CHAR && (flags & platform::KC_VIRTUALKEY) != 0 &&
           (flags & platform::KC_KEYUP) != 0 && platform::HighWord(message.mp2) == platform::VK_TAB;
}

}  // namespace

bool IsPointerOver(platform::HWND window) {
    return gLastUnderPointer.load() == window;
}

void InputHook(const platform::QMSG& message) {
    if (message.msg == platform::WM_MOUSEMOVE) {
        const platform::HWND last = gLastUnderPointer.exchange(message.hwnd);
        if (last != message.hwnd) {
            // Tidying the active canvas up: its cursor guidelines are held off until the pointer
            // is back. The canvas's own thread draws them, so the hold goes to it as a message.
            // Restoring the drawing settings the pen changed (pen tablet), blanking the readout
            // pane (info area) and moving every ruler's tracking marks to 0 (rulers) come here too.
            const platform::HWND active = shell::QueryActiveCanvasClient(shell::gShell.workspace);
            if (active != 0 && active != message.hwnd) {
                shell::PostMessageWithRetry(active, kHoldGuidelinesMessage, 0, 0);
            }
            if (last != 0) {
                shell::PostMessageWithRetry(last, kPointerLeftMessage, 0, 0);
            }
        }
        const platform::HWND reported = LastReportedWindow();
        if (reported != 0 && reported != message.hwnd) {
            ShowCanvasToolHint(-1, -1, 0);
            ShowToolButtonHint(0, 0);
            ShowColorReadout(0, 0, 0, 0);
        }
    }
    const platform::HWND menu = PopupMenuWindow();
    if (IsTabKeyUp(message) && menu != 0 && platform::IsMenuInMenuMode(menu)) {
        platform::SendMessage(menu, platform::MM_ENDMENUMODE, 1, 0);
    }
}

}  // namespace canvas
