// Messages shared by the standard controls, their class names, and the look they draw with.
#pragma once

#include <cstdint>

#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/entry_field.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/look.h"
#include "platform/win/controls/presentation_params.h"
#include "platform/win/controls/static.h"
#include "platform/win/messages.h"

namespace platform {

// ---- Messages shared by controls -------------------------------------------------------------

// Scroll notices a scroll bar sends its owner: mp1 the bar's id, mp2 (position, SB_* command).
constexpr uint32_t WM_HSCROLL = 0x0090;
constexpr uint32_t WM_VSCROLL = 0x0091;
// Sent to a window when one of its presentation parameters is set or removed: mp1 the PP_* id.
constexpr uint32_t WM_PRESPARAMCHANGED = 0x0092;
// Sent to the owner of an owner-drawn item: mp1 the control id, mp2 the item's record.
constexpr uint32_t WM_DRAWITEM = 0x0093;
// Sent to the owner to ask an owner-drawn item's height: mp1 the control id; answer the height.
constexpr uint32_t WM_MEASUREITEM = 0x0094;
// Sent (or, from another thread, posted) to a window after SetWindowText changed its text.
constexpr uint32_t WM_TEXTCHANGED = 0x0095;

// ---- Class names of the standard controls -----------------------------------------------------

constexpr const char* kButtonClass = "button";
constexpr const char* kStaticClass = "static";
constexpr const char* kEntryFieldClass = "entryfield";
constexpr const char* kListBoxClass = "listbox";
constexpr const char* kComboBoxClass = "combobox";
constexpr const char* kSpinButtonClass = "spinbutton";
constexpr const char* kSliderClass = "slider";
constexpr const char* kNotebookClass = "notebook";
constexpr const char* kScrollBarClass = "scrollbar";

}  // namespace platform
