// Accelerator translation, for the input translator.
#pragma once

#include "platform/win/win.h"

namespace platform::menus {

// Turns a key-down taken from a queue into the command of the accelerator table of the nearest
// frame above the focus window: posts it to that frame and drops the key. True when it did.
bool TranslateAccelerator(QMSG* message);
// Takes away a frame's table when the frame goes.
void ForgetAccelTable(HWND frame);

}  // namespace platform::menus
