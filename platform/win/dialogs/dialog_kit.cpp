/*
 * Looks up a dialog's command by id in list order, so the first of two equal ids wins.
 */
#include "platform/win/dialog_kit.h"

namespace platform {

MRESULT HandleDialogCommands(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2,
                             std::initializer_list<DialogCommand> commands) {
    if (msg == WM_COMMAND) {
        for (const DialogCommand& command : commands) {
            if (command.id != LowWord(mp1)) continue;
            command.act(dialog);
            // The default dismissal is skipped here, so act itself must call DismissDialog to
            // close the dialog.
            return 0;
        }
    }
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

}  // namespace platform
