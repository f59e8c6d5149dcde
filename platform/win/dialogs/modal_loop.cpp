// Running a dialog modally on the calling thread, and dismissing it.
#include <mutex>
#include <unordered_map>

#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/internal.h"

namespace platform {
namespace {

using dialogs::DialogState;

// Owners disabled by modal runs, with the number of runs holding each: several message boxes of
// different threads, or nested dialogs, may share an owner, which is enabled again only when the
// last ends, and only if a run disabled it.
struct DisabledOwners {
    std::recursive_mutex lock;
    std::unordered_map<HWND, int> runs;
};

DisabledOwners& Owners() {
    static DisabledOwners* owners = new DisabledOwners;  // outlives static destruction
    return *owners;
}

bool IsRealWindow(HWND window) {
    return window != NULLHANDLE && window != HWND_DESKTOP && window != HWND_OBJECT && IsWindow(window);
}

// The lock is held while the owner changes state, so that runs starting and ending on several
// threads see it as they left it; it is recursive because the owner's procedure, called with
// WM_ENABLE on this thread, may itself start a run.
void HoldOwner(HWND owner) {
    if (!IsRealWindow(owner)) return;
    std::lock_guard<std::recursive_mutex> hold(Owners().lock);
    auto it = Owners().runs.find(owner);
    if (it != Owners().runs.end()) {
        ++it->second;
    } else if (!(QueryWindowStyle(owner) & WS_DISABLED)) {
        Owners().runs[owner] = 1;
        EnableWindow(owner, false);
    }
}

void ReleaseOwner(HWND owner) {
    std::lock_guard<std::recursive_mutex> hold(Owners().lock);
    auto it = Owners().runs.find(owner);
    if (it == Owners().runs.end() || --it->second > 0) return;
    Owners().runs.erase(it);
    EnableWindow(owner, true);
}

// Shows the dialog and puts the focus into it.
void ShowModal(HWND dialog, DialogState& state) {
    ShowWindow(dialog, true);
    dialogs::TakePendingFocus(state);
    HWND focus = QueryFocus();
    if (!IsChildOf(focus, dialog)) focus = EnumDialogItem(dialog, 0, EDI_FIRSTTABITEM);
    SetFocus(focus != 0 ? focus : dialog);
}

// Handles the thread's messages until the dialog is dismissed or gone. A quit message ends the
// run as Cancel and is queued again for the loop outside.
void RunLoop(HWND dialog, DialogState& state) {
    QMSG message;
    while (!state.dismissed && IsWindow(dialog)) {
        if (!win::GetNestedMessage(&message)) {
            state.result = DID_CANCEL;
            return;
        }
        DispatchMessage(message);
    }
}

// The focus goes back where it was, or to the owner, if it is still in the dialog.
void RestoreFocus(HWND dialog, HWND before, HWND owner) {
    const HWND focus = QueryFocus();
    if (focus != 0 && !IsChildOf(focus, dialog)) return;
    if (IsRealWindow(before) && !IsChildOf(before, dialog) && IsWindowEnabled(before)) {
        SetFocus(before);
    } else if (IsRealWindow(owner) && IsWindowEnabled(owner)) {
        SetFocus(owner);
    }
}

}  // namespace

uint32_t ProcessDialog(HWND dialog) {
    const std::shared_ptr<DialogState> state = dialogs::FindDialog(dialog);
    // Only the dialog's own thread gets its messages, so only that thread can run it.
    if (state == nullptr || state->thread != std::this_thread::get_id()) return DID_ERROR;
    const HWND owner = QueryWindow(dialog, QW_OWNER);
    const HWND focusBefore = QueryFocus();
    HoldOwner(owner);
    if (!state->dismissed) ShowModal(dialog, *state);
    RunLoop(dialog, *state);
    ShowWindow(dialog, false);
    ReleaseOwner(owner);
    RestoreFocus(dialog, focusBefore, owner);
    return state->result;
}

uint32_t RunDialog(HWND parent, HWND owner, WindowProc procedure, HMODULE module, uint32_t id,
                   void* createParam) {
    const HWND dialog = LoadDialog(parent, owner, procedure, module, id, createParam);
    if (dialog == 0) return DID_ERROR;
    const uint32_t result = ProcessDialog(dialog);
    DestroyWindow(dialog);
    return result;
}

bool DismissDialog(HWND dialog, uint32_t result) {
    const std::shared_ptr<DialogState> state = dialogs::FindDialog(dialog);
    if (state == nullptr) return false;
    state->result = result;
    state->dismissed = true;
    ShowWindow(dialog, false);
    PostMessage(dialog, WM_NULL, 0, 0);  // wakes a modal loop waiting for messages
    return true;
}

}  // namespace platform
