// Handle tables of the graphics objects. Handle values come from one counter shared by every
// kind of object, so a handle is never reused and never names an object of another kind.
// Lookups hand out shared ownership, so an object destroyed by one thread stays valid for a
// call another thread is making on it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::gpi {

uint32_t NextHandleValue();

template <class T>
class HandleTable {
  public:
    uint32_t Add(std::shared_ptr<T> object) {
        uint32_t handle = NextHandleValue();
        std::lock_guard guard(lock_);
        objects_.emplace(handle, std::move(object));
        return handle;
    }
    std::shared_ptr<T> Find(uint32_t handle) const {
        std::lock_guard guard(lock_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Remove(uint32_t handle) {
        std::lock_guard guard(lock_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

  private:
    mutable std::mutex lock_;
    std::unordered_map<uint32_t, std::shared_ptr<T>> objects_;
};

}  // namespace platform::gpi
