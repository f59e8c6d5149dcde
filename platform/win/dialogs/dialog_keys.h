// The dialog's keyboard: Tab, arrows, Enter, Escape, F1 and mnemonics.
#pragma once

#include "platform/win/win.h"

namespace platform::dialogs {

// Handles a WM_CHAR that reached the dialog; answers 1 when it used the key.
MRESULT HandleDialogKey(HWND dialog, MPARAM mp1, MPARAM mp2);

}  // namespace platform::dialogs
