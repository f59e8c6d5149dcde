// A field of a shared record that one thread changes while others read it: read and written
// whole through relaxed atomics, so that the record itself stays plain and trivially copyable.
#pragma once

#include <atomic>

namespace shell {

template <typename T>
inline void StoreLiveField(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
template <typename T>
inline T LoadLiveField(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

}  // namespace shell
