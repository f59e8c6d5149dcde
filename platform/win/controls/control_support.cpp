// What the standard controls share.
#include "platform/win/controls/control_support.h"

#include <vector>

#include "platform/win/dialogs.h"

namespace platform::controls {

// Gives the control classes their common ways to reach the owner, read window text, find colours
// and handle leftover messages. Notices are sent, so the control waits for the owner's answer,
// while PostToOwner queues its message and returns at once. Without an owner neither does
// anything.
MRESULT NotifyOwner(HWND control, uint16_t code) {
    const HWND owner = QueryWindow(control, QW_OWNER);
    if (owner == NULLHANDLE) return 0;
    return SendMessage(owner, WM_CONTROL, MakeParam(QueryWindowId(control), code), control);
}

void PostToOwner(HWND control, uint32_t msg, MPARAM mp2) {
    const HWND owner = QueryWindow(control, QW_OWNER);
    if (owner != NULLHANDLE) PostMessage(owner, msg, QueryWindowId(control), mp2);
}

// The buffer has room for the terminating zero, but the string is built from the count copied:
// "abc" needs a buffer of 4 and gives a string of 3.
std::string TextOf(HWND window) {
    const int32_t length = QueryWindowTextLength(window);
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    const int32_t copied = QueryWindowText(window, length + 1, text.data());
    return std::string(text.data(), static_cast<size_t>(copied));
}

bool HasFocus(HWND window) {
    return window != NULLHANDLE && QueryFocus() == window;
}

RECTL RectOf(HWND window) {
    RECTL rect{0, 0, 0, 0};
    QueryWindowRect(window, &rect);
    return rect;
}

RGBColor ForegroundOf(HWND window, int32_t fallback) {
    return QueryControlColor(window, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, fallback);
}

RGBColor BackgroundOf(HWND window, int32_t fallback) {
    return QueryControlColor(window, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, fallback);
}

MRESULT DefaultControlProc(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PRESPARAMCHANGED:
        case WM_TEXTCHANGED:
        // Enabling and disabling change how a control is drawn, so both need a repaint.
        case WM_ENABLE:
            InvalidateRect(window, nullptr, false);
            return 0;
        default:
            return DefaultWindowProc(window, msg, mp1, mp2);
    }
}

void RegisterStyleWords(std::initializer_list<StyleWord> words) {
    for (const StyleWord& w : words) RegisterDialogStyleWord(w.word, w.value);
}

}  // namespace platform::controls
