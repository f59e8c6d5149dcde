// The input hook on the program's message queues: tells a window when the pointer has left it and
// closes the pop-up menu on the key-up of Tab. It never swallows a message.
#pragma once

#include <cstdint>

#include "platform/win/input.h"
#include "platform/win/messages.h"

namespace canvas {

// Posted to the window the pointer has just left.
constexpr uint32_t kPointerLeftMessage = platform::WM_USER + 130;
// Posted to the active canvas's client when the pointer moves on to another window: the canvas
// holds its cursor guidelines off, unless the pointer is over its client again by then.
constexpr uint32_t kHoldGuidelinesMessage = platform::WM_USER + 163;

// Whether the last pointer move the hooks saw was over window.
bool IsPointerOver(platform::HWND window);

void InputHook(const platform::QMSG& message);

}  // namespace canvas
