// The button class ("button"): push buttons, check boxes and radio buttons.
//
// A push button posts WM_COMMAND (mp1 its id, mp2 (CMDSRC_PUSHBUTTON, 1)) to its owner when
// button 1 is released over it, or Space is released while it has the focus; a BS_HELP button
// posts WM_HELP the same way instead. Check boxes and radio buttons send their owner WM_CONTROL
// (id, BN_CLICKED) with mp2 the button on every click; an automatic check box toggles first, an
// automatic radio button checks itself and unchecks the other radio buttons of its group. A
// group runs in template order (siblings from the bottom of the z-order up, as dialogs create
// them) from a sibling with WS_GROUP to the next sibling with WS_GROUP.
// BM_CLICK and WM_PRESSCONTROL act as such a click; BM_SETCHECK only sets the state.
#pragma once

#include <cstdint>

namespace platform {

// Kinds, in the low 4 bits of the style.
constexpr uint32_t BS_PUSHBUTTON = 0x0000;
constexpr uint32_t BS_CHECKBOX = 0x0001;
constexpr uint32_t BS_AUTOCHECKBOX = 0x0002;
constexpr uint32_t BS_RADIOBUTTON = 0x0003;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x0004;
constexpr uint32_t BS_PRIMARYSTYLES = 0x000F;
constexpr uint32_t BS_HELP = 0x0100;            // posts WM_HELP, not WM_COMMAND
constexpr uint32_t BS_DEFAULT = 0x0400;         // the default push button: a heavier border
constexpr uint32_t BS_NOPOINTERFOCUS = 0x0800;  // a click leaves the focus where it is

// Acts as a click by the user. Answers 0.
constexpr uint32_t BM_CLICK = 0x0100;
// Answers the index, within its group, of the checked radio button (-1: none).
constexpr uint32_t BM_QUERYCHECKINDEX = 0x0101;
// Answers whether the button is shown pressed.
constexpr uint32_t BM_QUERYHILITE = 0x0102;
// mp1 1 shows the button pressed, 0 released. Answers the previous state.
constexpr uint32_t BM_SETHILITE = 0x0103;
// Answers 1 when checked, 0 when not.
constexpr uint32_t BM_QUERYCHECK = 0x0104;
// mp1 1 checks, 0 unchecks; nothing else changes and nobody is told. Answers the previous state.
constexpr uint32_t BM_SETCHECK = 0x0105;
// mp1 1 makes a push button the default one (BS_DEFAULT), 0 takes that away. Answers 1.
constexpr uint32_t BM_SETDEFAULT = 0x0106;

// Notification codes of WM_CONTROL.
constexpr uint16_t BN_CLICKED = 1;
constexpr uint16_t BN_DBLCLICKED = 2;

// The source word (mp2 low word) of WM_COMMAND and WM_HELP from a push button.
constexpr uint16_t CMDSRC_PUSHBUTTON = 1;

bool RegisterButtonClass();

}  // namespace platform
