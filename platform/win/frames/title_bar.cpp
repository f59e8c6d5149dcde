// The title bar: the frame's title, highlighted while the frame is active; dragging it moves the
// frame, a double click maximises or restores it.
#include "platform/win/frames/frame_internal.h"

namespace platform::frames {
namespace {

// Paints a frame's title and turns presses on it into frame messages. The bar stores only its
// highlight, set by TBM_SETHILITE; the text and the minimised or maximised state are read from the
// owner frame when needed, so there is no copy to keep in step.
constexpr int32_t kHiliteWord = 0;
constexpr int32_t kTitleBytes = 260;

void PaintTitleBar(HWND bar) {
    HPS ps = BeginPaint(bar, nullptr);
    if (ps == 0) return;
    PrepareControlPS(ps, bar);
    RECTL r{};
    QueryWindowRect(bar, &r);
    const bool hilite = QueryWindowULong(bar, kHiliteWord) != 0;
    FillLookRect(ps, r, QuerySystemColor(hilite ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
    char title[kTitleBytes];
    QueryWindowText(QueryWindow(bar, QW_OWNER), sizeof title, title);
    DrawLookText(ps, title, r, QuerySystemColor(hilite ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT),
                 DT_CENTER | DT_VCENTER);
    EndPaint(ps);
}

MRESULT TitleBarProc(HWND bar, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const HWND frame = QueryWindow(bar, QW_OWNER);
    const uint32_t state = QueryWindowStyle(frame) & (WS_MINIMIZED | WS_MAXIMIZED);
    switch (msg) {
        case WM_PAINT:
            PaintTitleBar(bar);
            return 0;
        case TBM_SETHILITE:
            // Any nonzero mp1 counts as 1, and setting the same state again causes no repaint.
            if (QueryWindowULong(bar, kHiliteWord) != (mp1 != 0 ? 1u : 0u)) {
                SetWindowULong(bar, kHiliteWord, mp1 != 0 ? 1 : 0);
                InvalidateRect(bar, nullptr, false);
            }
            return 1;
        case TBM_QUERYHILITE:
            return QueryWindowULong(bar, kHiliteWord);
        case WM_BUTTON1DOWN: {
            // A minimised or maximised frame is not dragged by its title, but the press is still
            // used up.
            if (state != 0) return 1;
            POINTL pressed = ParamPoint(mp1);
            // TrackFrame compares this point with desktop positions. Since mp2 points to a local,
            // the message is sent, and the call returns only when tracking has ended.
            MapWindowPoints(bar, HWND_DESKTOP, &pressed, 1);
            SendMessage(frame, WM_TRACKFRAME, TF_MOVE, reinterpret_cast<MPARAM>(&pressed));
            return 1;
        }
        case WM_BUTTON1DBLCLK:
            if (QueryFrameFlags(frame) & FCF_MAXBUTTON) {
                PostMessage(frame, WM_SYSCOMMAND, state & WS_MAXIMIZED ? SC_RESTORE : SC_MAXIMIZE, 0);
            }
            return 1;
        default:
            return DefaultWindowProc(bar, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterTitleBarClass() {
    RegisterClass(kTitleBarClass, TitleBarProc, CS_SYNCPAINT, 4);
}

}  // namespace platform::frames
