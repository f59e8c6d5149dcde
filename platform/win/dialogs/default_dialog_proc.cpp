// Default processing of dialog procedures: commands, closing, help, first showing, and the
// messages the frame handles under the dialog.
#include <atomic>

#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/dialogs/dialog_keys.h"

namespace platform {
namespace {

std::atomic<DialogHelpHook> g_helpHook{nullptr};

// A push button's command dismisses with its id; Cancel (2) always does, button or not.
MRESULT DismissForCommand(HWND dialog, uint16_t id) {
    if (id == DID_CANCEL || (dialogs::QueryDialogCode(QueryDialogItem(dialog, id)) & DLGC_PUSHBUTTON)) {
        DismissDialog(dialog, id);
    }
    return 0;
}

MRESULT AskHelp(HWND dialog, uint16_t item) {
    const DialogHelpHook hook = g_helpHook.load();
    return hook != nullptr ? hook(dialog, item) : 0;
}

MRESULT PassToFrame(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const std::shared_ptr<dialogs::DialogState> state = dialogs::FindDialog(dialog);
    const WindowProc frame =
        state != nullptr && state->frameProc != nullptr ? state->frameProc : DefaultWindowProc;
    if (msg == WM_DESTROY) dialogs::ForgetDialog(dialog);
    if (msg == WM_SHOW && mp1 != 0 && state != nullptr) dialogs::TakePendingFocus(*state);
    return frame(dialog, msg, mp1, mp2);
}

}  // namespace

void SetDialogHelpHook(DialogHelpHook hook) {
    g_helpHook = hook;
}

MRESULT DefaultDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            return 0;
        case WM_CHAR:
            return dialogs::HandleDialogKey(dialog, mp1, mp2);
        case WM_COMMAND:
            return DismissForCommand(dialog, LowWord(mp1));
        case WM_CLOSE:
            PostMessage(dialog, WM_COMMAND, MakeParam(DID_CANCEL, HighWord(mp1)), 0);
            return 0;
        case WM_HELP:
            return AskHelp(dialog, LowWord(mp1));
        default:
            // The program's private messages (4232, 4237 ...) that a dialog leaves alone answer 0.
            if (msg >= WM_USER) return 0;
            return PassToFrame(dialog, msg, mp1, mp2);
    }
}

}  // namespace platform
