// SIGTERM and SIGINT end the program as the Exit command does: canvases are asked to close and the
// profile is written. The handler only writes a byte to a pipe; a watcher thread reads it and
// posts the Exit command to the main window.
#pragma once

#include "platform/win/win.h"

namespace shell {

// Installs the handlers and starts the watcher, which posts to mainClient. False when the pipe
// or the thread could not be had (the signals then keep their default action).
bool StartExitOnSignals(platform::HWND mainClient);
// Gives the signals their default action again and ends the watcher.
void StopExitOnSignals();

}  // namespace shell
