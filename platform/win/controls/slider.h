// The slider control (class "slider"): a horizontal shaft with an arm that stops at a number of
// increments, tick marks and scale texts above the shaft and detent marks below it.
//
// Geometry: the arm is kSliderArmWidth pels wide; at increment i its left edge stands
// i x spacing pels (rounded) right of the shaft's left end, so the arm's pixel position (the "range
// value") is linear in the increment with increment 0 at pixel 0. The shaft is that position at
// the last increment plus kSliderArmWidth long and starts kSliderShaftIndent pels from the left, at
// height kSliderShaftBottom with SLS_BOTTOM, centred otherwise. The spacing is the template's
// (whole pels), else the most whole pels that fit the window, or a fraction of a pel when the
// window is narrower than the increments are many.
//
// Creation data: null, or the template line (const ControlTemplate*) whose control data give
// "positions" (the number of increments, default 2), "spacing" and "tickN=size" (a tick mark of
// that length at increment N).
//
// The owner gets WM_CONTROL, mp1 (id, SLN_*), mp2 the arm's increment: SLN_SLIDERTRACK while the
// arm is dragged, SLN_CHANGE when it has moved by mouse, keys or SLM_SETSLIDERINFO (every set
// reports, also to the same increment), SLN_SETFOCUS and SLN_KILLFOCUS. Keys: Left and Down one
// increment back, Right and Up one forward, Home and End to the ends. A click on the shaft moves
// the arm one increment towards the pointer; a click on a detent mark moves it to the detent.
#pragma once

#include <cstdint>

#include "platform/win/messages.h"

namespace platform {

constexpr uint32_t SLS_HORIZONTAL = 0x0000;
constexpr uint32_t SLS_BOTTOM = 0x0002;  // the shaft near the bottom, scale above

// Adds a detent: mp1 its pixel position along the shaft (a range value). Answers its id (not 0).
constexpr uint32_t SLM_ADDDETENT = 0x0220;
// mp1 (SMA_* attribute, SMA_* unit for the arm position); answers the value (below).
constexpr uint32_t SLM_QUERYSLIDERINFO = 0x0221;
// mp1 as SLM_QUERYSLIDERINFO, mp2 the new value. Answers true.
constexpr uint32_t SLM_SETSLIDERINFO = 0x0222;
// mp1 (increment or SMA_SETALLTICKS, length in pels; 0 removes). Answers true.
constexpr uint32_t SLM_SETTICKSIZE = 0x0223;
// mp1 the increment, mp2 the text (const char*, copied; null removes). Answers true.
constexpr uint32_t SLM_SETSCALETEXT = 0x0224;

// Attributes of SLM_QUERYSLIDERINFO and SLM_SETSLIDERINFO.
constexpr uint16_t SMA_SHAFTDIMENSIONS = 0;      // (length, breadth); query only
constexpr uint16_t SMA_SHAFTPOSITION = 1;        // (x, y) of the shaft's lower left in the window
constexpr uint16_t SMA_SLIDERARMDIMENSIONS = 2;  // (width, height); query only
constexpr uint16_t SMA_SLIDERARMPOSITION = 3;    // in the unit below
// Units of the arm position: pels along the shaft, answered as (pels, range length in pels), or
// increments.
constexpr uint16_t SMA_RANGEVALUE = 0;
constexpr uint16_t SMA_INCREMENTVALUE = 1;
constexpr uint16_t SMA_SETALLTICKS = 0xFFFF;

// Notification codes.
constexpr uint16_t SLN_CHANGE = 1;
constexpr uint16_t SLN_SLIDERTRACK = 2;
constexpr uint16_t SLN_SETFOCUS = 3;
constexpr uint16_t SLN_KILLFOCUS = 4;

constexpr int32_t kSliderArmWidth = 8;
constexpr int32_t kSliderArmHeight = 18;
constexpr int32_t kSliderShaftBreadth = 6;
constexpr int32_t kSliderShaftIndent = 5;
constexpr int32_t kSliderShaftBottom = 6;

// Registers the "slider" class and its style words. Called by the layer before any control is
// created.
bool RegisterSliderClass();

}  // namespace platform
