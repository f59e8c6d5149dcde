// Keyboard codes shared by the display backends, which turn device keys into them, and the window
// layer, which carries them in WM_CHAR.
#pragma once

#include <cstdint>

namespace platform {

// KC_*: flags of WM_CHAR.
constexpr uint16_t KC_CHAR = 0x01;
constexpr uint16_t KC_VIRTUALKEY = 0x02;
constexpr uint16_t KC_KEYUP = 0x04;
constexpr uint16_t KC_SHIFT = 0x08;
constexpr uint16_t KC_CTRL = 0x10;
constexpr uint16_t KC_ALT = 0x20;

// Virtual keys. VK_BUTTON1..3 name the pointer buttons for QueryKeyState.
constexpr uint32_t VK_BUTTON1 = 1;
constexpr uint32_t VK_BUTTON2 = 2;
constexpr uint32_t VK_BUTTON3 = 3;
constexpr uint32_t VK_BACKSPACE = 5;
constexpr uint32_t VK_TAB = 6;
constexpr uint32_t VK_NEWLINE = 8;
constexpr uint32_t VK_SHIFT = 9;
constexpr uint32_t VK_CTRL = 10;
constexpr uint32_t VK_ALT = 11;
constexpr uint32_t VK_ESC = 15;
constexpr uint32_t VK_SPACE = 16;
constexpr uint32_t VK_PAGEUP = 17;
constexpr uint32_t VK_PAGEDOWN = 18;
constexpr uint32_t VK_END = 19;
constexpr uint32_t VK_HOME = 20;
constexpr uint32_t VK_LEFT = 21;
constexpr uint32_t VK_UP = 22;
constexpr uint32_t VK_RIGHT = 23;
constexpr uint32_t VK_DOWN = 24;
constexpr uint32_t VK_INSERT = 26;
constexpr uint32_t VK_DELETE = 27;
constexpr uint32_t VK_ENTER = 30;  // the keypad's Enter
constexpr uint32_t VK_F1 = 32;     // VK_F1 + n - 1 is Fn, up to F12
constexpr uint32_t VK_F2 = 33;
constexpr uint32_t VK_F3 = 34;
constexpr uint32_t VK_F4 = 35;
constexpr uint32_t VK_F5 = 36;
constexpr uint32_t VK_F6 = 37;
constexpr uint32_t VK_F7 = 38;
constexpr uint32_t VK_F8 = 39;
constexpr uint32_t VK_F9 = 40;
constexpr uint32_t VK_F10 = 41;
constexpr uint32_t VK_F11 = 42;
constexpr uint32_t VK_F12 = 43;
constexpr uint32_t kVirtualKeyCount = 64;

}  // namespace platform
