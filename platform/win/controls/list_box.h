// The list box class ("listbox"): a column of text items, one of them selected.
//
// Items are kept in insertion order, or in sorted order when inserted with LIT_SORTASCENDING or
// LIT_SORTDESCENDING (letters compared without regard to case; equal items keep their order).
// A vertical scroll bar (class "scrollbar") shows when the items overflow. The pointer selects the
// item under it (dragging moves the selection); Up, Down, Home, End, Page Up and Page Down move
// the selection; a double click or Enter tells the owner LN_ENTER. Every change of the selection
// by the user, and every LM_SELECTITEM that selects (even the item already selected), tells the
// owner LN_SELECT. Items are drawn in the window's font
// (PP_FONTNAMESIZE, such as "10.Courier").
//
// Notices to the owner: WM_CONTROL (id, LN_*) with mp2 the list box.
#pragma once

#include <cstdint>

namespace platform {

// Index values.
constexpr int16_t LIT_END = -1;
constexpr int16_t LIT_FIRST = -1;
constexpr int16_t LIT_NONE = -1;
constexpr int16_t LIT_SORTASCENDING = -2;
constexpr int16_t LIT_SORTDESCENDING = -3;
constexpr int16_t LIT_ERROR = -3;

// Answers the number of items.
constexpr uint32_t LM_QUERYITEMCOUNT = 0x0150;
// mp1 the index (or LIT_END, LIT_SORTASCENDING, LIT_SORTDESCENDING), mp2 the text. Answers the
// index the item got, or LIT_ERROR for an index beyond the end. Negative answers are the
// sign-extended values, so they compare equal as 16- or 32-bit numbers.
constexpr uint32_t LM_INSERTITEM = 0x0151;
// mp1 the index to show at the top. Answers 1.
constexpr uint32_t LM_SETTOPINDEX = 0x0152;
// mp1 the index. Answers the number of items left.
constexpr uint32_t LM_DELETEITEM = 0x0153;
// mp1 the index (LIT_NONE with mp2 0: deselect whatever is selected), mp2 1 select, 0 deselect.
// Answers 1, 0 for an index beyond the end.
constexpr uint32_t LM_SELECTITEM = 0x0154;
// Answers the selected index, or LIT_NONE.
constexpr uint32_t LM_QUERYSELECTION = 0x0155;
// mp1 the index. Answers the length of its text (0 for none).
constexpr uint32_t LM_QUERYITEMTEXTLENGTH = 0x0157;
// mp1 (index, buffer size), mp2 the buffer: copies at most size - 1 characters and a terminating 0.
// Answers the characters copied.
constexpr uint32_t LM_QUERYITEMTEXT = 0x0158;
// mp1 the index, mp2 a value kept with the item. Answers 1.
constexpr uint32_t LM_SETITEMHANDLE = 0x0159;
// mp1 the index. Answers the item's value (0 for none).
constexpr uint32_t LM_QUERYITEMHANDLE = 0x015A;
// mp1 (LSS_* flags, the index after which to start or LIT_FIRST), mp2 the text. Answers the first
// matching index after the start (wrapping round), or LIT_NONE.
constexpr uint32_t LM_SEARCHSTRING = 0x015B;
// Answers the index shown at the top (LIT_NONE when empty).
constexpr uint32_t LM_QUERYTOPINDEX = 0x015C;
// Deletes every item. Answers 1.
constexpr uint32_t LM_DELETEALL = 0x015D;

// Search flags: a whole-text match unless LSS_PREFIX or LSS_SUBSTRING; letters without regard to
// case unless LSS_CASESENSITIVE.
constexpr uint16_t LSS_CASESENSITIVE = 0x0001;
constexpr uint16_t LSS_PREFIX = 0x0002;
constexpr uint16_t LSS_SUBSTRING = 0x0004;

constexpr uint16_t LN_SELECT = 1;
constexpr uint16_t LN_SETFOCUS = 2;
constexpr uint16_t LN_KILLFOCUS = 3;
constexpr uint16_t LN_SCROLL = 4;
constexpr uint16_t LN_ENTER = 5;

bool RegisterListBoxClass();

}  // namespace platform
