// Graphics of the stand-in layer: device contexts, presentation spaces, bitmaps, drawing.
// Handles are checked 32-bit values that are never reused; a call on a stale handle fails.
// Every call is safe from any thread: each presentation space and bitmap serialises its own use,
// so a call never fails because another thread is using the same object.
#pragma once

#include <cstdint>

#include "platform/gpi/surface.h"
#include "platform/types.h"

namespace platform {

using HPS = uint32_t;
using HDC = uint32_t;
using HBITMAP = uint32_t;

// A presentation space that draws into a window: straight onto the desktop, clipped to the
// window's visible region at the moment of each call, in the window's own coordinates (pels,
// y upward, origin at its lower-left corner). Attributes start at their defaults.
// Used by the window manager for its get-PS and begin-paint calls.
HPS CreateWindowTargetPS(HWND window);
// Destroys any presentation space; false for a handle that is not one.
bool DestroyPS(HPS ps);

}  // namespace platform
