// The records of live dialogs, by window handle (handles are never reused).
#include <mutex>
#include <unordered_map>

#include "platform/win/dialogs/dialog_internal.h"

namespace platform::dialogs {
namespace {

struct DialogTable {
    std::mutex lock;
    std::unordered_map<HWND, std::shared_ptr<DialogState>> dialogs;
};

DialogTable& Table() {
    static DialogTable* table = new DialogTable;  // outlives static destruction
    return *table;
}

}  // namespace

std::shared_ptr<DialogState> FindDialog(HWND dialog) {
    std::lock_guard<std::mutex> hold(Table().lock);
    auto it = Table().dialogs.find(dialog);
    return it == Table().dialogs.end() ? nullptr : it->second;
}

void AddDialog(HWND dialog, std::shared_ptr<DialogState> state) {
    std::lock_guard<std::mutex> hold(Table().lock);
    Table().dialogs[dialog] = std::move(state);
}

void ForgetDialog(HWND dialog) {
    std::lock_guard<std::mutex> hold(Table().lock);
    Table().dialogs.erase(dialog);
}

void TakePendingFocus(DialogState& state) {
    const HWND window = state.pendingFocus.exchange(0);
    if (window != 0) SetFocus(window);
}

}  // namespace platform::dialogs
