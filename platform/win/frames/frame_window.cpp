// The "frame" class: its default processing, standard-frame creation and frame controls.
#include <mutex>

#include "platform/win/frames/frame_internal.h"
#include "platform/win/menus/accelerators_internal.h"
#include "platform/win/menus/input_translation.h"

namespace platform::frames {
namespace {

// Default processing for frame windows, and the functions that build a standard frame.
// DefaultFrameProc offers each message to FramePointer first; the rest it handles through helpers,
// hands on to the FID_CLIENT child, or leaves to DefaultWindowProc. CreateStdWindow makes the
// frame hidden, has CreateFrameControls add its record and controls, then creates the client, and
// only after that places, formats and shows the frame. Tracking and WM_DESTROY look up the record
// that was added there.
HWND ClientOf(HWND frame) {
    return WindowFromID(frame, FID_CLIENT);
}

// What the frame passes on: to its client, or (without one) nothing more.
MRESULT PassToClient(HWND frame, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    HWND client = ClientOf(frame);
    return client ? SendMessage(client, msg, mp1, mp2) : 0;
}

// The frame control a scrolling key is for: Page Up, Page Down and the up and down arrows scroll
// vertically, the left and right arrows horizontally; 0 for any other key.
uint16_t ScrollBarForKey(MPARAM mp1, MPARAM mp2) {
    // Without KC_VIRTUALKEY the upper half of mp2 holds no virtual key to compare.
    if ((LowWord(mp1) & KC_VIRTUALKEY) == 0) return 0;
    switch (HighWord(mp2)) {
        case VK_PAGEUP:
        case VK_PAGEDOWN:
        case VK_UP:
        case VK_DOWN:
            return FID_VERTSCROLL;
        case VK_LEFT:
        case VK_RIGHT:
            return FID_HORZSCROLL;
        default:
            return 0;
    }
}

// A key the client left alone: a scrolling key goes to the frame's scroll bar, which scrolls the
// client; any other key goes on as usual.
MRESULT FrameKey(HWND frame, MPARAM mp1, MPARAM mp2) {
    const uint16_t id = ScrollBarForKey(mp1, mp2);
    const HWND bar = id != 0 ? WindowFromID(frame, id) : NULLHANDLE;
    if (bar != NULLHANDLE) return SendMessage(bar, WM_CHAR, mp1, mp2);
    return DefaultWindowProc(frame, WM_CHAR, mp1, mp2);
}

// Posted, so the system command returns before any closing starts.
void Close(HWND frame) {
    HWND client = ClientOf(frame);
    PostMessage(client ? client : frame, WM_CLOSE, 0, 0);
}

MRESULT SystemCommand(HWND frame, uint16_t command) {
    switch (command) {
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_RESTORE:
            MinMaxFrame(frame, command);
            return 0;
        case SC_CLOSE:
            Close(frame);
            return 0;
        case SC_MOVE:
            // The zero mp2 reaches TrackFrame as a null pressedAt: tracking starts from the
            // current pointer position and needs no button held.
            return SendMessage(frame, WM_TRACKFRAME, TF_MOVE, 0);
        case SC_SIZE:
            // The lower-right corner moves and the upper-left one stays. Right arrow adds 8 to
            // xRight and Down takes 8 from yBottom, so both enlarge the frame within its track
            // limits.
            return SendMessage(frame, WM_TRACKFRAME, TF_RIGHT | TF_BOTTOM, 0);
        default:
            return 0;
    }
}

// The frame lets go of its accelerator table before the table is destroyed, so no lookup through
// the frame can reach a dead table. A TrackFrame loop still running holds its own reference to the
// record, which therefore outlives ForgetFrame.
void Destroyed(HWND frame) {
    std::shared_ptr<FrameRecord> record = FindFrame(frame);
    menus::ForgetAccelTable(frame);
    if (record && record->ownTable) DestroyAccelTable(record->ownTable);
    ForgetFrame(frame);
}

// Made with zero size; the later FormatFrame lays the controls out. The frame is passed as owner
// too, because the title bar and the buttons find it through QW_OWNER.
HWND CreateControl(HWND frame, const char* cls, uint32_t style, uint16_t id) {
    return CreateWindow(frame, cls, "", style | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, id, nullptr);
}

// Where a frame with FCF_SHELLPOSITION goes: three quarters of its parent, centred.
void PlaceByShell(HWND frame, HWND parent) {
    RECTL p{};
    QueryWindowRect(parent, &p);
    // The parent's lower-left corner counts as (0, 0), so xRight and yTop are its width and
    // height. A parent of 800 by 600 gives a frame of 600 by 450 at (100, 75).
    const int32_t cx = p.xRight * 3 / 4, cy = p.yTop * 3 / 4;
    SetWindowPos(frame, HWND_TOP, (p.xRight - cx) / 2, (p.yTop - cy) / 2, cx, cy, SWP_SIZE | SWP_MOVE);
}

}  // namespace
}  // namespace platform::frames

namespace platform {

using namespace frames;

bool RegisterFrameClasses() {
    static std::once_flag once;
    // Both creation functions come through here, possibly on several threads; the classes are
    // registered once, while the translator below is installed on each call.
    std::call_once(once, [] {
        RegisterClass(kFrameClass, DefaultFrameProc, CS_CLIPCHILDREN, 8);
        RegisterTitleBarClass();
        RegisterMinMaxClass();
    });
    menus::InstallInputTranslator();
    return true;
}

MRESULT DefaultFrameProc(HWND frame, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    MRESULT pointer = 0;
    // FramePointer may set the result to 1 and still return false, so the value counts only when
    // it returns true.
    if (FramePointer(frame, msg, mp1, &pointer)) return pointer;
    switch (msg) {
        case WM_PAINT:
            PaintFrame(frame);
            return 0;
        case WM_SIZE:
            FormatFrame(frame);
            return 0;
        case WM_FORMATFRAME:
            return FillFrameLayout(frame, reinterpret_cast<SWP*>(mp1), reinterpret_cast<RECTL*>(mp2));
        case WM_UPDATEFRAME:
            FormatFrame(frame);
            InvalidateRect(frame, nullptr, false);
            return 1;
        // TrackFrame sends this message instead of calling FillTrackInfo, so a procedure placed in
        // front of this one can change the limits or the grid.
        case WM_QUERYTRACKINFO:
            return FillTrackInfo(frame, static_cast<uint32_t>(mp1), reinterpret_cast<TRACKINFO*>(mp2));
        case WM_TRACKFRAME:
            // mp2 may point to a local variable of the sender, so a message with a point must be
            // sent, not posted.
            return TrackFrame(frame, static_cast<uint32_t>(mp1), reinterpret_cast<const POINTL*>(mp2));
        case WM_SYSCOMMAND:
            return SystemCommand(frame, LowWord(mp1));
        case WM_ACTIVATE:
            FrameActivated(frame, mp1 != 0);
            return PassToClient(frame, msg, mp1, mp2);
        case kActivateAfterClick:
            ActivateAfterClick(frame);
            return 0;
        case WM_SETFOCUS:
            // A nonzero mp2 means the focus is arriving; losing it needs nothing here.
            if (mp2 != 0) FrameGotFocus(frame);
            return 0;
        case WM_TEXTCHANGED:
            InvalidateRect(WindowFromID(frame, FID_TITLEBAR), nullptr, false);
            return 0;
        case WM_INITMENU:
            if (LowWord(mp1) == SC_SYSMENU) UpdateSystemMenu(frame, static_cast<HWND>(mp2));
            return PassToClient(frame, msg, mp1, mp2);
        case WM_CLOSE:
            // Without a client, PassToClient would return 0 and the close would be lost, so the
            // default processing gets it.
            if (ClientOf(frame)) return PassToClient(frame, msg, mp1, mp2);
            return DefaultWindowProc(frame, msg, mp1, mp2);
        case WM_COMMAND:
        case WM_HELP:
        case WM_CONTROL:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_MENUSELECT:
        case WM_MENUEND:
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
        case WM_MINMAXFRAME:
        case WM_SCREENSIZE:
            return PassToClient(frame, msg, mp1, mp2);
        case WM_CHAR:
            return FrameKey(frame, mp1, mp2);
        case WM_DESTROY:
            Destroyed(frame);
            return 0;
        default:
            return DefaultWindowProc(frame, msg, mp1, mp2);
    }
}

bool CreateFrameControls(HWND frame, uint32_t flags, HMODULE module, uint32_t resourceId) {
    if (!IsWindow(frame)) return false;
    RegisterFrameClasses();
    // The record comes before the controls; the accelerator table loaded below is stored in it.
    std::shared_ptr<FrameRecord> record = AddFrame(frame, flags);
    if (flags & FCF_SYSMENU) CreateSystemMenu(frame, flags);
    if (flags & FCF_TITLEBAR) CreateControl(frame, kTitleBarClass, 0, FID_TITLEBAR);
    // The close button depends on FCF_SYSMENU, so a system menu alone is enough to need this
    // control.
    if (flags & (FCF_MINMAX | FCF_SYSMENU)) CreateControl(frame, kMinMaxClass, 0, FID_MINMAX);
    if (flags & FCF_MENU) LoadMenu(frame, frame, module, resourceId, FID_MENU, MS_ACTIONBAR | WS_VISIBLE);
    if (flags & FCF_VERTSCROLL) CreateControl(frame, kScrollBarClass, SBS_VERT, FID_VERTSCROLL);
    if (flags & FCF_HORZSCROLL) CreateControl(frame, kScrollBarClass, SBS_HORZ, FID_HORZSCROLL);
    // The table has the same resource id as the menu. The record keeps the handle so that
    // Destroyed can free the table.
    if (flags & FCF_ACCELTABLE) {
        record->ownTable = LoadAccelerators(module, resourceId);
        SetAccelTable(frame, record->ownTable);
    }
    return true;
}

// Returns NULLHANDLE, with *client cleared, when the frame or the client can't be created. A null
// or empty clientClass is no failure: it gives a frame without a client.
HWND CreateStdWindow(HWND parent, uint32_t frameStyle, uint32_t frameFlags, const char* clientClass,
                     const char* title, uint32_t clientStyle, HMODULE module, uint32_t resourceId,
                     HWND* client, uint16_t id) {
    if (client) *client = NULLHANDLE;
    RegisterFrameClasses();
    // WS_VISIBLE is held back so that the frame doesn't appear half built; ShowWindow below makes
    // up for it.
    HWND frame = CreateWindow(parent, kFrameClass, title, frameStyle & ~WS_VISIBLE, 0, 0, 0, 0, NULLHANDLE,
                              HWND_TOP, id, nullptr);
    if (frame == NULLHANDLE) return NULLHANDLE;
    CreateFrameControls(frame, frameFlags, module, resourceId);
    if (clientClass != nullptr && *clientClass != '\0') {
        HWND made = CreateWindow(frame, clientClass, "", clientStyle | WS_VISIBLE, 0, 0, 0, 0, frame,
                                 HWND_BOTTOM, FID_CLIENT, nullptr);
        if (made == NULLHANDLE) {
            DestroyWindow(frame);
            return NULLHANDLE;
        }
        if (client) *client = made;
    }
    if (frameFlags & FCF_SHELLPOSITION) PlaceByShell(frame, parent);
    // The controls and the client still have zero size unless placing the frame has already laid
    // them out.
    FormatFrame(frame);
    if (frameStyle & WS_VISIBLE) ShowWindow(frame, true);
    return frame;
}

}  // namespace platform
