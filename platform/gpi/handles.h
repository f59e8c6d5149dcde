// Handle tables of the graphics objects. Handle values come from one counter shared by every
// kind of object, so a handle is never reused and never names an object of another kind.
// Lookups hand out shared ownership, so an object destroyed by one thread stays valid for a
// call another thread is making on it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/shared_table.h"

namespace platform::gpi {

uint32_t NextHandleValue();

// A graphics object's table: each object added gets a new handle.
template <class T>
class HandleTable : public SharedTable<uint32_t, T> {
  public:
    uint32_t Add(std::shared_ptr<T> object) {
        const uint32_t handle = NextHandleValue();
        SharedTable<uint32_t, T>::Add(handle, std::move(object));
        return handle;
    }
};

}  // namespace platform::gpi
