// The scroll bar control (class "scrollbar"), horizontal or vertical, used on its own in dialogs
// and as the frame controls FID_HORZSCROLL and FID_VERTSCROLL.
//
// The bar tells its owner what the user does with WM_HSCROLL (horizontal) or WM_VSCROLL
// (vertical): mp1 low word the bar's id, mp2 low word a position and high word an SB_* command.
// Arrows and page areas only ask: the owner moves the bar with SBM_SETPOS. The thumb is dragged
// by the bar itself, which reports SB_SLIDERTRACK while it moves and, at the release, takes the
// tracked position as its own before it sends SB_SLIDERPOSITION. Every action ends with
// SB_ENDSCROLL. Held arrows and page areas repeat on a timer. A bar whose range is empty shows no
// thumb and reports nothing.
//
// Creation data: null, or the template line (const ControlTemplate*) whose control data "min" and
// "max" give the range. Positions are signed 16-bit values. Keys while the bar has the focus: the arrow keys
// along the bar give line steps, Page Up and Page Down page steps.
#pragma once

#include <cstdint>

#include "platform/gpi/gpi.h"
#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform {

constexpr uint32_t SBS_HORZ = 0x0000;
constexpr uint32_t SBS_VERT = 0x0001;

// mp1 the position, mp2 (first, last). The position is kept inside the range.
constexpr uint32_t SBM_SETSCROLLBAR = 0x0280;
// mp1 the position, kept inside the range. Answers true.
constexpr uint32_t SBM_SETPOS = 0x0281;
// Answers the position.
constexpr uint32_t SBM_QUERYPOS = 0x0282;
// Answers (first, last).
constexpr uint32_t SBM_QUERYRANGE = 0x0283;
// mp1 (visible, total): the thumb covers visible / total of the shaft. Answers true.
constexpr uint32_t SBM_SETTHUMBSIZE = 0x0284;

// Commands, in the high word of mp2 of WM_HSCROLL and WM_VSCROLL.
constexpr uint16_t SB_LINEUP = 1;
constexpr uint16_t SB_LINELEFT = 1;
constexpr uint16_t SB_LINEDOWN = 2;
constexpr uint16_t SB_LINERIGHT = 2;
constexpr uint16_t SB_PAGEUP = 3;
constexpr uint16_t SB_PAGELEFT = 3;
constexpr uint16_t SB_PAGEDOWN = 4;
constexpr uint16_t SB_PAGERIGHT = 4;
constexpr uint16_t SB_SLIDERTRACK = 5;
constexpr uint16_t SB_SLIDERPOSITION = 6;
constexpr uint16_t SB_ENDSCROLL = 7;

// Registers the "scrollbar" class. Called by the layer before any control is created.
bool RegisterScrollBarClass();

enum class ArrowDirection : uint8_t { Up, Down, Left, Right };
// An arrow button as scroll bars and spin buttons draw it, in a PS made ready by
// PrepareControlPS: a raised face (sunken while pressed) with a filled arrow head, grey when
// disabled.
void DrawArrowButton(HPS ps, const RECTL& box, ArrowDirection direction, bool pressed, bool enabled);

}  // namespace platform
