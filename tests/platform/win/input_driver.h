// Input from the device for window tests: pointer and key events at desktop positions, each call
// followed by waiting until every queue has handled it. Each returns false when the wait ran out.
#pragma once

#include <cstdint>

namespace wintest {

bool MovePointer(int32_t x, int32_t y);
// Moves there, then presses the button.
bool PressButton(int32_t x, int32_t y, int32_t button = 1);
bool ReleaseButton(int32_t x, int32_t y, int32_t button = 1);
bool ClickAt(int32_t x, int32_t y);
// A key pressed and released.
bool PressKey(uint32_t virtualKey, uint32_t character = 0, uint32_t modifiers = 0);

}  // namespace wintest
