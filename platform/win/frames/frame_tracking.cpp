// Moving and sizing frames with the pointer: the track info, the tracking loop and the sizing
// border's pointers.
#include <algorithm>
#include <cstdlib>

#include "platform/win/frames/frame_internal.h"
#include "platform/win/internal.h"

namespace platform::frames {
namespace {

// How far from a corner the sizing border sizes both edges.
constexpr int32_t kCornerReach = 16;
// How far an arrow key moves or sizes a frame being tracked.
constexpr int32_t kKeyStep = 8;

RECTL FrameRectInParent(HWND frame) {
    SWP pos{};
    QueryWindowPos(frame, &pos);
    return RECTL{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
}

int32_t Snap(int32_t delta, int32_t grid) {
    return grid > 1 ? delta / grid * grid : delta;
}

// Keeps one dimension between its limits by moving the edge that is being dragged.
void Limit(int32_t* low, int32_t* high, bool lowMoves, int32_t minimum, int32_t maximum) {
    const int32_t size = std::clamp(*high - *low, minimum, std::max(minimum, maximum));
    if (lowMoves) {
        *low = *high - size;
    } else {
        *high = *low + size;
    }
}

RECTL Tracked(const FrameRecord& r, POINTL now) {
    const TRACKINFO& info = r.trackInfo;
    const bool grid = (info.fs & TF_GRID) != 0;
    const int32_t dx = grid ? Snap(now.x - r.trackStart.x, info.cxGrid) : now.x - r.trackStart.x;
    const int32_t dy = grid ? Snap(now.y - r.trackStart.y, info.cyGrid) : now.y - r.trackStart.y;
    RECTL t = r.trackRect;
    if (r.trackFlags & TF_LEFT) t.xLeft += dx;
    if (r.trackFlags & TF_RIGHT) t.xRight += dx;
    if (r.trackFlags & TF_BOTTOM) t.yBottom += dy;
    if (r.trackFlags & TF_TOP) t.yTop += dy;
    if ((r.trackFlags & TF_MOVE) != TF_MOVE) {
        Limit(&t.xLeft, &t.xRight, (r.trackFlags & TF_LEFT) != 0, info.ptlMinTrackSize.x,
              info.ptlMaxTrackSize.x);
        Limit(&t.yBottom, &t.yTop, (r.trackFlags & TF_BOTTOM) != 0, info.ptlMinTrackSize.y,
              info.ptlMaxTrackSize.y);
    }
    if (info.fs & TF_ALLINBOUNDARY) {
        const RECTL& b = info.rclBoundary;
        const int32_t shiftX = std::max(0, b.xLeft - t.xLeft) - std::max(0, t.xRight - b.xRight);
        const int32_t shiftY = std::max(0, b.yBottom - t.yBottom) - std::max(0, t.yTop - b.yTop);
        t = RECTL{t.xLeft + shiftX, t.yBottom + shiftY, t.xRight + shiftX, t.yTop + shiftY};
    }
    return t;
}

bool WithinDragDistance(POINTL a, POINTL b) {
    return std::abs(a.x - b.x) <= QuerySystemValue(SV_CXDRAG) &&
           std::abs(a.y - b.y) <= QuerySystemValue(SV_CYDRAG);
}

void FollowPointer(HWND frame, FrameRecord& r, POINTL now) {
    // Until the pointer has gone beyond the drag distance the press is still a click: the frame
    // stays where it is.
    if (!r.dragged && WithinDragDistance(now, r.trackStart)) return;
    r.dragged = true;
    RECTL t = Tracked(r, now);
    r.trackInfo.rclTrack = t;
    SetWindowPos(frame, 0, t.xLeft, t.yBottom, t.xRight - t.xLeft, t.yTop - t.yBottom, SWP_MOVE | SWP_SIZE);
}

// Pointer messages belong to the tracking whichever window of the thread they were queued for: a
// quick press queues its moves and its release for the window pressed before the capture was
// set. The frame follows each to where the pointer was then; the release of button 1 ends it.
void TrackPointer(HWND frame, FrameRecord& r, const QMSG& message) {
    if (message.msg != WM_MOUSEMOVE && message.msg != WM_BUTTON1UP) return;
    FollowPointer(frame, r, message.ptl);
    if (message.msg == WM_BUTTON1UP) r.tracking = false;
}

bool IsPointerMessage(uint32_t msg) {
    return msg >= WM_MOUSEMOVE && msg <= WM_ENDDRAG;
}

// Keys while tracking (the system menu's Move and Size come without a button held): arrows move
// or size in steps, Enter keeps the new place, Escape goes back to where tracking began.
void TrackKey(HWND frame, FrameRecord& r, const QMSG& key) {
    if (LowWord(key.mp1) & KC_KEYUP) return;
    const uint16_t vk = HighWord(key.mp2);
    if (vk == VK_NEWLINE || vk == VK_ENTER) {
        r.tracking = false;
    } else if (vk == VK_ESC) {
        const RECTL& t = r.trackRect;
        SetWindowPos(frame, 0, t.xLeft, t.yBottom, t.xRight - t.xLeft, t.yTop - t.yBottom,
                     SWP_MOVE | SWP_SIZE);
        r.tracking = false;
    } else if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) {
        r.trackStart.x -= vk == VK_RIGHT ? kKeyStep : vk == VK_LEFT ? -kKeyStep : 0;
        r.trackStart.y -= vk == VK_UP ? kKeyStep : vk == VK_DOWN ? -kKeyStep : 0;
        r.dragged = true;
        POINTL now{};
        QueryPointerPos(&now);
        FollowPointer(frame, r, now);
    }
}

// The edges of the sizing border under a point of the frame (0 when not on it).
uint32_t BorderEdges(HWND frame, POINTL p) {
    const uint32_t style = QueryWindowStyle(frame);
    if (!(QueryFrameFlags(frame) & FCF_SIZEBORDER) || (style & (WS_MINIMIZED | WS_MAXIMIZED))) return 0;
    RECTL r{};
    QueryWindowRect(frame, &r);
    const int32_t b = BorderWidth(frame);
    const bool onBorder = p.x < b || p.y < b || p.x >= r.xRight - b || p.y >= r.yTop - b;
    if (!onBorder) return 0;
    uint32_t edges = 0;
    if (p.x < kCornerReach) edges |= TF_LEFT;
    if (p.x >= r.xRight - kCornerReach) edges |= TF_RIGHT;
    if (p.y < kCornerReach) edges |= TF_BOTTOM;
    if (p.y >= r.yTop - kCornerReach) edges |= TF_TOP;
    return edges;
}

int32_t SizingPointer(uint32_t edges) {
    const bool horizontal = edges & (TF_LEFT | TF_RIGHT), vertical = edges & (TF_TOP | TF_BOTTOM);
    if (horizontal && vertical) {
        const bool rising =
            ((edges & TF_LEFT) && (edges & TF_BOTTOM)) || ((edges & TF_RIGHT) && (edges & TF_TOP));
        return rising ? SPTR_SIZENESW : SPTR_SIZENWSE;
    }
    return horizontal ? SPTR_SIZEWE : SPTR_SIZENS;
}

}  // namespace

MRESULT FillTrackInfo(HWND frame, uint32_t flags, TRACKINFO* info) {
    if (info == nullptr) return 0;
    const int32_t b = BorderWidth(frame);
    const Insets in = FrameInsets(frame);
    RECTL parent{};
    QueryWindowRect(QueryWindow(frame, QW_PARENT), &parent);
    const int32_t titleWidth = MinMaxWidth(QueryFrameFlags(frame)) + 2 * kTitleBarHeight;
    *info = TRACKINFO{};
    info->cxBorder = info->cyBorder = b;
    info->cxGrid = info->cyGrid = 1;
    info->rclTrack = FrameRectInParent(frame);
    info->rclBoundary = parent;
    info->ptlMinTrackSize = POINTL{std::max(in.left + in.right, 2 * b + titleWidth), in.bottom + in.top};
    info->ptlMaxTrackSize = POINTL{QuerySystemValue(SV_CXSCREEN), QuerySystemValue(SV_CYSCREEN)};
    info->fs = flags;
    return 1;
}

MRESULT TrackFrame(HWND frame, uint32_t flags, const POINTL* pressedAt) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    if (record == nullptr || record->tracking || (flags & TF_MOVE) == 0) return 0;
    TRACKINFO info{};
    SendMessage(frame, WM_QUERYTRACKINFO, flags, reinterpret_cast<MPARAM>(&info));
    record->trackInfo = info;
    record->trackFlags = flags;
    record->trackRect = FrameRectInParent(frame);
    record->dragged = false;
    if (pressedAt == nullptr) {
        QueryPointerPos(&record->trackStart);
        SetCapture(frame);
    } else {
        record->trackStart = *pressedAt;
        if (!win::CaptureWhileButton1Held(frame)) {
            // The button went up before the press was handled: the frame goes where it went up.
            POINTL now{};
            QueryPointerPos(&now);
            FollowPointer(frame, *record, now);
            return 1;
        }
    }
    record->tracking = true;
    // The frame follows the pointer until button 1 goes up.
    QMSG message;
    while (record->tracking && IsWindow(frame)) {
        if (!win::GetNestedMessage(&message)) break;
        if (message.msg == WM_CHAR) {
            TrackKey(frame, *record, message);
        } else if (IsPointerMessage(message.msg)) {
            TrackPointer(frame, *record, message);
        } else {
            DispatchMessage(message);
        }
    }
    record->tracking = false;
    if (QueryCapture() == frame) SetCapture(NULLHANDLE);
    return 1;
}

bool FramePointer(HWND frame, uint32_t msg, MPARAM mp1, MRESULT* result) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    if (record == nullptr) return false;
    *result = 1;
    const uint32_t edges =
        (msg == WM_MOUSEMOVE || msg == WM_BUTTON1DOWN) ? BorderEdges(frame, ParamPoint(mp1)) : 0;
    if (msg == WM_MOUSEMOVE) {
        SetPointer(QuerySystemPointer(edges ? SizingPointer(edges) : SPTR_ARROW));
        return true;
    }
    if (msg == WM_BUTTON1DOWN && edges) {
        POINTL pressed = ParamPoint(mp1);
        MapWindowPoints(frame, HWND_DESKTOP, &pressed, 1);
        *result = SendMessage(frame, WM_TRACKFRAME, edges, reinterpret_cast<MPARAM>(&pressed));
        return true;
    }
    if (msg == WM_BUTTON1DBLCLK && (QueryWindowStyle(frame) & WS_MINIMIZED)) {
        PostMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
        return true;
    }
    return false;
}

}  // namespace platform::frames
