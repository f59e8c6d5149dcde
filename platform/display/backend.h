// The interface a screen backend implements. The display front owns the desktop surface.
// ScreenChanged and PointerShapeChanged may come from any thread, also from one that holds
// DesktopLock(); they must be quick and must not take DesktopLock() themselves.
#pragma once

#include <memory>

#include "platform/display/display.h"

namespace platform::display {

class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* Kind() const = 0;
    // Starts showing the desktop; false when the backend cannot start.
    virtual bool Open(Surface& desktop) = 0;
    virtual void Close() = 0;
    virtual void ScreenChanged(const RECTL& area) = 0;
    virtual void PointerShapeChanged(const PointerImage& image) = 0;
};

std::unique_ptr<Backend> MakeHeadlessBackend();

// The sdl backend lives in sdl_backend.cpp; its CMake rules add that file, the definition
// TN_DISPLAY_SDL=1 and the SDL2 library, which makes "sdl" openable and the automatic choice.
#if TN_DISPLAY_SDL
// True when a display server can be reached.
bool IsSdlDisplayAvailable();
std::unique_ptr<Backend> MakeSdlBackend();
#endif

}  // namespace platform::display
