// Test helpers: threads running a message loop, and a window class that records what reaches it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/win.h"

namespace wintest {

using namespace platform;

// What a recording window received, in order, from every thread.
struct Received {
    HWND hwnd;
    uint32_t msg;
    MPARAM mp1;
    MPARAM mp2;
    std::thread::id thread;
};

class Journal {
  public:
    void Add(const Received& r) {
        std::lock_guard<std::mutex> hold(lock_);
        entries_.push_back(r);
    }
    std::vector<Received> Of(HWND hwnd, uint32_t msg) const {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<Received> out;
        for (const auto& e : entries_) {
            if (e.hwnd == hwnd && e.msg == msg) out.push_back(e);
        }
        return out;
    }
    // Message numbers that reached hwnd, leaving out the ones in `skip`.
    std::vector<uint32_t> Messages(HWND hwnd, const std::vector<uint32_t>& skip = {}) const {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<uint32_t> out;
        for (const auto& e : entries_) {
            bool skipped = false;
            for (uint32_t s : skip) skipped = skipped || s == e.msg;
            if (e.hwnd == hwnd && !skipped) out.push_back(e.msg);
        }
        return out;
    }
    void Clear() {
        std::lock_guard<std::mutex> hold(lock_);
        entries_.clear();
    }

  private:
    mutable std::mutex lock_;
    std::vector<Received> entries_;
};

Journal& TheJournal();
// Registers "Recorder" (records everything, default processing after) and "SyncRecorder"
// (the same with CS_SYNCPAINT), both with 8 window bytes.
void RegisterRecorders();
// Called (when set) by recorder windows before default processing; returns true when handled.
using Extra = std::function<bool(HWND, uint32_t, MPARAM, MPARAM, MRESULT*)>;
void SetExtraHandler(Extra extra);

// A thread with an anchor block and a queue, running GetMessage/DispatchMessage until its loop
// ends. Run() executes code on it (by a send from the caller).
class UiThread {
  public:
    UiThread();
    ~UiThread();
    void Run(const std::function<void()>& work);
    HWND Runner() const { return runner_; }
    std::thread::id Id() const { return thread_.get_id(); }
    // Ends the loop (WM_QUIT) and joins.
    void Stop();

  private:
    void Main();
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable ready_;
    HWND runner_ = 0;
    bool started_ = false;
};

// A recorder window on the given thread.
HWND MakeRecorder(UiThread& on, HWND parent, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  bool visible = true, const char* cls = "Recorder");

}  // namespace wintest
