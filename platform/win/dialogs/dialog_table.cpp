// The records of live dialogs, by window handle (handles are never reused).
#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/window_records.h"

namespace platform::dialogs {
namespace {

win::WindowRecords<DialogState>& Table() {
    static auto* table = new win::WindowRecords<DialogState>;  // outlives static destruction
    return *table;
}

}  // namespace

std::shared_ptr<DialogState> FindDialog(HWND dialog) {
    return Table().Find(dialog);
}

void AddDialog(HWND dialog, std::shared_ptr<DialogState> state) {
    Table().Add(dialog, std::move(state));
}

void ForgetDialog(HWND dialog) {
    Table().Take(dialog);
}

void TakePendingFocus(DialogState& state) {
    const HWND window = state.pendingFocus.exchange(0);
    if (window != 0) SetFocus(window);
}

}  // namespace platform::dialogs
