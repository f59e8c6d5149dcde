// The buttons of the tools window, as the window makes and measures them.
#pragma once

#include "platform/win/win.h"

namespace canvas {

constexpr const char* kToolButtonClass = "ToolsClass";
// The texts of the tool-table entries are strings 28 to 43, their icons pointers 2 to 17.
constexpr uint32_t kFirstToolText = 28;
constexpr uint32_t kFirstToolIcon = 2;

// Registers "ToolsClass" and makes the sixteen buttons of the tool table in the dialog, shown,
// each with its text and icon; false when one cannot be made.
bool CreateToolButtons(platform::HWND dialog);
// The widest button text and the largest maximum-baseline extent of the buttons' fonts.
platform::SIZEL MeasureToolButtonTexts(platform::HWND dialog);

}  // namespace canvas
