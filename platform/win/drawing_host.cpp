// The graphics layer's view of the window tree, and the connection to the screen's input and
// the graphics layer's system colours.
#include <mutex>

#include "platform/display/display.h"
#include "platform/win/internal.h"

namespace platform::win {

// Answers the graphics layer's questions about a window's place and drawable region from the
// window tree, passes those about the desktop surface on to the display, and hooks up input and
// colours once per process.
void RouteInput(const display::InputEvent& event);

namespace {

class DrawingHost final : public WindowDrawingHost {
  public:
    bool QueryWindowPlacement(HWND window, WindowPlacement* placement) override {
        // Held for the whole query, so that origin, size and region describe the same moment.
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        if (w == nullptr) return false;
        placement->origin = DesktopOrigin(held, *w);
        placement->size = SIZEL{w->cx, w->cy};
        placement->showing = IsShowing(held, *w);
        placement->visible = DrawingRegion(held, *w);
        return true;
    }
    Surface& DesktopSurface() override { return display::DesktopSurface(); }
    std::mutex& DesktopLock() override { return display::DesktopLock(); }
    void MarkScreenChanged(const RECTL& area) override { display::MarkScreenChanged(area); }
};

}  // namespace

void ConnectToScreen() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Static, so that the pointer handed over stays valid after this call.
        static DrawingHost host;
        SetWindowDrawingHost(&host);
        SetSystemColorResolver(LookUpSystemColor);
        display::SetInputSink(RouteInput);
    });
}

}  // namespace platform::win
