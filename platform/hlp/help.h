// The help manager: a help instance shows panels of a help library in its viewer window, finds
// the panel for F1 through the program's help table, and tells the window it is associated with
// about errors and questions it cannot answer itself.
//
// The instance is a window: requests reach it as HM_* messages sent to it. It is created on a
// thread with a message queue; its viewer belongs to that thread too.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform {

// ---- Initialisation record ----------------------------------------------------------------------

// Texts in the record are 32-bit handles from MakeHelpText, so that the record keeps its 44 bytes
// whatever the width of a pointer.
using HELPTEXT = uint32_t;
// A handle for text, kept for the life of the process; the same text gives the same handle.
// 0 stands for no text.
HELPTEXT MakeHelpText(const char* text);

struct HELPINIT {
    uint32_t cb;                    // sizeof(HELPINIT)
    uint32_t ulReturnCode;          // written by CreateHelpInstance: 0 or an HMERR_* code
    HELPTEXT tutorialName;          // 0: no tutorial
    uint32_t helpTableId;           // the help table's resource id in helpTableModule
    uint32_t helpTableModule;       // module of the help table, 0 for the program
    uint32_t accelActionBarModule;  // module of the viewer's accelerators and action bar, 0 none
    uint32_t accelTableId;          // 0: the viewer's own keys
    uint32_t actionBarId;           // 0: the viewer's own buttons
    HELPTEXT helpWindowTitle;       // the viewer's title
    uint32_t showPanelId;           // non-zero: panel titles show their ids
    HELPTEXT helpLibraryName;       // a file name looked up in the program folder, or a path
};
static_assert(sizeof(HELPINIT) == 44, "the help initialisation record is 44 bytes");

// Return codes and HM_ERROR codes.
constexpr uint32_t HMERR_NO_FRAME_WND_IN_CHAIN = 0x1001;  // no window to associate, or none associated
constexpr uint32_t HMERR_INVALID_HELP_INSTANCE = 0x1002;
constexpr uint32_t HMERR_BAD_RECORD = 0x1003;       // cb is not 44
constexpr uint32_t HMERR_LOAD_LIBRARY = 0x1004;     // the help library is missing or unreadable
constexpr uint32_t HMERR_DAMAGED_LIBRARY = 0x1005;  // the help library is not sound
constexpr uint32_t HMERR_LOAD_HELP_TABLE = 0x1006;  // the help table cannot be loaded
constexpr uint32_t HMERR_NO_PANEL = 0x1007;         // no panel with the id asked for
constexpr uint32_t HMERR_NO_HELP_ENTRY = 0x1008;    // the window has no entry in the help table
constexpr uint32_t HMERR_NO_QUEUE = 0x1009;         // the calling thread has no message queue

// ---- Instances ----------------------------------------------------------------------------------

// Creates a help instance on the calling thread. Reads the library and the help table at once;
// on any failure returns 0 with the reason in init->ulReturnCode.
HWND CreateHelpInstance(HELPINIT* init);
// Associates the instance with a window (normally the program's main frame): F1 in that window,
// its dialogs and the windows it owns reaches this instance, and the instance's notices go to
// it. The window's WM_HELP (from a help accelerator or a help button) and the F1 keys it is left
// with are answered by the instance, through the help table by the window's id. A help of 0
// removes the window's association. False for a handle that is gone.
bool AssociateHelpInstance(HWND help, HWND window);
// Destroys the instance and its viewer and removes its associations.
bool DestroyHelpInstance(HWND help);
// The instance associated with window, its owners or its parents; else the newest instance; 0
// when there is none.
HWND QueryHelpInstance(HWND window);

// F1 in window (a dialog, a frame, or any window inside one): asks the instance of that window
// for the help of item through the help table, by the id of the nearest window that has an
// entry. Returns true when a panel was shown. Also installed as the dialog manager's help hook
// while an instance exists.
bool ShowContextHelp(HWND window, uint16_t item);

// ---- Requests to the instance (sent to it; answer 0 on success, else an HMERR_* code) ----------

// mp1 a panel id; 0 shows the "Using help" panel.
constexpr uint32_t HM_DISPLAY_HELP = 0x0300;
// The extended-help panel of the associated window (its help-table entry).
constexpr uint32_t HM_EXT_HELP = 0x0301;
// The contents panel.
constexpr uint32_t HM_HELP_CONTENTS = 0x0302;
// Asks the associated window for its keys-help panel (HM_QUERY_KEYS_HELP) and shows it.
constexpr uint32_t HM_KEYS_HELP = 0x0303;
// Context help: mp1 the window or dialog id of the help-table entry, mp2 the item id. The item's
// panel from the entry's subtable; an item the subtable lacks is offered to the associated window
// (HM_HELPSUBITEM_NOT_FOUND), and when it does not take it, the extended-help panel is shown.
constexpr uint32_t HM_CONTEXT_HELP = 0x0304;

// ---- Notices from the instance to the associated window ----------------------------------------

// mp1 an HMERR_* code: help could not be shown.
constexpr uint32_t HM_ERROR = 0x0310;
// mp1 the window or dialog id, mp2 the item id with no panel in the subtable. An answer of
// non-zero means the window handled it; 0 lets the instance show the extended-help panel.
constexpr uint32_t HM_HELPSUBITEM_NOT_FOUND = 0x0311;
// Answer the keys-help panel id (0: none).
constexpr uint32_t HM_QUERY_KEYS_HELP = 0x0312;

// ---- The viewer, for tests ------------------------------------------------------------------------

// The instance's viewer window, 0 before it was first shown.
HWND QueryHelpViewer(HWND help);
// The panel the viewer shows, 0 when none.
uint32_t QueryHelpViewerPanel(HWND help);

}  // namespace platform
