// What the sdl test does to its window as a window manager would, through Xlib (kept apart so
// that Xlib's macros stay out of the tests).
#pragma once

#include <cstdint>

namespace testing_x11 {

// Asks the window to close (WM_DELETE_WINDOW), as a window manager's close button does.
bool AskWindowToClose(uint64_t window);

}  // namespace testing_x11
