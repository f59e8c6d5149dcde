// Test helpers: run a lambda on a thread started through the layer, and wait for its end.
#pragma once

#include <functional>
#include <memory>

#include "platform/sys/sys.h"

namespace platform::test {

// Starts `body` on a new thread; returns its id, or -1 when it could not be started.
inline ThreadId StartTask(std::function<void()> body) {
    auto task = std::make_unique<std::function<void()>>(std::move(body));
    ThreadId id = -1;
    auto run = [](void* raw) {
        std::unique_ptr<std::function<void()>> own(static_cast<std::function<void()>*>(raw));
        (*own)();
    };
    if (StartThread(&id, run, task.get(), kProgramStack) == 0) task.release();
    return id;
}

// True once the thread has ended (or had already), waiting at most ten seconds.
inline bool JoinTask(ThreadId id) {
    const int result = WaitThreadEnd(id, 10000);
    return result == NO_ERROR || result == ERROR_THREAD_NOT_FOUND;
}

}  // namespace platform::test
