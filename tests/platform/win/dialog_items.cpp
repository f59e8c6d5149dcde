/*
 * Reads the items of a dialog through messages and works them through key presses. ListItems asks
 * a list for its count and then for one text after another, and both the selection lookup and the
 * choosing build on it. Choosing sends real keys, so the focus must have arrived before the first
 * one, while the wait for a dialog polls the focus from outside the dialog's thread.
 */
#include "tests/platform/win/dialog_items.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/keys.h"
#include "tests/platform/win/input_driver.h"

namespace wintest {

using namespace platform;

std::vector<std::string> ListItems(HWND dialog, uint16_t list) {
    std::vector<std::string> items;
    const auto count = static_cast<int32_t>(SendDialogItemMessage(dialog, list, LM_QUERYITEMCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i) {
        char text[260] = {};
        SendDialogItemMessage(dialog, list, LM_QUERYITEMTEXT,
                              MakeParam(static_cast<uint16_t>(i), sizeof text),
                              reinterpret_cast<MPARAM>(text));
        items.push_back(text);
    }
    return items;
}

std::string ItemText(HWND dialog, uint16_t id) {
    char text[260] = {};
    QueryDialogItemText(dialog, id, sizeof text, text);
    return text;
}

std::string SelectedItem(HWND dialog, uint16_t list) {
    // Read as a signed 16-bit number, so an answer of 0xFFFF becomes -1 and means no selection.
    const auto index = static_cast<int16_t>(SendDialogItemMessage(dialog, list, LM_QUERYSELECTION, 0, 0));
    return index < 0 ? "" : ListItems(dialog, list)[static_cast<size_t>(index)];
}

bool ChooseListItem(HWND dialog, uint16_t list, const std::string& item) {
    const std::vector<std::string> items = ListItems(dialog, list);
    const auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end()) return false;
    FocusDialogItem(dialog, list);
    if (!WaitUntilIdle(3000) || !PressKey(VK_HOME)) return false;
    // One Down for each item before the match: index 2 takes Home and two Downs. Of equal texts
    // the first is chosen.
    for (auto i = items.begin(); i != at; ++i) {
        if (!PressKey(VK_DOWN)) return false;
    }
    return true;
}

HWND WaitForFocusedDialog(const std::function<bool(HWND)>& isIt) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        const HWND focus = QueryFocus();
        const HWND parent = focus != 0 ? QueryWindow(focus, QW_PARENT) : 0;
        // A dialog that is found but does not settle within 3 seconds also gives 0.
        if (parent != 0 && isIt(parent)) return WaitUntilIdle(3000) ? parent : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

}  // namespace wintest
