/*
 * Keeps the handle counter, the object tables and the selection lock as function-local statics,
 * each built thread-safely on first use, so static initialisation order does not matter.
 */
#include "platform/gpi/handles.h"

#include <atomic>

#include "platform/gpi/objects.h"

namespace platform::gpi {

uint32_t NextHandleValue() {
    // Relaxed order suffices: callers need distinct numbers, not ordering of other memory.
    static std::atomic<uint32_t> next{0x10000};
    return next.fetch_add(1, std::memory_order_relaxed);
}

HandleTable<Bitmap>& Bitmaps() {
    static HandleTable<Bitmap> table;
    return table;
}

HandleTable<DeviceContext>& DeviceContexts() {
    static HandleTable<DeviceContext> table;
    return table;
}

HandleTable<PresentationSpace>& PresentationSpaces() {
    static HandleTable<PresentationSpace> table;
    return table;
}

HandleTable<Palette>& Palettes() {
    static HandleTable<Palette> table;
    return table;
}

std::mutex& SelectionLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace platform::gpi
