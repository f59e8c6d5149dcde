/*
 * Builds the standard dialogs' templates in memory, places their windows and runs them to an end.
 * BuiltInDialog turns a caller's items into a full template, using Control for its own buttons;
 * once that is loaded, PlaceDialog and InsertListItem set up the live window, and RunModal runs
 * and destroys it.
 */
#include "platform/stddlg/dialog_support.h"

#include <utility>

#include "platform/win/dialogs.h"
#include "platform/win/win.h"

namespace platform::stddlg {

ControlTemplate Control(const char* cls, uint16_t id, const char* text, int32_t x, int32_t y, int32_t cx,
                        int32_t cy, std::vector<std::string> styles) {
    ControlTemplate control;
    control.className = cls;
    control.id = id;
    control.text = text;
    control.x = x;
    control.y = y;
    control.cx = cx;
    control.cy = cy;
    control.styles = std::move(styles);
    return control;
}

DialogTemplate BuiltInDialog(const char* title, int32_t cx, int32_t cy, std::vector<ControlTemplate> items,
                             uint16_t helpId) {
    DialogTemplate dialog;
    dialog.title = title;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.styles = {"FS_DLGBORDER", "FS_TITLEBAR", "FS_SYSMENU"};
    dialog.controls = std::move(items);
    // The buttons go after the caller's items, so each item keeps its index: the file dialog
    // relies on this to reach its entry field as controls[1].
    dialog.controls.push_back(
        Control("button", DID_OK, "~OK", 6, 6, 40, 14,
                {"BS_PUSHBUTTON", "BS_DEFAULT", "WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"}));
    dialog.controls.push_back(Control("button", DID_CANCEL, "~Cancel", 52, 6, 40, 14,
                                      {"BS_PUSHBUTTON", "WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"}));
    dialog.controls.push_back(Control("button", helpId, "~Help", 98, 6, 40, 14,
                                      {"BS_PUSHBUTTON", "BS_HELP", "WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"}));
    return dialog;
}

void InsertListItem(HWND dialog, uint16_t list, int16_t where, const char* text) {
    SendDialogItemMessage(dialog, list, LM_INSERTITEM, static_cast<MPARAM>(static_cast<uint16_t>(where)),
                          reinterpret_cast<MPARAM>(text));
}

void PlaceDialog(HWND dialog, bool centre, int32_t x, int32_t y) {
    if (centre) {
        SWP position{};
        QueryWindowPos(dialog, &position);
        // A dialog 400 wide on a screen of 1024 gets x = 312; one wider than the screen gets a
        // negative x.
        x = (QuerySystemValue(SV_CXSCREEN) - position.cx) / 2;
        y = (QuerySystemValue(SV_CYSCREEN) - position.cy) / 2;
    }
    SetWindowPos(dialog, 0, x, y, 0, 0, SWP_MOVE);
}

bool RunModal(HWND dialog, uint32_t* result) {
    // The result stays untouched here, so a file dialog that fails to load keeps the lReturn of 0
    // set beforehand.
    if (dialog == 0) return false;
    *result = ProcessDialog(dialog);
    DestroyWindow(dialog);
    return true;
}

}  // namespace platform::stddlg
