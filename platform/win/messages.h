// Messages of the window manager: numbers, parameters and the queued-message record.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "platform/types.h"

namespace platform {

using MPARAM = uintptr_t;
using MRESULT = uintptr_t;
using WindowProc = MRESULT (*)(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2);

// A message as it comes out of a queue.
struct QMSG {
    HWND hwnd = NULLHANDLE;
    uint32_t msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    uint32_t time = 0;  // milliseconds, when it was queued
    POINTL ptl{};       // pointer position on the desktop when it was queued
};

// ---- Parameter packing: two 16-bit values, the first in the low word -------------------------

constexpr MPARAM MakeParam(uint16_t low, uint16_t high) {
    return MPARAM{low} | (MPARAM{high} << 16);
}
constexpr uint16_t LowWord(MPARAM mp) {
    return static_cast<uint16_t>(mp & 0xFFFF);
}
constexpr uint16_t HighWord(MPARAM mp) {
    return static_cast<uint16_t>((mp >> 16) & 0xFFFF);
}
// A point as two signed 16-bit values, x low and y high.
constexpr MPARAM PointParam(int32_t x, int32_t y) {
    return MakeParam(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}
constexpr POINTL ParamPoint(MPARAM mp) {
    return POINTL{static_cast<int16_t>(LowWord(mp)), static_cast<int16_t>(HighWord(mp))};
}
// A signed answer, so that -1 reads back as -1 at every width.
constexpr MRESULT SignedResult(int32_t value) {
    return static_cast<MRESULT>(static_cast<intptr_t>(value));
}

// ---- Message numbers. Private messages of the program start at WM_USER. ------------------------

constexpr uint32_t WM_NULL = 0;
constexpr uint32_t WM_CREATE = 1;  // mp1 creation data; answering non-zero refuses the creation
constexpr uint32_t WM_DESTROY = 2;
constexpr uint32_t WM_SIZE = 3;  // mp1 old (cx, cy), mp2 new (cx, cy)
constexpr uint32_t WM_MOVE = 4;
constexpr uint32_t WM_SHOW = 5;    // mp1 1 shown, 0 hidden
constexpr uint32_t WM_ENABLE = 6;  // mp1 1 enabled, 0 disabled
constexpr uint32_t WM_PAINT = 7;
constexpr uint32_t WM_COMMAND = 8;  // mp1 low word the command id
constexpr uint32_t WM_CONTROL = 9;  // mp1 (control id, notification code)
constexpr uint32_t WM_SYSCOMMAND = 10;
constexpr uint32_t WM_CLOSE = 11;
constexpr uint32_t WM_QUIT = 12;
constexpr uint32_t WM_TIMER = 13;  // mp1 the timer id
constexpr uint32_t WM_HELP = 14;
constexpr uint32_t WM_INITDLG = 15;       // mp1 focus window, mp2 creation record
constexpr uint32_t WM_SETFOCUS = 16;      // mp1 the other window, mp2 1 on gain, 0 on loss
constexpr uint32_t WM_ACTIVATE = 17;      // mp1 1 active, 0 inactive; mp2 the other window
constexpr uint32_t WM_SETSELECTION = 18;  // mp1 1 selected, 0 not
// Posted to every window on the desktop when the screen took a new size; mp2 the new (cx, cy).
// The screen is repainted by the windows as for an exposure; a frame passes this to its client.
constexpr uint32_t WM_SCREENSIZE = 19;
// Input. Pointer messages: mp1 the position in the window (PointParam), mp2 low word PF_* flags.
constexpr uint32_t WM_MOUSEMOVE = 32;
constexpr uint32_t WM_BUTTON1DOWN = 33;
constexpr uint32_t WM_BUTTON1UP = 34;
constexpr uint32_t WM_BUTTON1DBLCLK = 35;
constexpr uint32_t WM_BUTTON2DOWN = 36;
constexpr uint32_t WM_BUTTON2UP = 37;
constexpr uint32_t WM_BUTTON2DBLCLK = 38;
constexpr uint32_t WM_BUTTON3DOWN = 39;
constexpr uint32_t WM_BUTTON3UP = 40;
// Dragging: button 2 held down and moved beyond the drag distance (SV_CXDRAG, SV_CYDRAG) sends
// WM_BEGINDRAG (mp1 the point where button 2 went down); the button-2 release that ends such
// a drag comes as WM_ENDDRAG instead of WM_BUTTON2UP, so that button-2-up meanings (pop-up
// menus, cancelling) never fire at the end of a drag.
constexpr uint32_t WM_BEGINDRAG = 41;
constexpr uint32_t WM_ENDDRAG = 42;
// Keys: mp1 low word KC_* flags, high word the repeat count; mp2 low word the character,
// high word the virtual key (VK_*).
constexpr uint32_t WM_CHAR = 43;

constexpr uint32_t WM_USER = 4096;

// PF_*: button and modifier state carried by pointer messages.
constexpr uint16_t PF_BUTTON1 = 0x01;
constexpr uint16_t PF_BUTTON2 = 0x02;
constexpr uint16_t PF_BUTTON3 = 0x04;
constexpr uint16_t PF_SHIFT = 0x08;
constexpr uint16_t PF_CTRL = 0x10;
constexpr uint16_t PF_ALT = 0x20;

}  // namespace platform
