#include "tests/platform/win/dialog_items.h"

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

}  // namespace wintest
