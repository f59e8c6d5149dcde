// Frame windows: the "frame" class, its controls (system menu, title bar, minimise, maximise and
// close buttons, menu bar, scroll bars, sizing border), standard-frame creation, formatting,
// moving and sizing by mouse, minimising and maximising, and activation.
//
// A frame's children with the FID_* ids are its controls; the client is WindowFromID(frame,
// FID_CLIENT). Controls taken out of the frame (given another parent) are left out of its layout
// once the frame gets WM_UPDATEFRAME, and laid out again when they come back. Other children the
// program places inside a frame stay where the program put them.
//
// What the controls do reaches the frame, which passes it on: WM_COMMAND, WM_HELP, WM_HSCROLL,
// WM_VSCROLL, WM_CONTROL, WM_INITMENU, WM_MENUSELECT, WM_MENUEND, WM_MEASUREITEM, WM_DRAWITEM,
// WM_ACTIVATE and WM_MINMAXFRAME go on to the client (a frame without a client, such as a dialog,
// gets them itself). The frame's own closing (system-menu Close, the close button) posts WM_CLOSE
// to the client, or to the frame when it has none.
#pragma once

#include <cstdint>

#include "platform/sys/sys.h"
#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform {

struct SWP;

constexpr const char* kFrameClass = "frame";
constexpr const char* kTitleBarClass = "titlebar";
constexpr const char* kMinMaxClass = "minmax";

// ---- Frame-creation flags ----------------------------------------------------------------------

constexpr uint32_t FCF_TITLEBAR = 0x00000001;
constexpr uint32_t FCF_SYSMENU = 0x00000002;  // also gives the close button
constexpr uint32_t FCF_MENU = 0x00000004;     // the menu bar: menu resource resourceId
constexpr uint32_t FCF_SIZEBORDER = 0x00000008;
constexpr uint32_t FCF_MINBUTTON = 0x00000010;
constexpr uint32_t FCF_MAXBUTTON = 0x00000020;
constexpr uint32_t FCF_MINMAX = FCF_MINBUTTON | FCF_MAXBUTTON;
constexpr uint32_t FCF_VERTSCROLL = 0x00000040;
constexpr uint32_t FCF_HORZSCROLL = 0x00000080;
constexpr uint32_t FCF_DLGBORDER = 0x00000100;
constexpr uint32_t FCF_BORDER = 0x00000200;         // a one-pel border
constexpr uint32_t FCF_SHELLPOSITION = 0x00000400;  // three quarters of the parent, centred
constexpr uint32_t FCF_TASKLIST = 0x00000800;       // accepted; there is no task list
constexpr uint32_t FCF_NOBYTEALIGN = 0x00001000;    // accepted; frames are never aligned
constexpr uint32_t FCF_ICON = 0x00004000;           // accepted; a minimised frame shows its client
constexpr uint32_t FCF_ACCELTABLE = 0x00008000;     // accelerator table resourceId
constexpr uint32_t FCF_STANDARD = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX |
                                  FCF_ICON | FCF_ACCELTABLE | FCF_SHELLPOSITION | FCF_TASKLIST;

// Window styles of minimised and maximised frames (QueryWindowStyle shows them).
constexpr uint32_t WS_MINIMIZED = 0x01000000;
constexpr uint32_t WS_MAXIMIZED = 0x00800000;

// SWP flags of WM_MINMAXFRAME's record (beside SWP_SIZE ... SWP_ACTIVATE).
constexpr uint32_t SWP_MINIMIZE = 0x0400;
constexpr uint32_t SWP_MAXIMIZE = 0x0800;
constexpr uint32_t SWP_RESTORE = 0x1000;

// ---- Frame-control ids ---------------------------------------------------------------------------

constexpr uint16_t FID_SYSMENU = 0x8002;
constexpr uint16_t FID_TITLEBAR = 0x8003;
constexpr uint16_t FID_MINMAX = 0x8004;
constexpr uint16_t FID_MENU = 0x8005;
constexpr uint16_t FID_VERTSCROLL = 0x8006;
constexpr uint16_t FID_HORZSCROLL = 0x8007;
constexpr uint16_t FID_CLIENT = 0x8008;

// ---- System commands (WM_SYSCOMMAND mp1 low word; the system menu's item ids) -------------------

constexpr uint16_t SC_SIZE = 0x8000;
constexpr uint16_t SC_MOVE = 0x8001;
constexpr uint16_t SC_MINIMIZE = 0x8002;
constexpr uint16_t SC_MAXIMIZE = 0x8003;
constexpr uint16_t SC_CLOSE = 0x8004;
constexpr uint16_t SC_RESTORE = 0x8008;
constexpr uint16_t SC_SYSMENU = 0x800A;  // the system menu's one item, holding the pull-down

// ---- Messages ------------------------------------------------------------------------------------

// The frame lays out its controls: mp1 an SWP array with room for kFrameControlCount entries, mp2
// a RECTL that receives the client's rectangle (may be null). Entries come in this order, each
// only when the control is in the frame: FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_VERTSCROLL,
// FID_HORZSCROLL, FID_MENU, FID_CLIENT. Answers the number of entries. A subclass may change the
// entries after the frame's procedure filled them; the frame then applies them.
constexpr uint32_t WM_FORMATFRAME = 0x0040;
// Controls were taken away or given back: the frame formats itself again.
constexpr uint32_t WM_UPDATEFRAME = 0x0041;
// mp1 TF_* flags of the tracking asked for, mp2 a TRACKINFO to fill. Answers 1.
constexpr uint32_t WM_QUERYTRACKINFO = 0x0042;
// Moves (TF_MOVE) or sizes (edges) the frame with the pointer until button 1 goes up, then
// answers 1; meanwhile the arrow keys move it in steps, Enter ends and Escape puts it back.
// mp1 TF_* flags; mp2 a POINTL, where on the desktop the press that starts it was, or 0 to start
// from the pointer's present position. Nothing moves until the pointer has gone beyond the drag
// distance (SV_CXDRAG, SV_CYDRAG) of the start. The track info is asked for first.
constexpr uint32_t WM_TRACKFRAME = 0x0043;
// Sent to the frame (and passed on to the client) before it is minimised, maximised or
// restored: mp1 the SWP about to be applied (fl holds SWP_MINIMIZE, SWP_MAXIMIZE or
// SWP_RESTORE), which the procedures may change.
constexpr uint32_t WM_MINMAXFRAME = 0x0044;
// Title bar: mp1 1 highlighted, 0 not. Answers 1.
constexpr uint32_t TBM_SETHILITE = 0x0048;
// Title bar: answers 1 when highlighted.
constexpr uint32_t TBM_QUERYHILITE = 0x0049;

// The most entries WM_FORMATFRAME fills.
constexpr int32_t kFrameControlCount = 7;

// Heights of the title bar and menu bar rows.
constexpr int32_t kTitleBarHeight = 20;
constexpr int32_t kMenuBarHeight = 20;

// ---- Tracking --------------------------------------------------------------------------------------

constexpr uint32_t TF_LEFT = 0x0001;
constexpr uint32_t TF_TOP = 0x0002;
constexpr uint32_t TF_RIGHT = 0x0004;
constexpr uint32_t TF_BOTTOM = 0x0008;
constexpr uint32_t TF_MOVE = 0x000F;  // all four edges: the whole frame moves
constexpr uint32_t TF_GRID = 0x0020;  // sizes move in steps of cxGrid, cyGrid
constexpr uint32_t TF_ALLINBOUNDARY = 0x0080;

struct TRACKINFO {
    int32_t cxBorder, cyBorder;  // the sizing border
    int32_t cxGrid, cyGrid;      // the grid with TF_GRID
    RECTL rclTrack;              // the frame's rectangle in its parent
    RECTL rclBoundary;           // where it may go (with TF_ALLINBOUNDARY)
    POINTL ptlMinTrackSize;
    POINTL ptlMaxTrackSize;
    uint32_t fs;  // TF_* flags
};

// ---- Calls ---------------------------------------------------------------------------------------

// Creates a frame (class "frame") with the controls of frameFlags and, when clientClass is given
// (not null or empty), a client of that class (id FID_CLIENT, style clientStyle). frameStyle
// holds WS_* bits (WS_VISIBLE, WS_CLIPCHILDREN ...); the frame is created hidden and shown at the
// end when WS_VISIBLE is asked for. The menu, icon and accelerator table are resource resourceId
// of module (0: the program); when one is missing the frame goes on without it. Returns the
// frame (and the client in *client, may be null), or 0.
HWND CreateStdWindow(HWND parent, uint32_t frameStyle, uint32_t frameFlags, const char* clientClass,
                     const char* title, uint32_t clientStyle, HMODULE module, uint32_t resourceId,
                     HWND* client, uint16_t id = 0);
// Gives any window (a dialog, say) the frame controls of frameFlags; its procedure should hand
// what it does not handle to DefaultFrameProc. Returns false when the window is gone.
bool CreateFrameControls(HWND frame, uint32_t frameFlags, HMODULE module, uint32_t resourceId);
// The frame class's processing.
MRESULT DefaultFrameProc(HWND frame, uint32_t msg, MPARAM mp1, MPARAM mp2);
// Lays the frame out now (WM_FORMATFRAME, then applies the entries).
bool FormatFrame(HWND frame);
// Converts a rectangle in place: with client true from the frame's rectangle to its client's,
// otherwise from a client rectangle to the frame's that holds it. Uses the frame's flags and the
// controls now in it.
bool CalcFrameRect(HWND frame, RECTL* rect, bool client);
// The frame flags a frame was made with (0 for a window that is not a frame).
uint32_t QueryFrameFlags(HWND frame);

// Registers the frame, title-bar and min/max classes (done by the layer at start).
bool RegisterFrameClasses();

}  // namespace platform
