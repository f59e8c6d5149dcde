// Locked bit operations on words shared between threads.

#include <atomic>

#include "platform/sys/sys.h"

namespace platform {

bool TestAndSetBit(uint32_t* word, int bit) {
    if (!word || bit < 0 || bit > 31) return false;
    const uint32_t mask = 1u << bit;
    return (std::atomic_ref<uint32_t>(*word).fetch_or(mask, std::memory_order_acq_rel) & mask) != 0;
}

}  // namespace platform
