// The entry field class ("entryfield"): editable text, kept as the window's text; one line, or
// lines wrapped at words with ES_MULTILINE.
//
// Typing inserts at the cursor (or replaces the selection); Insert toggles overtype. Backspace,
// Delete, Home, End, Left and Right edit and move, Shift with the movement keys selects. The
// pointer places the cursor and drags a selection; a double click selects everything. Typing that
// would pass the text limit is refused with the alarm, as is typing past the field's right edge
// without ES_AUTOSCROLL (with it, the text scrolls to keep the cursor in view). Keys the field
// does not use (Tab, Enter, Escape, Up, Down ...) go on to its owner.
//
// Notices to the owner (WM_CONTROL, mp2 the field): EN_SETFOCUS, EN_KILLFOCUS, and EN_CHANGE for
// every change of the text, typed or set with SetWindowText (which also puts the cursor at the
// start). A field created from a dialog template takes its text limit from the "chars" data.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_AUTOSCROLL = 0x0004;
constexpr uint32_t ES_MARGIN = 0x0008;     // a sunken border with a margin inside
constexpr uint32_t ES_READONLY = 0x0020;   // shown and selectable, not editable
constexpr uint32_t ES_NUMERIC = 0x0400;    // digits only, with a minus sign in front
constexpr uint32_t ES_MULTILINE = 0x0800;  // Enter starts a new line; the selection is not shown

// Answers whether the text changed since the last EM_QUERYCHANGED.
constexpr uint32_t EM_QUERYCHANGED = 0x0130;
// Answers the selection as (first, last): the characters first .. last - 1 are selected.
constexpr uint32_t EM_QUERYSEL = 0x0131;
// mp1 (first, last) selects characters first .. last - 1 (kept inside the text); the cursor goes
// to last. Answers 1.
constexpr uint32_t EM_SETSEL = 0x0132;
// mp1 the most characters typing may give the text (32 until set). Answers 1.
constexpr uint32_t EM_SETTEXTLIMIT = 0x0133;
// mp1 1 insert mode, 0 overtype. Answers the previous mode.
constexpr uint32_t EM_SETINSERTMODE = 0x0134;

constexpr uint16_t EN_SETFOCUS = 0x0001;
constexpr uint16_t EN_KILLFOCUS = 0x0002;
constexpr uint16_t EN_CHANGE = 0x0004;

bool RegisterEntryFieldClass();

}  // namespace platform
