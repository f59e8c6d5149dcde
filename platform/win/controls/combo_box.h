// The combination box class ("combobox"): an entry field with a list that drops below it.
//
// The box takes the height of its field; the rest of the rectangle it was created with is the
// height of the dropped list, which opens below it (as a window beside the box, on top of its
// siblings) when the arrow button is pressed, when a CBS_DROPDOWNLIST field is clicked, or on
// Alt+Down, and closes when an item is clicked, on Enter or Escape, or when the focus leaves
// the box. Up and Down select the previous or next item while the field has the focus.
//
// The list messages (LM_*) and the entry field messages (EM_*) sent to the box go to its list and
// its field. The box's window text is the field's text: SetWindowText sets the field without
// selecting an item, QueryWindowText reads it. Selecting an item, by the user or with
// LM_SELECTITEM, puts its text in the field.
//
// Notices to the owner (WM_CONTROL (id, CBN_*), mp2 the box): CBN_EFCHANGE for every change of the
// field's text (typed, set, or from a selection), CBN_LBSELECT after a selection, CBN_LBSCROLL when
// the list scrolls, CBN_SHOWLIST when the list opens, CBN_ENTER for Enter or a double click in the
// list.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t CBS_DROPDOWN = 0x0002;      // the field can be typed in
constexpr uint32_t CBS_DROPDOWNLIST = 0x0004;  // the field only shows the selected item

// mp1 1 opens the list, 0 closes it. Answers 1.
constexpr uint32_t CBM_SHOWLIST = 0x01C0;
// Answers 1 while the list is open.
constexpr uint32_t CBM_ISLISTSHOWING = 0x01C1;

constexpr uint16_t CBN_EFCHANGE = 1;
constexpr uint16_t CBN_LBSELECT = 4;
constexpr uint16_t CBN_LBSCROLL = 5;
constexpr uint16_t CBN_SHOWLIST = 6;
constexpr uint16_t CBN_ENTER = 7;

// Ids of the box's field (its child) and list (owned by it).
constexpr uint16_t CBID_LIST = 0x029A;
constexpr uint16_t CBID_EDIT = 0x029B;

bool RegisterComboBoxClass();

}  // namespace platform
