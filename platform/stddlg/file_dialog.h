// The standard file dialog: choosing a file to open or a name to save under.
//
// The dialog shows the current directory after the label of 263, its subdirectories (264) and
// the files that match the current wildcard (266), a file-name field (258), a drive list (260)
// and a type filter (262). Opening a directory (Enter or a double click in 264) moves into it; a
// wildcard typed into the file-name field and confirmed with OK becomes the filter; a directory
// typed there is opened.
// Any other name confirmed with OK is completed to a full path in the record.
//
// A program may give its own template (it keeps the standard items at their ids and may add
// more) and its own dialog procedure, which sees every message first and passes what it does not
// handle to DefaultFileDialogProc. Paths use "/" or "\" as separator; a drive letter is dropped
// as everywhere in this layer, so the one drive is the root.
#pragma once

#include <cstdint>

#include "platform/sys/sys.h"
#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform {

// Flags of the record.
constexpr uint32_t FDS_CENTER = 0x0001;         // centred on the desktop, else at x, y
constexpr uint32_t FDS_CUSTOM = 0x0002;         // dialog dialogId of module is the template
constexpr uint32_t FDS_HELPBUTTON = 0x0004;     // the help button (267) shows
constexpr uint32_t FDS_OPEN_DIALOG = 0x0008;    // choosing a file to read
constexpr uint32_t FDS_SAVEAS_DIALOG = 0x0010;  // choosing a name to write

// Items of the dialog.
constexpr uint16_t DID_FILENAME_TXT = 257;
constexpr uint16_t DID_FILENAME_ED = 258;
constexpr uint16_t DID_DRIVE_TXT = 259;
constexpr uint16_t DID_DRIVE_CB = 260;
constexpr uint16_t DID_FILTER_TXT = 261;
constexpr uint16_t DID_FILTER_CB = 262;
constexpr uint16_t DID_DIRECTORY_TXT = 263;
constexpr uint16_t DID_DIRECTORY_LB = 264;
constexpr uint16_t DID_FILES_TXT = 265;
constexpr uint16_t DID_FILES_LB = 266;
constexpr uint16_t DID_HELP_PB = 267;

constexpr size_t kFileDialogPathBytes = 260;  // 259 characters and a zero

struct FILEDLG {
    uint32_t cbSize = sizeof(FILEDLG);
    uint32_t fl = 0;                    // FDS_*
    uintptr_t ulUser = 0;               // left to the program
    uint32_t lReturn = 0;               // DID_OK or DID_CANCEL once the dialog ended, 0 when it could not run
    const char* pszTitle = nullptr;     // null: "Open" or "Save As"
    const char* pszOKButton = nullptr;  // null: the template's text
    WindowProc pfnDlgProc = nullptr;    // null: DefaultFileDialogProc alone
    // The type filter's wildcards ("*.TXT"), ending with a null; null: "*" alone.
    const char* const* papszFilters = nullptr;
    HMODULE hMod = 0;       // with FDS_CUSTOM
    uint32_t dialogId = 0;  // with FDS_CUSTOM
    int32_t x = 0, y = 0;   // without FDS_CENTER
    // In: the starting directory and name (a name with a wildcard is the starting filter; a
    // relative or missing directory starts in the process's working directory). Out, after
    // OK: the full path chosen.
    char szFullFile[kFileDialogPathBytes] = {};
};

// Runs the dialog modally on the calling thread, owned by owner. The program's procedure gets
// WM_INITDLG (mp2 the record) after the standard items are filled. False when the template
// cannot be loaded; otherwise true with lReturn set.
bool FileDialog(HWND parent, HWND owner, FILEDLG* record);

// Default processing of a file dialog's messages:
// - WM_COMMAND DID_OK completes the file name. It answers 1 when szFullFile now holds the full
//   path; a wildcard, a directory, an empty name, a name too long for the record or a missing
//   directory answer 0 and the dialog stays. With no program procedure, open mode also needs
//   the file to exist, and a completed name dismisses the dialog with DID_OK; a program
//   procedure judges the file and closes the dialog itself (DismissDialog) when it is content.
// - WM_CONTROL: the directory list's enter opens a directory, the file list's selection names
//   the file and its enter acts as OK, the filter's change lists the files again.
// - Everything else: DefaultDialogProc.
MRESULT DefaultFileDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2);

// The record of a running file dialog, or null.
FILEDLG* QueryFileDialogRecord(HWND dialog);
// The dialog's current directory, native, ending in "/"; copies at most bytes - 1 characters and
// a zero and returns the characters copied (0 for a window that is no file dialog, or when the
// directory does not fit).
int32_t QueryFileDialogDirectory(HWND dialog, int32_t bytes, char* directory);

}  // namespace platform
