// The window list: the entries programs add for their top-level windows, each with its window,
// process, visibility and title, kept for queries by handle.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform {

using HSWITCH = uint32_t;

constexpr uint32_t SWL_VISIBLE = 0x04;
constexpr uint32_t SWL_INVISIBLE = 0x01;
constexpr uint32_t SWL_JUMPABLE = 0x02;
constexpr uint32_t SWL_NOTJUMPABLE = 0x00;
constexpr int32_t kSwitchTitleBytes = 60;

struct SWCNTRL {
    HWND hwnd = 0;
    HWND hwndIcon = 0;
    uint32_t hprog = 0;
    int32_t idProcess = 0;
    int32_t idSession = 0;
    uint32_t uchVisibility = SWL_VISIBLE;
    uint32_t fbJump = SWL_JUMPABLE;
    char szSwtitle[kSwitchTitleBytes] = {};
};

// Adds an entry (the title cut to kSwitchTitleBytes - 1 characters); its handle, never reused.
HSWITCH AddSwitchEntry(const SWCNTRL& entry);
// Copies an entry; false for a handle the list does not hold.
bool QuerySwitchEntry(HSWITCH handle, SWCNTRL* entry);
bool ChangeSwitchEntry(HSWITCH handle, const SWCNTRL& entry);
bool RemoveSwitchEntry(HSWITCH handle);
// The entry of a window, or 0.
HSWITCH QuerySwitchHandle(HWND window);
// The user closed the whole screen: WM_SYSCOMMAND SC_CLOSE is posted to the window of every
// entry, as a close from the list itself would.
void CloseSwitchWindows();
// The process a window belongs to (every window belongs to this one); false for no window.
bool QueryWindowProcess(HWND window, int32_t* process);

}  // namespace platform
