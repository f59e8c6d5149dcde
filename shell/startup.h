// Program start-up and shutdown: the entry routine, which builds the main window and every
// long-lived service in a fixed order, runs the main message loop and tears everything down; the
// exit thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace shell {

constexpr int kStartupFailed = 1;

// The program's entry routine: start-up, the message loop, clean-up. Returns 0 after a normal end
// and 1 when start-up fails or the anchor block cannot be released at the end. The display must
// be open and the program folder set.
int RunTintora(int argc, char** argv);

// The exit thread: closes the canvases, writes TN.INI, waits for the closing count and ends the
// message loop. While one runs, another returns at once.
void ExitApplicationThread(void* unused);

}  // namespace shell
