// Edit commands the dispatcher carries out itself: emptying the clipboard.
#include "platform/win/win.h"
#include "shell/command_handlers.h"
#include "shell/shell_state.h"

namespace shell {

void EmptyClipboard(const CommandCall&) {
    if (!platform::OpenClipboard(gShell.anchor)) return;
    platform::EmptyClipboard(gShell.anchor);
    platform::CloseClipboard(gShell.anchor);
}

}  // namespace shell
