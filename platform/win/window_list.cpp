// The window list, kept in one table under a lock.
#include "platform/win/window_list.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/win.h"

namespace platform {
namespace {

// Handles count up from 1, which leaves 0 free to mean "no entry" in QuerySwitchHandle. The map is
// ordered by handle, so walks go from the oldest entry to the newest.
struct WindowList {
    std::mutex lock;
    std::map<HSWITCH, SWCNTRL> entries;
    HSWITCH next = 1;
};

WindowList& List() {
    static WindowList list;
    return list;
}

// Works on its own copy, so a caller's title that fills all 60 bytes is cut to 59 characters
// without the caller's record being touched.
SWCNTRL Terminated(SWCNTRL entry) {
    entry.szSwtitle[kSwitchTitleBytes - 1] = '\0';
    return entry;
}

}  // namespace

void CloseSwitchWindows() {
    std::vector<HWND> windows;
    {
        // The lock covers only the copying of window handles; the messages are posted after it is
        // released. A window with two entries is posted two messages.
        WindowList& list = List();
        std::lock_guard<std::mutex> hold(list.lock);
        for (const auto& [handle, entry] : list.entries) windows.push_back(entry.hwnd);
    }
    for (HWND window : windows) PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, MakeParam(CMDSRC_OTHER, 0));
}

HSWITCH AddSwitchEntry(const SWCNTRL& entry) {
    WindowList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    const HSWITCH handle = list.next++;
    list.entries[handle] = Terminated(entry);
    return handle;
}

bool QuerySwitchEntry(HSWITCH handle, SWCNTRL* entry) {
    WindowList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    const auto found = list.entries.find(handle);
    if (found == list.entries.end()) return false;
    *entry = found->second;
    return true;
}

// Replaces the whole record, window and process included. To change one field, query the entry
// first and pass it back edited.
bool ChangeSwitchEntry(HSWITCH handle, const SWCNTRL& entry) {
    WindowList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    const auto found = list.entries.find(handle);
    if (found == list.entries.end()) return false;
    found->second = Terminated(entry);
    return true;
}

bool RemoveSwitchEntry(HSWITCH handle) {
    WindowList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    return list.entries.erase(handle) == 1;
}

// If a window has several entries, the lowest handle wins.
HSWITCH QuerySwitchHandle(HWND window) {
    WindowList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    for (const auto& [handle, entry] : list.entries) {
        if (entry.hwnd == window) return handle;
    }
    return 0;
}

bool QueryWindowProcess(HWND window, int32_t* process) {
    // The window list is not consulted; the process is written only when the window exists.
    if (!IsWindow(window)) return false;
    *process = static_cast<int32_t>(::getpid());
    return true;
}

}  // namespace platform
