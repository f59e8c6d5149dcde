// A table of records of one kind kept per window, under its own lock (handles are never reused).
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/types.h"

namespace platform::win {

template <typename Record>
class WindowRecords {
  public:
    // The window's record, or null.
    std::shared_ptr<Record> Find(HWND window) {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = records_.find(window);
        return it == records_.end() ? nullptr : it->second;
    }
    // The window's record, made when it has none.
    std::shared_ptr<Record> FindOrAdd(HWND window) {
        std::lock_guard<std::mutex> hold(lock_);
        std::shared_ptr<Record>& record = records_[window];
        if (record == nullptr) record = std::make_shared<Record>();
        return record;
    }
    void Add(HWND window, std::shared_ptr<Record> record) {
        std::lock_guard<std::mutex> hold(lock_);
        records_[window] = std::move(record);
    }
    // Takes the window's record out of the table (null when it has none).
    std::shared_ptr<Record> Take(HWND window) {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = records_.find(window);
        if (it == records_.end()) return nullptr;
        std::shared_ptr<Record> record = std::move(it->second);
        records_.erase(it);
        return record;
    }

  private:
    std::mutex lock_;
    std::unordered_map<HWND, std::shared_ptr<Record>> records_;
};

}  // namespace platform::win
