// The live help instances and the windows associated with them.
#include <algorithm>
#include <vector>

#include "platform/hlp/help_internal.h"
#include "platform/win/win.h"

namespace platform {
namespace help {
namespace {

// Holds the process-wide list of help instances and a map from windows to the instance that serves
// them. One mutex guards both, and each function that touches them holds it for its whole run. It
// is not recursive, so these functions must not call one another while holding it.
// QueryHelpInstance climbs from a window through owners and parents to the first associated one,
// and falls back on the newest instance.
struct Registry {
    std::mutex lock;
    std::vector<std::shared_ptr<const InstanceData>> instances;  // oldest first
    std::map<HWND, HWND> associations;                           // window -> instance
};

Registry& TheRegistry() {
    // Never deleted, so it stays usable while other statics are being destroyed.
    static auto* registry = new Registry;
    return *registry;
}

}  // namespace

void AddInstance(std::shared_ptr<const InstanceData> data) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.instances.push_back(std::move(data));
}

void RemoveInstance(HWND help) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::erase_if(r.instances, [help](const auto& data) { return data->window == help; });
    // Dropped under the same lock, so no window stays mapped to a removed instance.
    std::erase_if(r.associations, [help](const auto& entry) { return entry.second == help; });
}

std::shared_ptr<const InstanceData> FindInstance(HWND help) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    for (const auto& data : r.instances) {
        // The returned copy shares ownership: the data outlives a later RemoveInstance.
        if (data->window == help) return data;
    }
    return nullptr;
}

void SetAssociation(HWND window, HWND help) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (help == NULLHANDLE) {
        r.associations.erase(window);
    } else {
        r.associations[window] = help;
    }
}

HWND QueryAssociatedWindow(HWND help) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    for (const auto& [window, instance] : r.associations) {
        if (instance == help && IsWindow(window)) return window;
    }
    return NULLHANDLE;
}

std::vector<HWND> QueryAssociatedWindows(HWND help) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::vector<HWND> windows;
    for (const auto& [window, instance] : r.associations) {
        if (instance == help) windows.push_back(window);
    }
    return windows;
}

const HelpTableEntry* FindTableEntry(const InstanceData& data, uint32_t windowId) {
    for (const HelpTableEntry& entry : data.table.entries) {
        // Points into data, so it is valid only while data lives and its table is unchanged.
        if (entry.window == windowId) return &entry;
    }
    return nullptr;
}

}  // namespace help

HWND QueryHelpInstance(HWND window) {
    help::Registry& r = help::TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    // A window's owner comes first (a dialog is owned by the frame it belongs to), else its parent.
    HWND w = window;
    // The step limit ends the walk even if owners and parents form a loop.
    for (int steps = 0; steps < 64 && w != NULLHANDLE && w != HWND_DESKTOP && w != HWND_OBJECT; ++steps) {
        if (const auto it = r.associations.find(w); it != r.associations.end()) return it->second;
        const HWND owner = QueryWindow(w, QW_OWNER);
        w = owner != NULLHANDLE && owner != HWND_DESKTOP ? owner : QueryWindow(w, QW_PARENT);
    }
    return r.instances.empty() ? NULLHANDLE : r.instances.back()->window;
}

}  // namespace platform
