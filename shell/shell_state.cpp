/*
 * Finds the active canvas in steps, from the workspace to its topmost child frame, to that frame's
 * client, to the record kept in the client's window words; a step that finds nothing passes 0 or
 * null on.
 */
#include "shell/shell_state.h"

namespace shell {

ShellState gShell;

platform::HWND QueryActiveCanvasClient(platform::HWND workspace) {
    const platform::HWND frame = platform::QueryWindow(workspace, platform::QW_TOP);
    return frame == 0 ? 0 : platform::WindowFromID(frame, platform::FID_CLIENT);
}

canvas::CanvasRecord* CanvasOfClient(platform::HWND client) {
    return client == 0 ? nullptr : static_cast<canvas::CanvasRecord*>(platform::QueryWindowPtr(client, 0));
}

canvas::CanvasRecord* GetActiveCanvas() {
    return CanvasOfClient(QueryActiveCanvasClient(gShell.workspace));
}

}  // namespace shell
