// The dialog's keyboard. Keys come here when the focus control left them alone: Tab and the
// arrows move the focus (Tab into a radio group to its checked button), Enter presses the default push button
// (or the focused one), Escape cancels, F1 asks for help, and a mnemonic presses its control. A dialog inside
// another window (a notebook page) passes what it does not use on to its owner.
#include "platform/win/dialogs/dialog_keys.h"

#include <cctype>
#include <vector>

#include "platform/win/controls/button.h"
#include "platform/win/controls/look.h"
#include "platform/win/dialogs/dialog_internal.h"

namespace platform::dialogs {
namespace {

struct Key {
    uint16_t flags;
    uint32_t virtualKey;  // 0 when the key has none
    uint32_t character;   // 0 when it gives none
};

Key ReadKey(MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = LowWord(mp1);
    return Key{flags, (flags & KC_VIRTUALKEY) ? HighWord(mp2) : 0u, (flags & KC_CHAR) ? LowWord(mp2) : 0u};
}

void Press(HWND control) {
    SendMessage(control, WM_PRESSCONTROL, 0, 0);
}

HWND FocusControl(HWND dialog) {
    return ControlHolding(dialog, QueryFocus());
}

// Tab into a group of radio buttons lands on the checked one, if any.
HWND CheckedRadioOf(HWND dialog, HWND target) {
    if (!(QueryDialogCode(target) & DLGC_RADIOBUTTON)) return target;
    const HWND first = EnumDialogItem(dialog, target, EDI_FIRSTGROUPITEM);
    const HWND last = EnumDialogItem(dialog, target, EDI_LASTGROUPITEM);
    bool inGroup = false;
    for (HWND control : DialogControls(dialog)) {
        inGroup = inGroup || control == first;
        if (inGroup && IsUsableControl(control) && (QueryDialogCode(control) & DLGC_RADIOBUTTON) &&
            SendMessage(control, BM_QUERYCHECK, 0, 0) != 0) {
            return control;
        }
        if (control == last) break;
    }
    return target;
}

MRESULT MoveFocus(HWND dialog, uint32_t code) {
    const HWND target = EnumDialogItem(dialog, FocusControl(dialog), code);
    if (target != 0) SetFocus(CheckedRadioOf(dialog, target));
    return 1;
}

// Arrows move within the group; an auto radio button the focus reaches is checked.
MRESULT MoveInGroup(HWND dialog, uint32_t code) {
    const HWND from = FocusControl(dialog);
    if (from == 0) return 0;
    const HWND target = EnumDialogItem(dialog, from, code);
    if (target == 0 || target == from) return 1;
    SetFocus(target);
    if (QueryDialogCode(target) & DLGC_RADIOBUTTON) Press(target);
    return 1;
}

HWND FindDefaultButton(HWND dialog) {
    for (HWND control : DialogControls(dialog)) {
        if (IsUsableControl(control) && (QueryDialogCode(control) & DLGC_DEFAULT)) return control;
    }
    return 0;
}

MRESULT PressDefault(HWND dialog) {
    HWND button = FocusControl(dialog);
    if (!(QueryDialogCode(button) & DLGC_PUSHBUTTON)) button = FindDefaultButton(dialog);
    if (button == 0) return 0;
    Press(button);
    return 1;
}

// The first usable control after index that is not a label.
HWND ControlAfterLabel(const std::vector<HWND>& controls, size_t index) {
    for (size_t i = index + 1; i < controls.size(); ++i) {
        if (IsUsableControl(controls[i]) && !(QueryDialogCode(controls[i]) & DLGC_STATIC)) return controls[i];
    }
    return 0;
}

void ChooseByMnemonic(const std::vector<HWND>& controls, size_t index) {
    const HWND control = controls[index];
    const uint32_t code = QueryDialogCode(control);
    if (code & DLGC_STATIC) {
        const HWND next = ControlAfterLabel(controls, index);
        if (next != 0) SetFocus(next);
        return;
    }
    SetFocus(control);
    if (code & DLGC_BUTTON) Press(control);
}

// Looks for the control whose "~" letter is the character, starting after the focus control.
MRESULT MatchMnemonic(HWND dialog, uint32_t character) {
    if (character == 0 || character > 0x7F) return 0;
    const char wanted = static_cast<char>(std::tolower(static_cast<int>(character)));
    const std::vector<HWND> controls = DialogControls(dialog);
    const HWND focus = FocusControl(dialog);
    size_t start = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i] == focus) start = i + 1;
    }
    for (size_t k = 0; k < controls.size(); ++k) {
        const size_t i = (start + k) % controls.size();
        char text[256] = {};
        QueryWindowText(controls[i], sizeof text, text);
        if (IsUsableControl(controls[i]) && QueryMnemonic(text) == wanted) {
            ChooseByMnemonic(controls, i);
            return 1;
        }
    }
    return 0;
}

// A letter alone is a mnemonic unless the focus control takes typed characters.
bool IsMnemonicKey(HWND dialog, const Key& key) {
    if (key.character == 0 || (key.flags & KC_CTRL)) return false;
    return (key.flags & KC_ALT) || !(QueryDialogCode(FocusControl(dialog)) & DLGC_ENTRYFIELD);
}

bool IsPage(HWND dialog) {
    return QueryWindow(dialog, QW_PARENT) != HWND_DESKTOP;
}

MRESULT HandleKeyDown(HWND dialog, const Key& key) {
    const bool shift = (key.flags & KC_SHIFT) != 0;
    switch (key.virtualKey) {
        case VK_TAB:
            return MoveFocus(dialog, shift ? EDI_PREVTABITEM : EDI_NEXTTABITEM);
        case VK_LEFT:
        case VK_UP:
            return MoveInGroup(dialog, EDI_PREVGROUPITEM);
        case VK_RIGHT:
        case VK_DOWN:
            return MoveInGroup(dialog, EDI_NEXTGROUPITEM);
        case VK_NEWLINE:
        case VK_ENTER:
            return PressDefault(dialog);
        case VK_ESC:
            if (IsPage(dialog)) return 0;
            SendMessage(dialog, WM_COMMAND, MakeParam(DID_CANCEL, 0), 0);
            return 1;
        case VK_F1:
            if (IsPage(dialog)) return 0;
            SendMessage(dialog, WM_HELP, MakeParam(QueryWindowId(FocusControl(dialog)), 0), 0);
            return 1;
        default:
            return IsMnemonicKey(dialog, key) ? MatchMnemonic(dialog, key.character) : 0;
    }
}

}  // namespace

MRESULT HandleDialogKey(HWND dialog, MPARAM mp1, MPARAM mp2) {
    const Key key = ReadKey(mp1, mp2);
    const MRESULT used = (key.flags & KC_KEYUP) ? 0 : HandleKeyDown(dialog, key);
    if (used != 0 || !IsPage(dialog)) return used;
    return DefaultWindowProc(dialog, WM_CHAR, mp1, mp2);
}

}  // namespace platform::dialogs
