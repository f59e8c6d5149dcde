// A table of records kept by handle, under its own lock. Lookups hand out shared ownership, so a
// record taken out by one thread stays valid for a call another thread is still making on it.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

template <class Handle, class Record>
class SharedTable {
  public:
    // The handle's record, or null.
    std::shared_ptr<Record> Find(Handle handle) const {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = records_.find(handle);
        return it == records_.end() ? nullptr : it->second;
    }
    // The handle's record, made when it has none.
    std::shared_ptr<Record> FindOrAdd(Handle handle) {
        std::lock_guard<std::mutex> hold(lock_);
        std::shared_ptr<Record>& record = records_[handle];
        if (record == nullptr) record = std::make_shared<Record>();
        return record;
    }
    void Add(Handle handle, std::shared_ptr<Record> record) {
        std::lock_guard<std::mutex> hold(lock_);
        records_[handle] = std::move(record);
    }
    // Takes the handle's record out of the table (null when it has none).
    std::shared_ptr<Record> Take(Handle handle) {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = records_.find(handle);
        if (it == records_.end()) return nullptr;
        std::shared_ptr<Record> record = std::move(it->second);
        records_.erase(it);
        return record;
    }

  private:
    mutable std::mutex lock_;
    std::unordered_map<Handle, std::shared_ptr<Record>> records_;
};

}  // namespace platform
