// Dispatching menu commands through the command table.
#include "shell/command_dispatcher.h"

#include "platform/win/win.h"
#include "shell/command_table.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace shell {
namespace {

// A span does not own its entries: a table passed to SetCommandTable has to live as long as it is
// in use here.
std::span<const CommandEntry> gTable = CommandTable();

}  // namespace

const CommandEntry* FindCommandEntry(std::span<const CommandEntry> table, uint16_t id) {
    for (const CommandEntry& entry : table) {
        // Both ends are inclusive and the first match wins, so where ranges overlap the earlier
        // entry takes the id.
        if (id >= entry.first && id <= entry.last) return &entry;
    }
    return nullptr;
}

bool RunCommand(std::span<const CommandEntry> table, const CommandCall& call) {
    const CommandEntry* entry = FindCommandEntry(table, call.id);
    if (entry == nullptr) return false;
    // A command that needs a canvas and has none is skipped but still counts as handled. The
    // result is true, so DispatchMenuCommand answers 0 and does not pass it to default processing.
    if (!entry->needsCanvas || call.canvasClient != 0) entry->handler(call);
    return true;
}

std::span<const CommandEntry> SetCommandTable(std::span<const CommandEntry> table) {
    const std::span<const CommandEntry> previous = gTable;
    gTable = table;
    return previous;
}

platform::MRESULT DispatchMenuCommand(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                      platform::MPARAM mp2) {
    CommandCall call{window, platform::LowWord(mp1), mp1, mp2};
    call.canvasClient = QueryActiveCanvasClient(window);
    call.canvas = GetActiveCanvas();
    if (RunCommand(gTable, call)) return 0;
    return platform::DefaultWindowProc(window, msg, mp1, mp2);
}

}  // namespace shell
