/*
 * Small helpers for the warp dialogs: running one and reducing its outcome to a number, routing
 * its closing, and preparing erasable drawing.
 */
#include "effects/warp_dialog_kit.h"

#include "engine/engine.h"
#include "platform/win/dialogs.h"
#include "platform/win/messages.h"
#include "shell/error_reporter.h"
#include "shell/thread_wrappers.h"

namespace effects {

int32_t RunWarpDialog(platform::HWND owner, platform::WindowProc procedure, uint32_t id, void* data,
                      bool recordAllocated) {
    // Without a record the dialog is never opened, so its procedure need not cope with missing
    // data.
    if (!recordAllocated) {
        shell::ShowErrorMessage(engine::kOutOfMemory);
        return -1;
    }
    // Any result other than DID_OK counts as a cancel.
    return platform::RunModalDialog(owner, procedure, id, data) == platform::DID_OK ? 1 : 2;
}

platform::MRESULT HandleWarpDialogMessage(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                          platform::MPARAM mp2,
                                          std::initializer_list<platform::DialogCommand> commands) {
    if (msg == platform::WM_CLOSE) {
        // Closing takes the same path as the Cancel command, so cleanup belongs in that command's
        // handler alone. It is posted, and therefore runs after this message has returned.
        shell::PostMessageWithRetry(dialog, platform::WM_COMMAND, platform::DID_CANCEL, 0);
        return 1;
    }
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2, commands);
}

uint16_t PointerFlags(platform::MPARAM mp2) {
    return static_cast<uint16_t>(platform::LowWord(mp2));
}

platform::HPS GetXorPS(platform::HWND window) {
    const platform::HPS ps = platform::GetPS(window);
    if (ps == 0) return 0;
    platform::SetMix(ps, platform::FM_XOR);
    platform::SetColor(ps, platform::CLR_TRUE);
    return ps;
}

}  // namespace effects
