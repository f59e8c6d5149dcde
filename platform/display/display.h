// The screen. Two backends behind one interface: "headless" (a memory framebuffer, input
// injected by tests) and "sdl" (a real window through SDL2, driven from one display thread).
// The desktop is one 24-bit surface, rows bottom-up; everything drawn on screen goes into it
// under DesktopLock(), and the backend shows what was marked changed.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/gpi/surface.h"
#include "platform/types.h"

namespace platform::display {

enum class InputKind : uint8_t { PointerMove, ButtonDown, ButtonUp, KeyDown, KeyUp };

// Modifier bits of InputEvent::modifiers.
constexpr uint32_t kShift = 1;
constexpr uint32_t kCtrl = 2;
constexpr uint32_t kAlt = 4;

struct InputEvent {
    InputKind kind = InputKind::PointerMove;
    int32_t x = 0, y = 0;      // desktop position, y upward
    int32_t button = 0;        // 1 left, 2 right, 3 middle
    uint32_t virtualKey = 0;   // the window layer's virtual key code, 0 for a character key
    uint32_t character = 0;    // the character a key gives (Unicode), 0 for none
    uint32_t modifiers = 0;
};

using InputSink = void (*)(const InputEvent& event);

// Opens the screen. kind "headless" or "sdl"; null picks "sdl" when a display is available, else
// fails. Returns false with nothing opened when the backend cannot start.
bool OpenDisplay(const char* kind, int32_t width, int32_t height);
void CloseDisplay();
bool IsDisplayOpen();
const char* QueryDisplayKind();

Surface& DesktopSurface();
std::mutex& DesktopLock();
// Tells the backend that a desktop area changed and should be shown.
void MarkScreenChanged(const RECTL& area);

// The window manager's input router; the backend delivers every event to it, in order.
void SetInputSink(InputSink sink);
// Delivers an event as if it came from the device (tests, and the sdl backend's own thread).
void InjectInput(const InputEvent& event);

// Saves the desktop (or an area of it) as a 24-bit PNG file.
bool SaveScreenPng(const char* path, const RECTL* area = nullptr);

}  // namespace platform::display
