// Loading a dialog from its template: the dialog window, its controls by class name, and the
// initialisation message with the focus rule.
#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/frames.h"

namespace platform {
namespace {

using dialogs::DialogState;

// The frame-creation flags of the template's FS_* words.
uint32_t FrameFlagsOf(const DialogTemplate& dialog) {
    uint32_t flags = FCF_NOBYTEALIGN;
    if (HasStyle(dialog.styles, "FS_DLGBORDER")) flags |= FCF_DLGBORDER;
    if (HasStyle(dialog.styles, "FS_TITLEBAR")) flags |= FCF_TITLEBAR;
    if (HasStyle(dialog.styles, "FS_SYSMENU")) flags |= FCF_SYSMENU;
    return flags;
}

// A control's window style: shown unless WS_HIDDEN, with the value of every known word.
uint32_t ControlStyleOf(const ControlTemplate& control) {
    uint32_t style = HasStyle(control.styles, "WS_HIDDEN") ? 0 : WS_VISIBLE;
    for (const std::string& word : control.styles) {
        uint32_t value = 0;
        if (LookUpDialogStyleWord(word.c_str(), &value)) style |= value;
    }
    return style;
}

// Each control goes on top of the ones before it, so that the bottom-to-top order of the
// dialog's children is the template's (tab) order, and a group box lies under its buttons.
// A control whose class nobody registered is left out, as a missing item.
void CreateControl(HWND dialog, const POINTL& origin, const ControlTemplate& control) {
    const int32_t x = origin.x + DialogUnitsToPelsX(control.x);
    const int32_t y = origin.y + DialogUnitsToPelsY(control.y);
    CreateWindow(dialog, control.className.c_str(), control.text.c_str(), ControlStyleOf(control), x, y,
                 DialogUnitsToPelsX(control.cx), DialogUnitsToPelsY(control.cy), dialog, HWND_TOP,
                 static_cast<uint16_t>(control.id), const_cast<ControlTemplate*>(&control));
}

// WM_INITDLG; unless the procedure answered 1, the first tab stop gets the focus when the
// dialog shows (at once if the procedure showed it).
void InitializeDialog(HWND dialog, DialogState& state, void* createParam) {
    const HWND first = EnumDialogItem(dialog, 0, EDI_FIRSTTABITEM);
    state.pendingFocus = first != 0 ? first : dialog;
    const MRESULT answer = SendMessage(dialog, WM_INITDLG, first, reinterpret_cast<MPARAM>(createParam));
    if (answer == 1) {
        state.pendingFocus = 0;
    } else if (IsWindowVisible(dialog)) {
        TakePendingFocus(state);
    }
}

}  // namespace

namespace dialogs {

HWND LoadDialogFromTemplate(HWND parent, HWND owner, WindowProc procedure, const DialogTemplate& dialog,
                            void* createParam) {
    HWND frame = CreateDialogFrame(parent != 0 ? parent : HWND_DESKTOP, owner, dialog.title.c_str(),
                                   FrameFlagsOf(dialog), DialogUnitsToPelsX(dialog.x),
                                   DialogUnitsToPelsY(dialog.y), DialogUnitsToPelsX(dialog.cx),
                                   DialogUnitsToPelsY(dialog.cy), static_cast<uint16_t>(dialog.id));
    if (frame == 0) return 0;
    auto state = std::make_shared<DialogState>();
    state->frameProc = QueryWindowProc(frame);
    AddDialog(frame, state);
    SubclassWindow(frame, procedure != nullptr ? procedure : DefaultDialogProc);
    const POINTL origin = DialogAreaOrigin(frame);
    for (const ControlTemplate& control : dialog.controls) CreateControl(frame, origin, control);
    InitializeDialog(frame, *state, createParam);
    return frame;
}

}  // namespace dialogs

HWND LoadDialog(HWND parent, HWND owner, WindowProc procedure, HMODULE module, uint32_t id,
                void* createParam) {
    DialogTemplate dialog;
    if (!LoadDialogTemplate(module, id, &dialog)) return 0;
    return dialogs::LoadDialogFromTemplate(parent, owner, procedure, dialog, createParam);
}

}  // namespace platform
