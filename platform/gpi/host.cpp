// Registration of the window manager's drawing host.
#include <atomic>

#include "platform/gpi/surface.h"

namespace platform {

namespace {
std::atomic<WindowDrawingHost*> registeredHost{nullptr};
}

void SetWindowDrawingHost(WindowDrawingHost* host) {
    registeredHost.store(host, std::memory_order_release);
}

WindowDrawingHost* QueryWindowDrawingHost() {
    return registeredHost.load(std::memory_order_acquire);
}

}  // namespace platform
