/*
 * Finds windows by enumerating the children of a window, the desktop for top-level ones. The
 * waiting form repeats the top-level search every 2 ms, and the text search calls itself for each
 * child that does not match. Each enumeration begun is ended before its function returns.
 */
#include "tests/platform/win/top_windows.h"

#include <chrono>
#include <string>
#include <thread>

namespace wintest {

using namespace platform;

HWND FindTopWindow(const WindowTest& matches) {
    const HENUM e = BeginEnumWindows(HWND_DESKTOP);
    HWND found = 0;
    for (HWND w = GetNextWindow(e); w != 0 && found == 0; w = GetNextWindow(e)) {
        if (matches(w)) found = w;
    }
    EndEnumWindows(e);
    return found;
}

HWND WaitForTopWindow(const WindowTest& matches, int32_t timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const HWND found = FindTopWindow(matches)) return found;
        // The clock is read after a search, so even a timeout of 0 looks once.
        if (std::chrono::steady_clock::now() > until) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

HWND FindChildWithText(HWND window, const char* wanted) {
    const HENUM e = BeginEnumWindows(window);
    HWND found = 0;
    for (HWND child = GetNextWindow(e); child != 0 && found == 0; child = GetNextWindow(e)) {
        char text[256] = {};
        QueryWindowText(child, sizeof(text), text);
        // The child's own text is tried before its descendants, and a result other than 0 ends the
        // loop at every level.
        found = std::string(text) == wanted ? child : FindChildWithText(child, wanted);
    }
    EndEnumWindows(e);
    return found;
}

}  // namespace wintest
