#include "shell/exit_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "shell/main_window.h"
#include "shell/thread_wrappers.h"

namespace shell {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr char kExitByte = 'x';
constexpr char kStopByte = 's';

int gPipe[2] = {-1, -1};
platform::HWND gTarget = 0;
platform::ThreadId gWatcher = -1;

// Runs in signal context: only write(2), which is async-signal-safe, and errno kept.
void OnSignal(int) {
    const int saved = errno;
    const char byte = kExitByte;
    [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
    errno = saved;
}

void Watch(void*) {
    // Named, so that a debugger or a test sees that the signals are taken.
    pthread_setname_np(pthread_self(), "tn-signals");
    char byte = 0;
    for (;;) {
        const ssize_t got = read(gPipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == kStopByte) return;
        PostMessageWithRetry(gTarget, platform::WM_COMMAND, kExitCommand, 0);
    }
}

void SetHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

void ClosePipe() {
    for (int& end : gPipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}

}  // namespace

bool StartExitOnSignals(platform::HWND mainClient) {
    if (pipe2(gPipe, O_CLOEXEC) != 0) return false;
    // A full pipe must never block the handler; the watcher is already due to post then.
    fcntl(gPipe[1], F_SETFL, O_NONBLOCK);
    gTarget = mainClient;
    if (StartThread(&gWatcher, Watch, nullptr, kThreadStackBytes) != 0) {
        ClosePipe();
        return false;
    }
    SetHandlers(OnSignal);
    return true;
}

void StopExitOnSignals() {
    if (gWatcher < 0) return;
    SetHandlers(SIG_DFL);
    const char byte = kStopByte;
    while (write(gPipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
    platform::WaitThreadEnd(gWatcher, platform::SEM_INDEFINITE_WAIT);
    gWatcher = -1;
    ClosePipe();
}

}  // namespace shell
