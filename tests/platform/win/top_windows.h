// Finding windows in window tests: the boxes and dialogs other threads open, and their items.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/win.h"

namespace wintest {

using WindowTest = std::function<bool(platform::HWND)>;

// The first top-level window, in the desktop's order, that passes the test, or 0.
platform::HWND FindTopWindow(const WindowTest& matches);
// The same, looking again until one appears or the time runs out (then 0).
platform::HWND WaitForTopWindow(const WindowTest& matches, int32_t timeoutMs = 5000);
// The first window below window, depth first, whose text is wanted, or 0.
platform::HWND FindChildWithText(platform::HWND window, const char* wanted);

}  // namespace wintest
