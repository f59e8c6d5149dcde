// The window a dialog lives in: the dialog border, a title bar that moves the dialog and holds
// the close control, and the dialog background.
#include "platform/win/controls/look.h"
#include "platform/win/dialogs/dialog_internal.h"

namespace platform::dialogs {
namespace {

constexpr const char* kDialogClass = "dialog";
// Window words: 0 the program's, 4 the frame flags, 8 and 12 where the pointer grabbed the title
// bar (window coordinates) while it is dragged.
constexpr int32_t kFlagsWord = 4;
constexpr int32_t kGrabXWord = 8;
constexpr int32_t kGrabYWord = 12;
constexpr uint32_t kWindowBytes = 16;

uint32_t FrameFlags(HWND frame) {
    return QueryWindowULong(frame, kFlagsWord);
}

SIZEL BorderSize(uint32_t flags) {
    if (!(flags & kFrameBorder)) return SIZEL{0, 0};
    return SIZEL{QuerySystemValue(SV_CXDLGFRAME), QuerySystemValue(SV_CYDLGFRAME)};
}

int32_t TitleBarHeight(uint32_t flags) {
    return (flags & kFrameTitleBar) ? QuerySystemFontSize().height + 6 : 0;
}

RECTL TitleBarRect(HWND frame) {
    const uint32_t flags = FrameFlags(frame);
    RECTL rect{};
    QueryWindowRect(frame, &rect);
    const SIZEL border = BorderSize(flags);
    const int32_t top = rect.yTop - border.cy;
    return RECTL{border.cx, top - TitleBarHeight(flags), rect.xRight - border.cx, top};
}

// The close control: a square at the title bar's left end.
RECTL CloseControlRect(HWND frame) {
    if (!(FrameFlags(frame) & kFrameSysMenu)) return RECTL{0, 0, 0, 0};
    const RECTL title = TitleBarRect(frame);
    return RECTL{title.xLeft, title.yBottom, title.xLeft + (title.yTop - title.yBottom), title.yTop};
}

bool Inside(const RECTL& r, const POINTL& p) {
    return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

void PaintCloseControl(HPS ps, const RECTL& box) {
    if (IsRectEmpty(box)) return;
    FillLookRect(ps, box, QuerySystemColor(SYSCLR_BUTTONMIDDLE));
    DrawBevel(ps, box, 1, true);
    const int32_t h = box.yTop - box.yBottom;
    const int32_t mid = (box.yBottom + box.yTop) / 2;
    FillLookRect(ps, RECTL{box.xLeft + h / 4, mid - 1, box.xRight - h / 4, mid + 1},
                 QuerySystemColor(SYSCLR_WINDOWTEXT));
}

void PaintTitleBar(HPS ps, HWND frame) {
    const RECTL title = TitleBarRect(frame);
    if (IsRectEmpty(title)) return;
    const bool active = QueryActiveWindow() == frame;
    FillLookRect(ps, title, QuerySystemColor(active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
    const RECTL close = CloseControlRect(frame);
    PaintCloseControl(ps, close);
    char text[256] = {};
    QueryWindowText(frame, sizeof text, text);
    RECTL textRect = title;
    if (!IsRectEmpty(close)) textRect.xLeft = close.xRight;
    DrawLookText(ps, text, textRect, QuerySystemColor(SYSCLR_HILITEFOREGROUND), DT_CENTER | DT_VCENTER);
}

void PaintFrame(HWND frame) {
    HPS ps = BeginPaint(frame, nullptr);
    if (ps == 0) return;
    PrepareControlPS(ps, frame);
    RECTL rect{};
    QueryWindowRect(frame, &rect);
    FillLookRect(ps, rect, QuerySystemColor(SYSCLR_DIALOGBACKGROUND));
    const uint32_t flags = FrameFlags(frame);
    if (flags & kFrameBorder) DrawBevel(ps, rect, BorderSize(flags).cx, true);
    PaintTitleBar(ps, frame);
    EndPaint(ps);
}

// Button 1 on the close control closes, on the title bar it starts moving the dialog.
MRESULT PressFrame(HWND frame, const POINTL& at) {
    if (Inside(CloseControlRect(frame), at)) {
        SendMessage(frame, WM_CLOSE, 0, 0);
        return 1;
    }
    if (!IsChildOf(QueryFocus(), frame)) SetActiveWindow(frame);
    if ((FrameFlags(frame) & kFrameMovable) && Inside(TitleBarRect(frame), at)) {
        SetWindowULong(frame, kGrabXWord, static_cast<uint32_t>(at.x));
        SetWindowULong(frame, kGrabYWord, static_cast<uint32_t>(at.y));
        SetCapture(frame);
    }
    return 1;
}

void DragFrame(HWND frame) {
    POINTL pointer{};
    QueryPointerPos(&pointer);
    MapWindowPoints(HWND_DESKTOP, QueryWindow(frame, QW_PARENT), &pointer, 1);
    const auto grabX = static_cast<int32_t>(QueryWindowULong(frame, kGrabXWord));
    const auto grabY = static_cast<int32_t>(QueryWindowULong(frame, kGrabYWord));
    SetWindowPos(frame, 0, pointer.x - grabX, pointer.y - grabY, 0, 0, SWP_MOVE);
}

MRESULT DialogFrameProc(HWND frame, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintFrame(frame);
            return 0;
        case WM_BUTTON1DOWN:
            return PressFrame(frame, ParamPoint(mp1));
        case WM_MOUSEMOVE:
            if (QueryCapture() == frame) DragFrame(frame);
            return DefaultWindowProc(frame, msg, mp1, mp2);
        case WM_BUTTON1UP:
            if (QueryCapture() == frame) SetCapture(0);
            return 1;
        case WM_ACTIVATE:
        case WM_TEXTCHANGED: {
            const RECTL title = TitleBarRect(frame);
            if (!IsRectEmpty(title)) InvalidateRect(frame, &title, false);
            return 0;
        }
        default:
            return DefaultWindowProc(frame, msg, mp1, mp2);
    }
}

}  // namespace

HWND CreateDialogFrame(HWND parent, HWND owner, const char* title, uint32_t frameFlags, int32_t x, int32_t y,
                       int32_t cx, int32_t cy, uint16_t id) {
    static const bool registered =
        RegisterClass(kDialogClass, DialogFrameProc, CS_CLIPCHILDREN, kWindowBytes);
    if (!registered) return 0;
    const SIZEL border = BorderSize(frameFlags);
    const int32_t outerCx = cx + 2 * border.cx;
    const int32_t outerCy = cy + 2 * border.cy + TitleBarHeight(frameFlags);
    HWND frame = CreateWindow(parent, kDialogClass, title, WS_CLIPCHILDREN, x, y, outerCx, outerCy, owner,
                              HWND_TOP, id, nullptr);
    if (frame != 0) SetWindowULong(frame, kFlagsWord, frameFlags);
    return frame;
}

POINTL DialogAreaOrigin(HWND dialog) {
    const SIZEL border = BorderSize(FrameFlags(dialog));
    return POINTL{border.cx, border.cy};
}

void SetDialogMovable(HWND dialog, bool movable) {
    const uint32_t flags = FrameFlags(dialog);
    SetWindowULong(dialog, kFlagsWord, movable ? flags | kFrameMovable : flags & ~kFrameMovable);
}

}  // namespace platform::dialogs
