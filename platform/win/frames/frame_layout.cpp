// Frame records, where a frame's controls go, the frame calculation and the frame's own surface.
#include "platform/win/frames/frame_internal.h"
#include "platform/win/window_records.h"

namespace platform::frames {
namespace {

// Keeps one shared record per frame, works out the room its border and controls take, and turns
// that into positions for the controls. FormatFrame sends WM_FORMATFRAME, whose default answer
// FillFrameLayout builds with FrameInsets, and then applies the entries; CalcFrameRect uses the
// same insets, so both agree on where the client lies. Which controls are present is asked of the
// window by id at each call, while border and button widths come from the record's flags.
// Coordinates start at the bottom left, so yTop is a window's height.
win::WindowRecords<FrameRecord>& Records() {
    static auto* records = new win::WindowRecords<FrameRecord>;  // outlives static destruction
    return *records;
}

constexpr int32_t kMinimizedBorder = 2;

bool Has(HWND frame, uint16_t id) {
    return WindowFromID(frame, id) != NULLHANDLE;
}

bool HasTitleRow(HWND frame) {
    return Has(frame, FID_SYSMENU) || Has(frame, FID_TITLEBAR) || Has(frame, FID_MINMAX);
}

bool IsMinimized(HWND frame) {
    return (QueryWindowStyle(frame) & WS_MINIMIZED) != 0;
}

// The arguments come as x, y, cx, cy but SWP holds cy, cx, y, x, so the initialiser's order
// matters. A control that is not in the frame gives a null hwnd, by which FillFrameLayout drops
// the entry.
SWP Entry(HWND frame, uint16_t id, int32_t x, int32_t y, int32_t cx, int32_t cy, bool show) {
    return SWP{SWP_SIZE | SWP_MOVE | (show ? SWP_SHOW : SWP_HIDE),
               cy,
               cx,
               y,
               x,
               HWND_TOP,
               WindowFromID(frame, id),
               0,
               0};
}

}  // namespace

std::shared_ptr<FrameRecord> FindFrame(HWND frame) {
    return Records().Find(frame);
}

std::shared_ptr<FrameRecord> AddFrame(HWND frame, uint32_t flags) {
    std::shared_ptr<FrameRecord> record = Records().FindOrAdd(frame);
    // Flags are added to those already there: a second call for the same frame clears nothing.
    record->flags |= flags;
    return record;
}

void ForgetFrame(HWND frame) {
    Records().Take(frame);
}

// The order of the tests decides when several flags are set: FCF_SIZEBORDER wins over
// FCF_DLGBORDER, and that over FCF_BORDER. The minimised state comes before them all.
int32_t BorderWidth(HWND frame) {
    if (IsMinimized(frame)) return kMinimizedBorder;
    const uint32_t flags = QueryFrameFlags(frame);
    if (flags & FCF_SIZEBORDER) return QuerySystemValue(SV_CXSIZEBORDER);
    if (flags & FCF_DLGBORDER) return QuerySystemValue(SV_CXDLGFRAME);
    if (flags & FCF_BORDER) return QuerySystemValue(SV_CXBORDER);
    return 0;
}

int32_t MinMaxWidth(uint32_t flags) {
    // FCF_SYSMENU counts because it also gives the close button: together with FCF_MINMAX that
    // makes three buttons, 60 pels.
    int32_t buttons = ((flags & FCF_MINBUTTON) ? 1 : 0) + ((flags & FCF_MAXBUTTON) ? 1 : 0) +
                      ((flags & FCF_SYSMENU) ? 1 : 0);
    return buttons * kTitleBarHeight;
}

Insets FrameInsets(HWND frame) {
    const int32_t b = BorderWidth(frame);
    Insets in{b, b, b, b};
    // The controls of a minimised frame are hidden, so they take no room and the client fills all
    // that the thin border leaves.
    if (IsMinimized(frame)) return in;
    if (HasTitleRow(frame)) in.top += kTitleBarHeight;
    if (Has(frame, FID_MENU)) in.top += kMenuBarHeight;
    if (Has(frame, FID_HORZSCROLL)) in.bottom += QuerySystemValue(SV_CYHSCROLL);
    if (Has(frame, FID_VERTSCROLL)) in.right += QuerySystemValue(SV_CXVSCROLL);
    return in;
}

int32_t FillFrameLayout(HWND frame, SWP* entries, RECTL* client) {
    if (entries == nullptr) return 0;
    RECTL r{};
    QueryWindowRect(frame, &r);
    const Insets in = FrameInsets(frame);
    const bool shown = !IsMinimized(frame);
    const int32_t b = BorderWidth(frame), width = r.xRight - 2 * b, top = r.yTop - b;
    const int32_t buttons = MinMaxWidth(QueryFrameFlags(frame));
    const int32_t sbx = QuerySystemValue(SV_CXVSCROLL), sby = QuerySystemValue(SV_CYHSCROLL);
    const bool horz = Has(frame, FID_HORZSCROLL), vert = Has(frame, FID_VERTSCROLL);
    const int32_t titleLeft = b + (Has(frame, FID_SYSMENU) ? kTitleBarHeight : 0);
    const int32_t titleRight = r.xRight - b - (Has(frame, FID_MINMAX) ? buttons : 0);
    const int32_t rowBottom = top - kTitleBarHeight;
    // Without a title row the menu bar moves up into its place. In a frame 200 high with a border
    // of 4, rowBottom is 176; menuBottom is then 156 with a title row and 176 without.
    const int32_t menuBottom = rowBottom - (HasTitleRow(frame) ? 0 : -kTitleBarHeight) - kMenuBarHeight;
    // The order here is the one WM_FORMATFRAME promises. When both scroll bars are present, each
    // stops short of the corner where they would meet.
    const SWP all[] = {
        Entry(frame, FID_SYSMENU, b, rowBottom, kTitleBarHeight, kTitleBarHeight, shown),
        Entry(frame, FID_TITLEBAR, titleLeft, rowBottom, titleRight - titleLeft, kTitleBarHeight, shown),
        Entry(frame, FID_MINMAX, titleRight, rowBottom, buttons, kTitleBarHeight, shown),
        Entry(frame, FID_VERTSCROLL, r.xRight - b - sbx, b + (horz ? sby : 0), sbx,
              r.yTop - in.top - b - (horz ? sby : 0), shown),
        Entry(frame, FID_HORZSCROLL, b, b, width - (vert ? sbx : 0), sby, shown),
        Entry(frame, FID_MENU, b, menuBottom, width, kMenuBarHeight, shown),
        Entry(frame, FID_CLIENT, in.left, in.bottom, r.xRight - in.left - in.right,
              r.yTop - in.bottom - in.top, true),
    };
    int32_t count = 0;
    for (const SWP& entry : all) {
        if (entry.hwnd != NULLHANDLE) entries[count++] = entry;
    }
    if (client) *client = RECTL{in.left, in.bottom, r.xRight - in.right, r.yTop - in.top};
    return count;
}

void PaintFrame(HWND frame) {
    HPS ps = BeginPaint(frame, nullptr);
    if (ps == 0) return;
    PrepareControlPS(ps, frame);
    RECTL r{};
    QueryWindowRect(frame, &r);
    // The fill covers the whole frame, so the border has to be drawn after it.
    FillLookRect(ps, r, QuerySystemColor(SYSCLR_DIALOGBACKGROUND));
    const int32_t b = BorderWidth(frame);
    if (b == 1) {
        DrawOutline(ps, r, QuerySystemColor(SYSCLR_WINDOWFRAME));
    } else if (b > 1) {
        DrawBevel(ps, r, b / 2, true);
        DrawOutline(ps, r, QuerySystemColor(SYSCLR_WINDOWFRAME));
    }
    EndPaint(ps);
}

}  // namespace platform::frames

namespace platform {

using namespace frames;

bool FormatFrame(HWND frame) {
    if (!IsWindow(frame)) return false;
    SWP entries[kFrameControlCount]{};
    RECTL client{};
    const auto count = static_cast<int32_t>(SendMessage(
        frame, WM_FORMATFRAME, reinterpret_cast<MPARAM>(entries), reinterpret_cast<MPARAM>(&client)));
    // A subclass may answer any count, so the array's size limits the loop as well.
    for (int32_t i = 0; i < count && i < kFrameControlCount; ++i) {
        const SWP& e = entries[i];
        SetWindowPos(e.hwnd, e.hwndInsertBehind, e.x, e.y, e.cx, e.cy, e.fl);
    }
    return true;
}

bool CalcFrameRect(HWND frame, RECTL* rect, bool client) {
    if (rect == nullptr || !IsWindow(frame)) return false;
    const Insets in = FrameInsets(frame);
    // With insets of 4 on three sides and 44 at the top, a frame rectangle 0, 0, 300, 200 becomes
    // the client rectangle 4, 4, 296, 156; the opposite sign turns it back.
    const int32_t sign = client ? 1 : -1;
    rect->xLeft += sign * in.left;
    rect->yBottom += sign * in.bottom;
    rect->xRight -= sign * in.right;
    rect->yTop -= sign * in.top;
    return true;
}

uint32_t QueryFrameFlags(HWND frame) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    return record ? record->flags.load() : 0;
}

}  // namespace platform
