// The program's object window: a hidden window that holds the frame controls while they are
// hidden, and that takes the pointer capture so that a click activating a canvas does not draw.
#pragma once

#include "platform/win/win.h"

namespace shell {

// Registers "TNObjectClass" and creates its window under the desktop's object window; 0 when
// either fails.
platform::HWND CreateObjectWindow(platform::HAB anchor);
// Releases the capture when a button goes up; everything else is default processing.
platform::MRESULT ObjectWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                        platform::MPARAM mp2);

}  // namespace shell
