// Program commands: Exit and the product information.
#include <atomic>

#include "platform/sys/sys.h"
#include "shell/command_handlers.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "shell/thread_wrappers.h"

namespace shell {
namespace {

// The exit thread last started; a second Exit while it runs starts nothing.
std::atomic<platform::ThreadId> gExitThread{-1};

}  // namespace

void StartExit(const CommandCall&) {
    const platform::ThreadId running = gExitThread.load();
    if (running != -1 && platform::IsThreadAlive(running)) return;
    platform::ThreadId id = -1;
    StartThread(&id, ExitApplicationThread, nullptr, kThreadStackBytes);
    gExitThread = id;
}

// Without a readable splash file nothing is shown and nothing is said.
void ShowProductInformation(const CommandCall&) {
    platform::HWND client = 0;
    ShowSplashWindow(&client);
}

}  // namespace shell
