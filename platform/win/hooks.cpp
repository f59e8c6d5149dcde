// Input hooks: per-queue watchers of the input messages taken from the queue.
#include <algorithm>

#include "platform/win/internal.h"

namespace platform::win {

// Keeps a list of input hooks for each queue and one translator for the program, and runs both
// with the manager's lock released, so that they can call functions that take it. The hooks run
// from a copy of the list: one may install or release hooks meanwhile, and a hook just released
// still sees the current message.
void RunInputHooks(Lock& held, Queue& queue, const QMSG& message) {
    if (queue.hooks.empty()) return;
    std::vector<InputHook> hooks = queue.hooks;
    held.unlock();
    for (InputHook hook : hooks) hook(message);
    held.lock();
}

namespace {
std::atomic<InputTranslator> g_translator{nullptr};
}  // namespace

void SetInputTranslator(InputTranslator translator) {
    g_translator.store(translator);
}

void RunInputTranslator(Lock& held, QMSG* message) {
    InputTranslator translator = g_translator.load();
    if (translator == nullptr) return;
    held.unlock();
    translator(message);
    held.lock();
}

}  // namespace platform::win

namespace platform {

using namespace win;

bool SetInputHook(InputHook hook) {
    std::shared_ptr<Queue> mine = CurrentQueue();
    if (!mine || hook == nullptr) return false;
    Lock held(Manager().lock);
    mine->hooks.push_back(hook);
    return true;
}

bool ReleaseInputHook(InputHook hook) {
    std::shared_ptr<Queue> mine = CurrentQueue();
    if (!mine) return false;
    Lock held(Manager().lock);
    auto at = std::find(mine->hooks.begin(), mine->hooks.end(), hook);
    if (at == mine->hooks.end()) return false;
    // Removes one entry, so a hook installed twice must be released twice.
    mine->hooks.erase(at);
    return true;
}

}  // namespace platform
