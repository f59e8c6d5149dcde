/*
 * Opens the program's pop-up menu over the main client, at the pointer or at the last stored
 * point. The menu window is loaded on first use and kept for later openings, and it is loaded
 * again once its handle no longer names a window. The handle and the opening point are shared by
 * the calling threads, so they are held in atomics.
 */
#include "canvas/popup_menu.h"

#include <atomic>

#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/menus.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"

namespace canvas {

namespace {

constexpr uint32_t kPopupMenuResource = 1;
constexpr uint16_t kPopupMenuId = 1;

// Shown from the main thread and from canvas threads.
std::atomic<platform::HWND> gPopupMenu{0};
// The last opening point in desktop coordinates. It starts at 0, 0, so a first opening with the
// pop-up lock already on uses the desktop's origin.
std::atomic<int32_t> gPopupX{0};
std::atomic<int32_t> gPopupY{0};

platform::HWND MainClient() {
    return platform::WindowFromID(shell::gShell.mainFrame, platform::FID_CLIENT);
}

}  // namespace

platform::HWND PopupMenuWindow() {
    return gPopupMenu.load();
}

// A menu left from an earlier main window of this process is loaded again.
platform::HWND LoadPopupMenu() {
    if (!platform::IsWindow(gPopupMenu.load())) {
        gPopupMenu =
            platform::LoadMenu(platform::HWND_OBJECT, MainClient(), 0, kPopupMenuResource, kPopupMenuId, 0);
    }
    return gPopupMenu.load();
}

void ShowPopupMenuAtPointer() {
    if (platform::QueryCapture() != 0) {
        platform::Alarm(platform::WA_NOTE);
        return;
    }
    const platform::HWND client = MainClient();
    LoadPopupMenu();
    // With the lock on, the stored point is left as it is. It is mapped to the client anew at each
    // opening, so the menu keeps its place on the screen even after the main window has moved.
    if (shell::gOperationParameterBlock.settings.popupLocked == 0) {
        platform::POINTL pointer{};
        platform::QueryPointerPos(&pointer);
        gPopupX = pointer.x;
        gPopupY = pointer.y;
    }
    const platform::HWND menu = gPopupMenu.load();
    // A menu in menu mode is already open, so it is not opened a second time.
    if (menu == 0 || platform::IsMenuInMenuMode(menu)) {
        return;
    }
    platform::POINTL at{gPopupX.load(), gPopupY.load()};
    platform::MapWindowPoints(platform::HWND_DESKTOP, client, &at, 1);
    platform::PopupMenu(client, client, menu, at.x, at.y);
}

}  // namespace canvas
