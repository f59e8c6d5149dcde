// Calls on a dialog's items by id. A missing item (0) makes every call fail harmlessly.
#include "platform/win/dialogs/dialog_internal.h"

namespace platform {

// A dialog of 0 gives 0 without a lookup, so the calls below test only the item.
HWND QueryDialogItem(HWND dialog, uint16_t id) {
    return dialog != 0 ? WindowFromID(dialog, id) : 0;
}

bool SetDialogItemText(HWND dialog, uint16_t id, const char* text) {
    const HWND item = QueryDialogItem(dialog, id);
    return item != 0 && SetWindowText(item, text);
}

int32_t QueryDialogItemText(HWND dialog, uint16_t id, int32_t bytes, char* text) {
    const HWND item = QueryDialogItem(dialog, id);
    if (item != 0) return QueryWindowText(item, bytes, text);
    // With no item the buffer still becomes an empty string, so a caller that ignores the count
    // reads no stale text; a null buffer or bytes of 0 is left alone.
    if (text != nullptr && bytes > 0) text[0] = '\0';
    return 0;
}

MRESULT SendDialogItemMessage(HWND dialog, uint16_t id, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const HWND item = QueryDialogItem(dialog, id);
    // A missing item's 0 looks just like a control's own answer of 0.
    return item != 0 ? SendMessage(item, msg, mp1, mp2) : 0;
}

bool EnableDialogItem(HWND dialog, uint16_t id, bool enable) {
    const HWND item = QueryDialogItem(dialog, id);
    return item != 0 && EnableWindow(item, enable);
}

bool ShowDialogItem(HWND dialog, uint16_t id, bool show) {
    const HWND item = QueryDialogItem(dialog, id);
    return item != 0 && ShowWindow(item, show);
}

bool QueryDialogItemPos(HWND dialog, uint16_t id, SWP* position) {
    const HWND item = QueryDialogItem(dialog, id);
    // When the item is missing, position is not written.
    return item != 0 && QueryWindowPos(item, position);
}

// Called during WM_INITDLG, this lasts only if the procedure answers 1; otherwise the pending
// first tab stop takes the focus when the dialog shows.
bool FocusDialogItem(HWND dialog, uint16_t id) {
    const HWND item = QueryDialogItem(dialog, id);
    return item != 0 && SetFocus(item);
}

}  // namespace platform
