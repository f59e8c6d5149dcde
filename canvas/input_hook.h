// The input hook on the program's message queues: tells a window when the pointer has left it and
// closes the pop-up menu on the key-up of Tab. It never swallows a message.
#pragma once

#include <cstdint>

#include "platform/win/input.h"
#include "platform/win/messages.h"

namespace canvas {

// Posted to the window the pointer has just left.
constexpr uint32_t kPointerLeftMessage = platform::WM_USER + 130;

void InputHook(const platform::QMSG& message);

}  // namespace canvas
