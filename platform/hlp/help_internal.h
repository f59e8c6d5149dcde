// What the help manager's files share: instance records, the registry of instances and
// associations, text handles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hlp/help.h"
#include "platform/hlp/help_library.h"
#include "platform/res/resources.h"

namespace platform::help {

// An instance's fixed data: read once when it is created, then only read.
struct InstanceData {
    HWND window = NULLHANDLE;
    std::shared_ptr<const HelpLibrary> library;
    HelpTable table;
    HMODULE tableModule = 0;
    std::string title;
    bool showPanelIds = false;
};

// The text of a handle, empty for 0 or an unknown handle.
std::string LookUpHelpText(HELPTEXT handle);

// ---- Registry (every call is safe from any thread) ----------------------------------------------

void AddInstance(std::shared_ptr<const InstanceData> data);
void RemoveInstance(HWND help);
std::shared_ptr<const InstanceData> FindInstance(HWND help);
void SetAssociation(HWND window, HWND help);
// The window an instance reports to (the first associated), or 0.
HWND QueryAssociatedWindow(HWND help);
// Every window associated with the instance.
std::vector<HWND> QueryAssociatedWindows(HWND help);

// ---- Associated windows answer F1 and WM_HELP through their instance ---------------------------

void HookWindow(HWND window);
void UnhookWindow(HWND window);

// The help-table entry of a window or dialog id, or null.
const HelpTableEntry* FindTableEntry(const InstanceData& data, uint32_t windowId);

}  // namespace platform::help
