// Minimising, maximising and restoring frames, and the system menu that offers it.
#include "platform/win/frames/frame_internal.h"

namespace platform::frames {
namespace {

// Moves a frame between its normal, minimised and maximised states and builds the system menu that
// offers these commands. The state itself lives in the window style bits; the frame's record holds
// the normal place to return to. MinMaxFrame computes a target position, lets the window
// procedures change it through WM_MINMAXFRAME, and then sets the bits, moves the frame and lays it
// out, in that order. UpdateSystemMenu reads the same bits to enable or disable the items that
// CreateSystemMenu inserted.
constexpr int32_t kMinimizedGap = 4;

int32_t MinimizedSize() {
    // The 4 is the minimised border of 2 pels on both sides, so the client keeps the full icon
    // size: an icon of 32 gives a frame of 36. It has to change along with kMinimizedBorder in
    // frame_layout.cpp.
    return QuerySystemValue(SV_CXICON) + 4;
}

// Minimised frames line up along the bottom of their parent, left to right.
int32_t MinimizedSiblings(HWND frame) {
    int32_t count = 0;
    HENUM e = BeginEnumWindows(QueryWindow(frame, QW_PARENT));
    for (HWND w = GetNextWindow(e); w != NULLHANDLE; w = GetNextWindow(e)) {
        if (w != frame && (QueryWindowStyle(w) & WS_MINIMIZED)) ++count;
    }
    EndEnumWindows(e);
    return count;
}

SWP TargetPosition(HWND frame, uint16_t command, const FrameRecord& record) {
    SWP swp{SWP_SIZE | SWP_MOVE | SWP_SHOW, 0, 0, 0, 0, HWND_TOP, frame, 0, 0};
    if (command == SC_MAXIMIZE) {
        RECTL parent{};
        QueryWindowRect(QueryWindow(frame, QW_PARENT), &parent);
        swp.fl |= SWP_MAXIMIZE;
        swp.cx = parent.xRight;
        swp.cy = parent.yTop;
    } else if (command == SC_MINIMIZE) {
        swp.fl |= SWP_MINIMIZE;
        swp.cx = swp.cy = MinimizedSize();
        // With a size of 36 and two siblings already minimised, x is 4 + 2 * 40 = 84.
        swp.x = kMinimizedGap + MinimizedSiblings(frame) * (swp.cx + kMinimizedGap);
        swp.y = kMinimizedGap;
    } else {
        swp.fl |= SWP_RESTORE;
        swp.x = record.restore.x;
        swp.y = record.restore.y;
        swp.cx = record.restore.cx;
        swp.cy = record.restore.cy;
    }
    return swp;
}

uint32_t StateBits(uint16_t command) {
    return command == SC_MINIMIZE ? WS_MINIMIZED : command == SC_MAXIMIZE ? WS_MAXIMIZED : 0;
}

MENUITEM SystemItem(uint16_t id) {
    return MENUITEM{MIT_END, static_cast<uint16_t>(MIS_TEXT | MIS_SYSCOMMAND), 0, id, NULLHANDLE, 0};
}

void AddItem(HWND pullDown, uint16_t id, const char* text) {
    MENUITEM item = SystemItem(id);
    SendMessage(pullDown, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item), reinterpret_cast<MPARAM>(text));
}

}  // namespace

void MinMaxFrame(HWND frame, uint16_t command) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    const uint32_t state = QueryWindowStyle(frame) & (WS_MINIMIZED | WS_MAXIMIZED);
    if (record == nullptr || state == StateBits(command)) return;
    if (command == SC_RESTORE && !record->hasRestore) return;
    // The place is saved on leaving the normal state and not between the other two, so a frame
    // that is maximised and then minimised still restores to its normal place.
    if (state == 0) {
        QueryWindowPos(frame, &record->restore);
        record->hasRestore = true;
    }
    SWP swp = TargetPosition(frame, command, *record);
    SendMessage(frame, WM_MINMAXFRAME, reinterpret_cast<MPARAM>(&swp), 0);
    // The bits must be set before FormatFrame, which reads WS_MINIMIZED to choose the border and
    // to hide or show the controls.
    SetWindowBits(frame, WS_MINIMIZED | WS_MAXIMIZED, StateBits(command));
    // The mask takes out SWP_MINIMIZE, SWP_MAXIMIZE and SWP_RESTORE, which are meant for
    // WM_MINMAXFRAME's receivers. The frame moved is the one passed in, even if a procedure
    // changed swp.hwnd.
    SetWindowPos(frame, swp.hwndInsertBehind, swp.x, swp.y, swp.cx, swp.cy,
                 swp.fl & (SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | SWP_ACTIVATE));
    FormatFrame(frame);
    InvalidateRect(frame, nullptr, true);
}

void UpdateSystemMenu(HWND frame, HWND pullDown) {
    const uint32_t state = QueryWindowStyle(frame) & (WS_MINIMIZED | WS_MAXIMIZED);
    const struct {
        uint16_t id;
        bool enabled;
    } items[] = {
        {SC_RESTORE, state != 0},
        {SC_MOVE, (state & WS_MAXIMIZED) == 0},
        {SC_SIZE, state == 0},
        {SC_MINIMIZE, (state & WS_MINIMIZED) == 0},
        {SC_MAXIMIZE, (state & WS_MAXIMIZED) == 0},
    };
    for (const auto& item : items) {
        SendMessage(pullDown, MM_SETITEMATTR, MakeParam(item.id, 0),
                    MakeParam(MIA_DISABLED, item.enabled ? 0 : MIA_DISABLED));
    }
}

HWND CreateSystemMenu(HWND frame, uint32_t flags) {
    HWND button = CreateEmptyMenu(frame, frame, FID_SYSMENU, MS_ACTIONBAR | WS_VISIBLE);
    HWND pullDown = CreateEmptyMenu(HWND_OBJECT, button, SC_SYSMENU, 0);
    if (button == NULLHANDLE || pullDown == NULLHANDLE) return NULLHANDLE;
    if (flags & (FCF_MINBUTTON | FCF_MAXBUTTON)) AddItem(pullDown, SC_RESTORE, "~Restore");
    AddItem(pullDown, SC_MOVE, "~Move");
    if (flags & FCF_SIZEBORDER) AddItem(pullDown, SC_SIZE, "~Size");
    if (flags & FCF_MINBUTTON) AddItem(pullDown, SC_MINIMIZE, "Mi~nimize");
    if (flags & FCF_MAXBUTTON) AddItem(pullDown, SC_MAXIMIZE, "Ma~ximize");
    MENUITEM separator{MIT_END, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0};
    SendMessage(pullDown, MM_INSERTITEM, reinterpret_cast<MPARAM>(&separator), 0);
    AddItem(pullDown, SC_CLOSE, "~Close");
    // This item ties the pull-down to the button in the frame; it goes in once the pull-down has
    // its items.
    MENUITEM holder{MIT_END, static_cast<uint16_t>(MIS_SUBMENU | MIS_SYSCOMMAND), 0, SC_SYSMENU, pullDown, 0};
    SendMessage(button, MM_INSERTITEM, reinterpret_cast<MPARAM>(&holder), reinterpret_cast<MPARAM>(""));
    return button;
}

}  // namespace platform::frames
