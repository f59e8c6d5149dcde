// The screen. Two backends behind one interface: "headless" (a memory framebuffer, input
// injected by tests) and "sdl" (a real window through SDL2, driven from one display thread).
// The desktop is one 24-bit surface, rows bottom-up; everything drawn on screen goes into it
// under DesktopLock(), and the backend shows what was marked changed.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/gpi/surface.h"
#include "platform/types.h"

namespace platform::display {

// ScreenSize: the screen took a new size (x, y the width and height); Close: the user closed the
// screen's window, which asks the programs in the window list to close.
enum class InputKind : uint8_t { PointerMove, ButtonDown, ButtonUp, KeyDown, KeyUp, ScreenSize, Close };

// Modifier bits of InputEvent::modifiers.
constexpr uint32_t kShift = 1;
constexpr uint32_t kCtrl = 2;
constexpr uint32_t kAlt = 4;

struct InputEvent {
    InputKind kind = InputKind::PointerMove;
    int32_t x = 0, y = 0;     // desktop position, y upward
    int32_t button = 0;       // 1 left, 2 right, 3 middle
    uint32_t virtualKey = 0;  // the window layer's virtual key code, 0 for a character key
    uint32_t character = 0;   // the character a key gives (Unicode), 0 for none
    uint32_t modifiers = 0;
};

using InputSink = void (*)(const InputEvent& event);

// The colour the desktop shows where no window covers it.
constexpr RGBColor kDesktopColor = 0x406080;

// A pointer (mouse cursor) image: width x height pixels 0xAARRGGBB, top row first, with the
// hot spot measured from the lower-left corner.
struct PointerImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    std::vector<uint32_t> argb;
};

// Screen depths: 24-bit true colour (the default), or an 8-bit palette device, on which everything
// shown goes through the system palette that programs realise their palettes into.
constexpr int32_t kTrueColorDepth = 24;
constexpr int32_t kPaletteDepth = 8;

// Opens the screen, filled with kDesktopColor. kind "headless" or "sdl"; null picks "sdl" when
// that backend is built and a display is available, else fails. Returns false with nothing
// opened when the backend cannot start, the depth is neither 24 nor 8 or a display is already
// open.
bool OpenDisplay(const char* kind, int32_t width, int32_t height, int32_t depth = kTrueColorDepth);
void CloseDisplay();
bool IsDisplayOpen();
// The open backend's kind, or "" when no display is open.
const char* QueryDisplayKind();

// The screen's size, {0, 0} while no display is open. Takes no lock.
SIZEL QueryScreenSize();

// Gives the open screen a new size: a new desktop surface of kDesktopColor under DesktopLock(),
// then a ScreenSize event to the input sink, so that the windows follow. Called by a backend
// whose window changed size (the sdl backend, on its display thread) and by tests. False with
// nothing changed when no display is open or the size is out of range; true at once when the
// size is unchanged.
bool ResizeScreen(int32_t width, int32_t height);

// The desktop surface; empty (no bits, size 0) while no display is open.
Surface& DesktopSurface();
std::mutex& DesktopLock();
// Tells the backend that a desktop area changed and should be shown.
void MarkScreenChanged(const RECTL& area);

// Shows a pointer shape; the last shape given stays queryable (the headless backend only
// records it).
void SetScreenPointer(const PointerImage& image);
PointerImage QueryScreenPointer();

// The window manager's input router; the backend delivers every event to it, in order.
void SetInputSink(InputSink sink);
// Delivers an event as if it came from the device (tests, and the sdl backend's own thread).
// Events from several threads reach the sink one at a time.
void InjectInput(const InputEvent& event);

// Saves the desktop (or an area of it, clipped to the screen) as a 24-bit PNG file. The file is
// written beside the target and renamed over it only when complete.
bool SaveScreenPng(const char* path, const RECTL* area = nullptr);

}  // namespace platform::display
