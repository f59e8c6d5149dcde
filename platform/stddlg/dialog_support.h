// What the standard dialogs share: building their built-in templates and placing them.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/res/resources.h"
#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform::stddlg {

// One line of a built-in template; x, y, cx and cy in dialog units from the lower left.
ControlTemplate Control(const char* cls, uint16_t id, const char* text, int32_t x, int32_t y, int32_t cx,
                        int32_t cy, std::vector<std::string> styles);
// A built-in template of cx x cy dialog units with a border, title bar and system menu: the items,
// then OK, Cancel and Help (helpId) along the bottom.
DialogTemplate BuiltInDialog(const char* title, int32_t cx, int32_t cy, std::vector<ControlTemplate> items,
                             uint16_t helpId);
// Inserts text into the list or combination box item list at where (an index or LIT_ value).
void InsertListItem(HWND dialog, uint16_t list, int16_t where, const char* text);
// Centred on the desktop, or with its lower left corner at x, y.
void PlaceDialog(HWND dialog, bool centre, int32_t x, int32_t y);
// Runs a loaded dialog modally and destroys it: false when it is 0, else true with its result.
bool RunModal(HWND dialog, uint32_t* result);

// The running dialogs of one kind with their states, which their procedures look up by window.
template <typename State>
class DialogRegistry {
  public:
    State* Find(HWND dialog) const {
        std::lock_guard<std::mutex> hold(lock_);
        const auto found = running_.find(dialog);
        return found != running_.end() ? found->second : nullptr;
    }
    auto RecordOf(HWND dialog) const -> decltype(State::record) {
        State* state = Find(dialog);
        return state != nullptr ? state->record : nullptr;
    }
    // The procedure a standard dialog runs under. WM_INITDLG brings the state (mp2): it is
    // registered and initialize fills the standard items before the program's procedure sees the
    // message, with the record as mp2; WM_DESTROY unregisters it. Each message goes to the record's
    // procedure when it gives one, else to standard.
    MRESULT Dispatch(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2, void (*initialize)(HWND, State&),
                     WindowProc standard) {
        State* state = Find(dialog);
        if (msg == WM_INITDLG) {
            state = reinterpret_cast<State*>(mp2);
            Add(dialog, state);
            initialize(dialog, *state);
            mp2 = reinterpret_cast<MPARAM>(state->record);
        }
        if (msg == WM_DESTROY) Remove(dialog);
        const WindowProc program = state != nullptr ? state->record->pfnDlgProc : nullptr;
        return program != nullptr ? program(dialog, msg, mp1, mp2) : standard(dialog, msg, mp1, mp2);
    }

  private:
    void Add(HWND dialog, State* state) {
        std::lock_guard<std::mutex> hold(lock_);
        running_[dialog] = state;
    }
    void Remove(HWND dialog) {
        std::lock_guard<std::mutex> hold(lock_);
        running_.erase(dialog);
    }

    mutable std::mutex lock_;
    std::map<HWND, State*> running_;
};

}  // namespace platform::stddlg
