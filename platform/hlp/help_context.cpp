// F1: the nearest window with a help-table entry asks its instance for the item's panel.
#include "platform/hlp/help_internal.h"
#include "platform/win/win.h"

namespace platform {

bool ShowContextHelp(HWND window, uint16_t item) {
    const HWND help = QueryHelpInstance(window);
    const std::shared_ptr<const help::InstanceData> data = help::FindInstance(help);
    if (data == nullptr) return false;
    for (HWND w = window; w != NULLHANDLE && w != HWND_DESKTOP && w != HWND_OBJECT;
         w = QueryWindow(w, QW_PARENT)) {
        const uint16_t id = QueryWindowId(w);
        if (help::FindTableEntry(*data, id) != nullptr)
            return SendMessage(help, HM_CONTEXT_HELP, id, item) == 0;
    }
    return false;
}

}  // namespace platform
