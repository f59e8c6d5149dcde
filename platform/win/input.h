// Input services of the window manager: focus, activation, capture, key state, the pointer
// (position and shape), input hooks and timers.
#pragma once

#include <cstdint>

#include "platform/display/display.h"
#include "platform/gpi/gpi.h"
#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform {

// ---- Focus, activation, capture --------------------------------------------------------------
// Callable from any thread. The windows concerned get WM_SETFOCUS and WM_ACTIVATE on their own
// threads: directly when they belong to the calling thread, queued otherwise.

// Gives the keyboard focus to a window (0: to none); its top-level window becomes active.
bool SetFocus(HWND window);
HWND QueryFocus();
// Makes a top-level window (a child of the desktop, or the one holding window) active and gives
// it the focus. A frame inside another window also becomes the active one of its siblings, with
// the focus inside it, as a click on it makes it.
bool SetActiveWindow(HWND window);
HWND QueryActiveWindow();
// Sends every pointer message to the window (0 releases).
bool SetCapture(HWND window);
HWND QueryCapture();

// ---- Key state and the pointer position ------------------------------------------------------

// The state of a key or pointer button (VK_*) now: 0x8000 when it is down.
uint16_t QueryKeyState(uint32_t virtualKey);
bool QueryPointerPos(POINTL* desktopPoint);
// Moves the pointer (clamped to the screen); the window under it gets WM_MOUSEMOVE.
bool SetPointerPos(int32_t x, int32_t y);

// ---- Pointer shapes --------------------------------------------------------------------------

using HPOINTER = uint32_t;
constexpr int32_t SPTR_ARROW = 1;
constexpr int32_t SPTR_TEXT = 2;
constexpr int32_t SPTR_WAIT = 3;
constexpr int32_t SPTR_SIZE = 4;
constexpr int32_t SPTR_MOVE = 5;
constexpr int32_t SPTR_SIZENWSE = 6;
constexpr int32_t SPTR_SIZENESW = 7;
constexpr int32_t SPTR_SIZEWE = 8;
constexpr int32_t SPTR_SIZENS = 9;
constexpr int32_t SPTR_NOTALLOWED = 13;

// The system pointer with that number, or 0.
HPOINTER QuerySystemPointer(int32_t id);
// A pointer of the program's own (never reused once destroyed).
HPOINTER CreatePointer(const display::PointerImage& image);
bool DestroyPointer(HPOINTER pointer);
// Sets the pointer shape for the whole program.
bool SetPointer(HPOINTER pointer);
HPOINTER QueryPointer();
// While on, the program shows the wait pointer whatever SetPointer chose.
void SetWaitPointer(bool on);
// The image of a pointer; false for an unknown handle.
bool QueryPointerImage(HPOINTER pointer, display::PointerImage* image);
// Draws a pointer's image into ps with its lower-left corner at (x, y); its transparent pixels
// leave the PS alone. False for an unknown handle.
bool DrawPointer(HPS ps, int32_t x, int32_t y, HPOINTER pointer);

// ---- Input hooks ------------------------------------------------------------------------------

// Called on the queue's thread for every input message taken from the queue, before it is
// dispatched. Hooks only watch: the message is dispatched whatever they do.
using InputHook = void (*)(const QMSG& message);
// Installs a hook on the calling thread's queue.
bool SetInputHook(InputHook hook);
bool ReleaseInputHook(InputHook hook);

// ---- Timers -----------------------------------------------------------------------------------

// Starts (or restarts) timer id of the window: WM_TIMER with mp1 = id every period ms, when
// the queue has nothing else to do. Returns id, or 0 on failure (window gone, id or period 0).
uint32_t StartTimer(HWND window, uint32_t id, uint32_t periodMs);
bool StopTimer(HWND window, uint32_t id);

}  // namespace platform
