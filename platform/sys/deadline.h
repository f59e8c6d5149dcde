// A time limit in milliseconds for the waiting calls, SEM_INDEFINITE_WAIT meaning none.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/sys/sys.h"

namespace platform::sys_detail {

class Deadline {
  public:
    explicit Deadline(uint32_t timeoutMs) : indefinite_(timeoutMs == SEM_INDEFINITE_WAIT) {
        if (!indefinite_) at_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    }

    // Waits on `cv` until `done()` holds or the limit passes; returns `done()`. Callers test
    // `done()` themselves first, so the uncontended path never reads the clock.
    template <class Done>
    bool Wait(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Done done) const {
        if (indefinite_) {
            cv.wait(lock, done);
            return true;
        }
        return cv.wait_until(lock, at_, done);
    }

    // One wait on `cv`; false once the limit has passed.
    bool WaitOnce(std::condition_variable& cv, std::unique_lock<std::mutex>& lock) const {
        if (indefinite_) {
            cv.wait(lock);
            return true;
        }
        return cv.wait_until(lock, at_) == std::cv_status::no_timeout;
    }

  private:
    bool indefinite_;
    std::chrono::steady_clock::time_point at_;
};

}  // namespace platform::sys_detail
