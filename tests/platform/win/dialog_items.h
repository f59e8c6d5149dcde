// Reading a dialog's items in window tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win.h"

namespace wintest {

// The texts of a list box item of the dialog, in order.
std::vector<std::string> ListItems(platform::HWND dialog, uint16_t list);
// The text of a dialog item.
std::string ItemText(platform::HWND dialog, uint16_t id);

}  // namespace wintest
