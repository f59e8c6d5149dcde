// The error reporter: message boxes for error codes and for single strings, owned by the main
// frame (the shell state's mainFrame). A worker thread that reports gives itself a message queue for the time
// of the box (platform::CreateWorkerMessageQueue before, platform::DestroyWorkerMessageQueue after).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace shell {

// Shows the box of an error code (its title, text and icon) and returns when it is dismissed.
// Callable from any thread that has a message queue.
void ShowErrorMessage(int32_t code);
// Shows one string of the string table without a title, with the error icon.
void ShowStringMessage(uint32_t stringId);
// "A input value is out of range.": a typed size or resolution outside its range.
void ShowOutOfRangeMessage();
// The box of an error code, shown from a thread without a message queue of its own.
void ShowErrorFromWorker(int32_t code);

}  // namespace shell
