// The dialog manager: dialogs loaded from templates, modal and modeless, the default dialog
// procedure, dialog items, dialog units, and message boxes.
//
// A dialog is a window whose procedure is the one the program gives; its controls are its
// children, created from the template's lines with the dialog as their owner. Keys the focus
// control does not handle reach the dialog (default window processing hands WM_CHAR to the
// owner), where the default dialog procedure moves the focus, presses buttons and cancels.
#pragma once

#include <cstdint>

#include "platform/sys/sys.h"
#include "platform/types.h"
#include "platform/win/messages.h"
#include "platform/win/win.h"

namespace platform {

// ---- Messages of the dialog manager -------------------------------------------------------------

// Asks a control what kind it is; the control answers a combination of the DLGC_* bits.
// Windows that do not answer count as plain windows (0).
constexpr uint32_t WM_QUERYDLGCODE = 0x0080;
// Sent to a control chosen by its mnemonic, or to the push button Enter chose: the control acts
// as when clicked (a push button sends its command or help message, a check box toggles, a
// radio button is checked, each with its notification) and answers 1.
constexpr uint32_t WM_PRESSCONTROL = 0x0081;

constexpr uint32_t DLGC_ENTRYFIELD = 0x0001;   // takes typed characters
constexpr uint32_t DLGC_BUTTON = 0x0002;       // any button
constexpr uint32_t DLGC_RADIOBUTTON = 0x0004;  // with DLGC_BUTTON
constexpr uint32_t DLGC_STATIC = 0x0008;       // its mnemonic moves the focus to the next control
constexpr uint32_t DLGC_DEFAULT = 0x0010;      // the default push button, pressed by Enter
constexpr uint32_t DLGC_PUSHBUTTON = 0x0020;   // with DLGC_BUTTON; its commands dismiss by default
constexpr uint32_t DLGC_CHECKBOX = 0x0040;     // with DLGC_BUTTON
constexpr uint32_t DLGC_SCROLLBAR = 0x0080;

// Window styles the dialog manager reads (the low 16 bits stay the classes').
constexpr uint32_t WS_GROUP = 0x00010000;    // the first control of a group
constexpr uint32_t WS_TABSTOP = 0x00020000;  // Tab stops at it

// Dismiss results the dialog manager itself gives.
constexpr uint32_t DID_OK = 1;
constexpr uint32_t DID_CANCEL = 2;
constexpr uint32_t DID_ERROR = 0xFFFF;  // the dialog could not be loaded

// ---- Dialog units ---------------------------------------------------------------------------------

// Horizontal: a quarter of the system font's average character width; vertical: an eighth of its
// height. Rounded to the nearest pel.
int32_t DialogUnitsToPelsX(int32_t units);
int32_t DialogUnitsToPelsY(int32_t units);

// ---- Style words ----------------------------------------------------------------------------------

// Gives a template style word (such as "BS_PUSHBUTTON") its value, for the class that owns it.
// The control classes register their words when they register their class; the dialog manager
// knows the WS_* and DT_* words itself. Words nobody registered are ignored.
bool RegisterDialogStyleWord(const char* word, uint32_t value);
// The value of a word; false when it is unknown.
bool LookUpDialogStyleWord(const char* word, uint32_t* value);

// ---- Loading and running ----------------------------------------------------------------------------

// A control created from a template gets its template line (const ControlTemplate* from
// platform/res/resources.h) as creation data: WM_CREATE's mp1. Its control data (min, max,
// positions, chars ...) are read from there.
//
// Loads dialog id from module (0: the program) as a child of parent (0: the desktop), owned by
// owner, with the procedure as its window procedure (which gets no WM_CREATE). The dialog starts
// hidden, its controls shown unless WS_HIDDEN; a control whose class nobody registered is left
// out.
// WM_INITDLG (mp1 the first tab stop, mp2 createParam) goes to the procedure, and unless it
// answers 1 the first tab stop gets the focus when the dialog shows. Returns 0 when the template
// cannot be loaded. A modeless dialog stays until its opener destroys it.
HWND LoadDialog(HWND parent, HWND owner, WindowProc procedure, HMODULE module, uint32_t id,
                void* createParam);
// Runs a loaded dialog modally on the calling thread (the dialog's own): shows it, disables the
// owner (and so everything inside it) unless another run holds it already, and handles the
// thread's messages for all its windows until the dialog is dismissed. Returns the dismiss result; the dialog
// is left for the caller. DID_ERROR for a window that is no dialog, or one of another thread. A quit message
// ends the run as DID_CANCEL and stays queued for the thread's own loop.
uint32_t ProcessDialog(HWND dialog);
// LoadDialog, ProcessDialog, then destroys the dialog. DID_ERROR when it cannot be loaded.
uint32_t RunDialog(HWND parent, HWND owner, WindowProc procedure, HMODULE module, uint32_t id,
                   void* createParam);
// Hides the dialog at once and ends its modal run with result; the dialog and its controls stay
// until the run returns (and a modeless one until it is destroyed). From any thread.
bool DismissDialog(HWND dialog, uint32_t result);
// Default processing for dialog procedures: Enter, Escape, Tab, arrows, mnemonics, F1, push
// button commands, WM_CLOSE (posts WM_COMMAND 2, WM_CLOSE's mp1 high word kept), WM_COMMAND 2
// (dismisses with 2), WM_HELP (the help hook); the program's private messages answer 0.
MRESULT DefaultDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2);

// The help service's answer to WM_HELP that a dialog leaves to default processing: dialog is the
// dialog, item the id WM_HELP carried (the help button's or the focus control's). Returns the
// answer WM_HELP gives.
using DialogHelpHook = MRESULT (*)(HWND dialog, uint16_t item);
// Installs the hook (null removes it).
void SetDialogHelpHook(DialogHelpHook hook);

// ---- Dialog items ---------------------------------------------------------------------------------------
// An item is a child of the dialog by id; a missing item gives 0 and every call on it fails
// harmlessly. The dialog's word 0 (SetWindowPtr, QueryWindowPtr) is left to the program, whose
// dialog kit (platform/win/dialog_kit.h) keeps the dialog's data there.

HWND QueryDialogItem(HWND dialog, uint16_t id);
bool SetDialogItemText(HWND dialog, uint16_t id, const char* text);
// Copies at most bytes - 1 characters and a terminating 0; returns the characters copied.
int32_t QueryDialogItemText(HWND dialog, uint16_t id, int32_t bytes, char* text);
MRESULT SendDialogItemMessage(HWND dialog, uint16_t id, uint32_t msg, MPARAM mp1, MPARAM mp2);
bool EnableDialogItem(HWND dialog, uint16_t id, bool enable);
bool ShowDialogItem(HWND dialog, uint16_t id, bool show);
// Position and size relative to the dialog.
bool QueryDialogItemPos(HWND dialog, uint16_t id, SWP* position);
bool FocusDialogItem(HWND dialog, uint16_t id);

// Walks the dialog's controls in tab order (template order), from item.
constexpr uint32_t EDI_FIRSTTABITEM = 0;
constexpr uint32_t EDI_LASTTABITEM = 1;
constexpr uint32_t EDI_NEXTTABITEM = 2;  // the next visible, enabled tab stop, wrapping
constexpr uint32_t EDI_PREVTABITEM = 3;
constexpr uint32_t EDI_FIRSTGROUPITEM = 4;  // of item's group
constexpr uint32_t EDI_LASTGROUPITEM = 5;
constexpr uint32_t EDI_NEXTGROUPITEM = 6;  // the next visible, enabled control of item's group, wrapping
constexpr uint32_t EDI_PREVGROUPITEM = 7;
HWND EnumDialogItem(HWND dialog, HWND item, uint32_t code);

// ---- Message boxes ----------------------------------------------------------------------------------------

constexpr uint32_t MB_OK = 0x0000;
constexpr uint32_t MB_OKCANCEL = 0x0001;
constexpr uint32_t MB_YESNO = 0x0002;
constexpr uint32_t MB_YESNOCANCEL = 0x0003;
constexpr uint32_t MB_NOICON = 0x0000;
constexpr uint32_t MB_ERROR = 0x0010;
constexpr uint32_t MB_WARNING = 0x0020;
constexpr uint32_t MB_INFORMATION = 0x0030;
constexpr uint32_t MB_DEFBUTTON1 = 0x0000;
constexpr uint32_t MB_DEFBUTTON2 = 0x0100;
constexpr uint32_t MB_DEFBUTTON3 = 0x0200;
constexpr uint32_t MB_MOVEABLE = 0x4000;

constexpr uint32_t MBID_OK = 1;
constexpr uint32_t MBID_CANCEL = 2;
constexpr uint32_t MBID_YES = 6;
constexpr uint32_t MBID_NO = 7;
constexpr uint32_t MBID_ERROR = 0xFFFF;

// Shows text (wrapped to fit) in a box with the title (null: none) and the buttons and icon of
// style, modal to owner, run on the calling thread, which needs a queue (a worker's will do).
// Returns the MBID_* of the button pressed (MBID_CANCEL when closed), MBID_ERROR on failure.
// On the headless display the title and text also go to the standard error stream.
uint32_t MessageBox(HWND parent, HWND owner, const char* text, const char* title, uint16_t id,
                    uint32_t style);

}  // namespace platform
