// The order of a dialog's controls (tab order, groups) and what kind each control is.
#include <vector>

#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/frames.h"

namespace platform {
namespace {

constexpr uint16_t kFirstFrameControlId = FID_SYSMENU;
constexpr uint16_t kLastFrameControlId = FID_CLIENT;

bool HasStyleBits(HWND window, uint32_t bits) {
    return (QueryWindowStyle(window) & bits) == bits;
}

bool IsTabStop(HWND window) {
    return dialogs::IsUsableControl(window) && HasStyleBits(window, WS_TABSTOP);
}

int IndexOf(const std::vector<HWND>& controls, HWND item) {
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i] == item) return static_cast<int>(i);
    }
    return -1;
}

// The group holding index: [first, end).
struct Group {
    int first, end;
};
Group GroupAt(const std::vector<HWND>& controls, int index) {
    Group group{index, index + 1};
    while (group.first > 0 && !HasStyleBits(controls[group.first], WS_GROUP)) --group.first;
    while (group.end < static_cast<int>(controls.size()) && !HasStyleBits(controls[group.end], WS_GROUP)) {
        ++group.end;
    }
    return group;
}

// The next tab stop after (step 1) or before (step -1) from, wrapping; from may be -1 or size.
HWND StepTab(const std::vector<HWND>& controls, int from, int step) {
    const int n = static_cast<int>(controls.size());
    for (int k = 1; k <= n; ++k) {
        const int i = ((from + step * k) % n + n) % n;
        if (IsTabStop(controls[i])) return controls[i];
    }
    return 0;
}

// The next usable control of the group after or before index, wrapping within the group.
HWND StepGroup(const std::vector<HWND>& controls, int index, int step) {
    const Group group = GroupAt(controls, index);
    const int n = group.end - group.first;
    for (int k = 1; k < n; ++k) {
        const int i = group.first + ((index - group.first + step * k) % n + n) % n;
        if (dialogs::IsUsableControl(controls[i])) return controls[i];
    }
    return controls[index];
}

HWND EnumFromItem(const std::vector<HWND>& controls, int index, uint32_t code) {
    switch (code) {
        case EDI_NEXTTABITEM:
            return StepTab(controls, index, 1);
        case EDI_PREVTABITEM:
            // Back to the tab stop before the item's group, not to the group's own first control.
            return StepTab(controls, GroupAt(controls, index).first, -1);
        case EDI_FIRSTGROUPITEM:
            return controls[GroupAt(controls, index).first];
        case EDI_LASTGROUPITEM:
            return controls[GroupAt(controls, index).end - 1];
        case EDI_NEXTGROUPITEM:
            return StepGroup(controls, index, 1);
        case EDI_PREVGROUPITEM:
            return StepGroup(controls, index, -1);
        default:
            return 0;
    }
}

}  // namespace

HWND EnumDialogItem(HWND dialog, HWND item, uint32_t code) {
    const std::vector<HWND> controls = dialogs::DialogControls(dialog);
    if (controls.empty()) return 0;
    const int n = static_cast<int>(controls.size());
    if (code == EDI_FIRSTTABITEM) return StepTab(controls, -1, 1);
    if (code == EDI_LASTTABITEM) return StepTab(controls, n, -1);
    const int index = IndexOf(controls, dialogs::ControlHolding(dialog, item));
    if (index < 0) return code == EDI_NEXTTABITEM ? StepTab(controls, -1, 1) : 0;
    return EnumFromItem(controls, index, code);
}

namespace dialogs {

// The frame's own controls (title bar, system menu ...) have ids from 0x8000 up and are left out.
std::vector<HWND> DialogControls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND w = QueryWindow(dialog, QW_BOTTOM); w != 0; w = QueryWindow(w, QW_PREV)) {
        if (QueryWindowId(w) < kFirstFrameControlId || QueryWindowId(w) > kLastFrameControlId)
            controls.push_back(w);
    }
    return controls;
}

bool IsUsableControl(HWND window) {
    const uint32_t style = QueryWindowStyle(window);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

uint32_t QueryDialogCode(HWND window) {
    return window != 0 ? static_cast<uint32_t>(SendMessage(window, WM_QUERYDLGCODE, 0, 0)) : 0;
}

HWND ControlHolding(HWND dialog, HWND window) {
    while (window != 0 && window != HWND_DESKTOP && window != dialog) {
        const HWND parent = QueryWindow(window, QW_PARENT);
        if (parent == dialog) return window;
        window = parent;
    }
    return 0;
}

}  // namespace dialogs
}  // namespace platform
