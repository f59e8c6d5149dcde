// What the standard dialogs share: building their built-in templates and placing them.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/res/resources.h"
#include "platform/types.h"

namespace platform::stddlg {

// One line of a built-in template; x, y, cx and cy in dialog units from the lower left.
ControlTemplate Control(const char* cls, uint16_t id, const char* text, int32_t x, int32_t y, int32_t cx,
                        int32_t cy, std::vector<std::string> styles);
// Inserts text into the list or combination box item list at where (an index or LIT_ value).
void InsertListItem(HWND dialog, uint16_t list, int16_t where, const char* text);
// Centred on the desktop, or with its lower left corner at x, y.
void PlaceDialog(HWND dialog, bool centre, int32_t x, int32_t y);

// The running dialogs of one kind with their states, which their procedures look up by window.
template <typename State>
class DialogRegistry {
  public:
    void Add(HWND dialog, State* state) {
        std::lock_guard<std::mutex> hold(lock_);
        running_[dialog] = state;
    }
    void Remove(HWND dialog) {
        std::lock_guard<std::mutex> hold(lock_);
        running_.erase(dialog);
    }
    State* Find(HWND dialog) const {
        std::lock_guard<std::mutex> hold(lock_);
        const auto found = running_.find(dialog);
        return found != running_.end() ? found->second : nullptr;
    }

  private:
    mutable std::mutex lock_;
    std::map<HWND, State*> running_;
};

}  // namespace platform::stddlg
