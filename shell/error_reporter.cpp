/*
 * Shows modal OK boxes owned by the main frame, with text taken from the string table. Error codes
 * go through LoadErrorMessageTexts for title, text and icon, while plain strings are loaded
 * directly. Both paths use stack buffers, which remain valid because the box is dismissed before
 * the function returns.
 */
#include "shell/error_reporter.h"

#include "platform/res/resources.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "shell/error_codes.h"
#include "shell/shell_state.h"

namespace shell {

namespace {

constexpr uint32_t kOutOfRangeString = 404;

uint32_t IconStyle(ErrorIcon icon) {
    return icon == ErrorIcon::Warning ? platform::MB_WARNING : platform::MB_ERROR;
}

}  // namespace

void ShowErrorMessage(int32_t code) {
    char title[kMessageBufferBytes], text[kMessageBufferBytes];
    const ErrorIcon icon = LoadErrorMessageTexts(code, title, text);
    platform::MessageBox(platform::HWND_DESKTOP, gShell.mainFrame, text, title, 0,
                         platform::MB_OK | IconStyle(icon) | platform::MB_MOVEABLE);
}

void ShowStringMessage(uint32_t stringId) {
    char text[kMessageBufferBytes];
    platform::LoadStringResource(0, stringId, text, sizeof(text));
    platform::MessageBox(platform::HWND_DESKTOP, gShell.mainFrame, text, nullptr, 0,
                         platform::MB_OK | platform::MB_ERROR | platform::MB_MOVEABLE);
}

void ShowOutOfRangeMessage() {
    ShowStringMessage(kOutOfRangeString);
}

// The queue must exist before the box opens and outlast it. A thread that already has a queue
// should call ShowErrorMessage directly.
void ShowErrorFromWorker(int32_t code) {
    const platform::HMQ queue = platform::CreateWorkerMessageQueue();
    ShowErrorMessage(code);
    platform::DestroyWorkerMessageQueue(queue);
}

}  // namespace shell
