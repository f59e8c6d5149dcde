// The dialog kit: what the program's dialogs share on top of the dialog manager. A dialog runs
// with a data object of its own type, kept in its window word 0 from WM_INITDLG on; the modal run
// and the commands at the end of a dialog procedure are written once here.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/win/dialogs.h"
#include "platform/win/win.h"

namespace platform {

// At WM_INITDLG: keeps the data the dialog was loaded with (mp2) and answers it typed.
template <typename T>
T* KeepDialogData(HWND dialog, MPARAM mp2) {
    T* data = reinterpret_cast<T*>(mp2);
    SetWindowPtr(dialog, 0, const_cast<void*>(static_cast<const void*>(data)));
    return data;
}

// The data kept at WM_INITDLG: null before, and after ForgetDialogData.
template <typename T>
T* DialogDataOf(HWND dialog) {
    return static_cast<T*>(QueryWindowPtr(dialog, 0));
}

// A modeless dialog that outlives its data lets go of it.
inline void ForgetDialogData(HWND dialog) {
    SetWindowPtr(dialog, 0, nullptr);
}

// Runs the program's template id modally on the calling thread, owned by owner, with data as
// WM_INITDLG's mp2, and destroys it. The dismiss result; DID_ERROR when the template cannot be
// loaded.
template <typename T>
uint32_t RunModalDialog(HWND owner, WindowProc procedure, uint32_t id, T* data) {
    return RunDialog(HWND_DESKTOP, owner, procedure, 0, id,
                     const_cast<void*>(static_cast<const void*>(data)));
}
// A dialog without data.
inline uint32_t RunModalDialog(HWND owner, WindowProc procedure, uint32_t id) {
    return RunDialog(HWND_DESKTOP, owner, procedure, 0, id, nullptr);
}

// A push button's command and what the dialog does on it.
struct DialogCommand {
    uint16_t id;
    void (*act)(HWND dialog);
};

// The end of a dialog procedure: WM_COMMAND of one of the commands calls its act and answers 0;
// anything else, Cancel among it unless listed, goes to DefaultDialogProc.
MRESULT HandleDialogCommands(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2,
                             std::initializer_list<DialogCommand> commands);

}  // namespace platform
