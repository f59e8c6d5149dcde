// Reading and choosing a dialog's items in window tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/win.h"

namespace wintest {

// The texts of a list box item of the dialog, in order.
std::vector<std::string> ListItems(platform::HWND dialog, uint16_t list);
// The text of a dialog item.
std::string ItemText(platform::HWND dialog, uint16_t id);
// The text of the list's selected item, "" when none is selected.
std::string SelectedItem(platform::HWND dialog, uint16_t list);
// Gives the list the focus and moves its selection to the item with that text with Home and
// Down, as a user does; false when the list has no such item.
bool ChooseListItem(platform::HWND dialog, uint16_t list, const std::string& item);
// Waits until the focus is in a dialog that passes the test (another thread runs it), and for
// the queues to be idle: the dialog, or 0 when none came.
platform::HWND WaitForFocusedDialog(const std::function<bool(platform::HWND)>& isIt);

}  // namespace wintest
