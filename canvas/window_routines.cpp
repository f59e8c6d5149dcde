/*
 * Wraps common window chores in single calls: system-menu items, centring, spin buttons, text
 * measuring, frame state and the repaint of a canvas's views. Apart from the repaint the routines
 * work on the window or record they are given and keep nothing between calls. The repaint lists
 * the open client windows, looks up the canvas record of each and invalidates those that share the
 * canvas's id. It also reads the repaint mode from the global operation block, and its effect
 * depends on the calling thread.
 */
#include "canvas/window_routines.h"

#include "platform/gpi/gpi.h"
#include "platform/res/resources.h"
#include "platform/sys/sys.h"
#include "platform/win/controls/look.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/menus.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

// Polls without a time limit, giving up the time slice between looks, so the caller is held for as
// long as the client keeps the capture.
void WaitForCaptureRelease(platform::HWND client) {
    while (platform::QueryCapture() == client) platform::YieldTimeSlice();
}

// The frame's system menu is a bar with one item, and the entries the user sees are in that item's
// submenu. The zeroed item makes the result 0 when the query fills in nothing.
platform::HWND SystemMenuOf(platform::HWND frame) {
    platform::MENUITEM item{};
    const platform::HWND sysMenu = platform::WindowFromID(frame, platform::FID_SYSMENU);
    platform::SendMessage(sysMenu, platform::MM_QUERYITEM, platform::MakeParam(platform::SC_SYSMENU, 0),
                          reinterpret_cast<platform::MPARAM>(&item));
    return item.hwndSubMenu;
}

}  // namespace

void AddSystemMenuItem(platform::HWND frame, uint16_t style, uint16_t id, const char* text) {
    platform::MENUITEM item{platform::MIT_END, style, 0, id, 0, 0};
    platform::SendMessage(SystemMenuOf(frame), platform::MM_INSERTITEM,
                          reinterpret_cast<platform::MPARAM>(&item),
                          reinterpret_cast<platform::MPARAM>(text));
}

void CheckSystemMenuItem(platform::HWND frame, uint16_t id, bool checked) {
    // The mask names the check attribute alone, so the item's other attributes, such as disabled,
    // are kept.
    platform::SendMessage(SystemMenuOf(frame), platform::MM_SETITEMATTR, platform::MakeParam(id, 1),
                          platform::MakeParam(platform::MIA_CHECKED, checked ? platform::MIA_CHECKED : 0));
}

void CenterWindowOnDesktop(platform::HWND window) {
    platform::RECTL size{};
    platform::QueryWindowRect(window, &size);
    // Half of the space left over goes on each side: a window 400 wide on a screen of 1024 starts
    // at 312. One wider than the screen gets a negative x and overhangs both edges equally.
    const int32_t x = (platform::QuerySystemValue(platform::SV_CXSCREEN) - (size.xRight - size.xLeft)) / 2;
    const int32_t y = (platform::QuerySystemValue(platform::SV_CYSCREEN) - (size.yTop - size.yBottom)) / 2;
    // With SWP_MOVE alone the zero width and height are ignored.
    platform::SetWindowPos(window, 0, x, y, 0, 0, platform::SWP_MOVE);
}

void CenterAndActivate(platform::HWND dialog) {
    CenterWindowOnDesktop(dialog);
    platform::SetActiveWindow(dialog);
}

bool IsButtonChecked(platform::HWND dialog, uint16_t item) {
    // A three-state box in its indeterminate state answers 2 and so counts as not checked.
    return platform::SendDialogItemMessage(dialog, item, platform::BM_QUERYCHECK, 0, 0) == 1;
}

int32_t QuerySpinButtonValue(platform::HWND dialog, uint16_t item) {
    int32_t value = 0;
    platform::SendDialogItemMessage(dialog, item, platform::SPBM_QUERYVALUE,
                                    reinterpret_cast<platform::MPARAM>(&value),
                                    platform::MakeParam(0, platform::SPBQ_ALWAYSUPDATE));
    return value;
}

void SetUpSpinButton(platform::HWND dialog, uint16_t item, int32_t low, int32_t high, int32_t value,
                     int32_t chars) {
    // The limits go in before the value, which has to lie within them; the message takes the upper
    // limit first.
    platform::SendDialogItemMessage(dialog, item, platform::SPBM_SETLIMITS,
                                    static_cast<platform::MPARAM>(high), static_cast<platform::MPARAM>(low));
    platform::SendDialogItemMessage(dialog, item, platform::SPBM_SETCURRENTVALUE,
                                    static_cast<platform::MPARAM>(value), 0);
    platform::SendDialogItemMessage(dialog, item, platform::SPBM_SETTEXTLIMIT,
                                    static_cast<platform::MPARAM>(chars), 0);
}

void MeasureStringResource(platform::HWND window, uint32_t stringId, int32_t* height, int32_t* width) {
    char text[256] = {};
    const int length = platform::LoadStringResource(0, stringId, text, sizeof text);
    const platform::HPS ps = platform::GetPS(window);
    // Has to precede both measurements, since they depend on the font selected in the presentation
    // space.
    platform::PrepareControlPS(ps, window);
    platform::FONTMETRICS metrics{};
    platform::QueryFontMetrics(ps, &metrics);
    platform::POINTL box[platform::TXTBOX_COUNT]{};
    platform::QueryTextBox(ps, length, text, platform::TXTBOX_COUNT, box);
    platform::ReleasePS(ps);
    *height = metrics.lMaxBaselineExt;
    *width = box[platform::TXTBOX_CONCAT].x;
}

platform::RECTL QueryClientRect(const CanvasRecord& canvas) {
    platform::RECTL rect{};
    platform::QueryWindowRect(canvas.clientWindow, &rect);
    return rect;
}

bool IsFrameMinimised(platform::HWND frame) {
    return frame != 0 && (platform::QueryWindowStyle(frame) & platform::WS_MINIMIZED) != 0;
}

bool IsFrameMaximised(platform::HWND frame) {
    return frame != 0 && (platform::QueryWindowStyle(frame) & platform::WS_MAXIMIZED) != 0;
}

void RememberFrameRect(CanvasRecord& canvas, const platform::RECTL& frame) {
    canvas.frameLeft = frame.xLeft;
    canvas.frameBottom = frame.yBottom;
    canvas.frameRight = frame.xRight;
    canvas.frameTop = frame.yTop;
}

void InvalidateCanvasViews(const CanvasRecord* canvas, const platform::RECTL* windowArea) {
    platform::HWND clients[kMostCanvasWindows];
    const int32_t count = ListCanvasClients(clients, kMostCanvasWindows);
    const bool delayed = shell::gOperationParameterBlock.settings.canvasRepaintMode == 1;
    for (int32_t i = 0; i < count && i < kMostCanvasWindows; ++i) {
        const CanvasRecord* view = GetCanvasOfWindow(clients[i]);
        // Views are matched by canvas id and not by pointer, so a view with a record of its own is
        // still found. A window without a canvas is passed over.
        if (view == nullptr || view->canvasId != canvas->canvasId) continue;
        const bool ownThread = platform::QueryCurrentThreadId() == view->windowThreadId;
        // The wait comes before the invalidation, so that view is not asked to repaint while its
        // client still holds the capture.
        if (delayed && !ownThread) WaitForCaptureRelease(clients[i]);
        platform::InvalidateRect(clients[i], ownThread ? windowArea : nullptr, false);
    }
}

}  // namespace canvas
