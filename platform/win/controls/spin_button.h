// The spin button control (class "spinbutton"): a numeric field with up and down arrows.
//
// The field is the spin button window itself: its window text is the text shown, it takes the
// focus and the typed characters. A master has arrows (SPBS_MASTER, or neither style); with
// SPBS_NOFIELD it is arrows only. A servant (SPBS_SERVANT) has no arrows; SPBM_SETMASTER links it
// to a master whose arrows and Up/Down keys then spin the servant that has the focus.
//
// Spinning moves the value one step within the limits, wrapping from one limit to the other
// unless SPBS_NOWRAP stops it there. Arrows first take over a valid typed value. A held arrow
// repeats on a timer.
//
// Creation data: null, or the template line (const ControlTemplate*) whose control data give
// "min", "max" and "chars" (the text limit).
//
// The owner gets WM_CONTROL, mp1 (id, SPBN_*), mp2 the spin button: SPBN_UPARROW and
// SPBN_DOWNARROW when an arrow is pressed or repeats (an answer other than 0 means the owner did
// the step itself, and the value is left alone), SPBN_ENDSPIN when it is released, SPBN_CHANGE
// whenever the text changes (typing, spinning, SPBM_SETCURRENTVALUE, SPBM_SETLIMITS), and
// SPBN_SETFOCUS, SPBN_KILLFOCUS.
#pragma once

#include <cstdint>

#include "platform/win/messages.h"

namespace platform {

constexpr uint32_t SPBS_NUMERICONLY = 0x0001;  // only digits (and a leading minus) can be typed
constexpr uint32_t SPBS_READONLY = 0x0002;     // nothing can be typed; the arrows still spin
constexpr uint32_t SPBS_MASTER = 0x0010;
constexpr uint32_t SPBS_SERVANT = 0x0020;
constexpr uint32_t SPBS_NOFIELD = 0x0040;  // arrows only
constexpr uint32_t SPBS_NOWRAP = 0x0080;   // spinning stops at the limits

// mp1 the upper limit, mp2 the lower limit (signed 32-bit). The value is brought inside them.
constexpr uint32_t SPBM_SETLIMITS = 0x0200;
// mp1 the value (signed 32-bit), brought inside the limits: an outside value shows the limit.
constexpr uint32_t SPBM_SETCURRENTVALUE = 0x0201;
// mp1 int32_t* that gets the value, mp2 (0, SPBQ_*). Answers true when the text is a number
// inside the limits.
constexpr uint32_t SPBM_QUERYVALUE = 0x0202;
// mp1 the most characters that can be typed, 1 to 11.
constexpr uint32_t SPBM_SETTEXTLIMIT = 0x0203;
// mp1 the master for this servant (0 unlinks).
constexpr uint32_t SPBM_SETMASTER = 0x0204;
// mp1 the number of steps.
constexpr uint32_t SPBM_SPINUP = 0x0205;
constexpr uint32_t SPBM_SPINDOWN = 0x0206;

// How SPBM_QUERYVALUE treats typed text. SPBQ_ALWAYSUPDATE: a number inside the limits becomes
// the value; one outside them becomes the nearer limit; text that is no number leaves the value,
// and the field shows the value again. SPBQ_UPDATEIFVALID: only a number inside the limits
// becomes the value. SPBQ_DONOTUPDATE: the value as it is.
constexpr uint16_t SPBQ_UPDATEIFVALID = 0;
constexpr uint16_t SPBQ_ALWAYSUPDATE = 1;
constexpr uint16_t SPBQ_DONOTUPDATE = 3;

// Notification codes.
constexpr uint16_t SPBN_UPARROW = 522;
constexpr uint16_t SPBN_DOWNARROW = 523;
constexpr uint16_t SPBN_ENDSPIN = 524;
constexpr uint16_t SPBN_CHANGE = 525;
constexpr uint16_t SPBN_SETFOCUS = 526;
constexpr uint16_t SPBN_KILLFOCUS = 527;

// Registers the "spinbutton" class and its style words. Called by the layer before any control
// is created.
bool RegisterSpinButtonClass();

}  // namespace platform
