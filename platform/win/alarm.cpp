// The alarm: counted, so that tests can see it sounded.
#include <atomic>

#include "platform/win/system.h"

namespace platform {
namespace {

std::atomic<uint32_t> g_alarms{0};

}  // namespace

bool Alarm(uint32_t style) {
    if (style > WA_ERROR) return false;
    ++g_alarms;
    return true;
}

uint32_t QueryAlarmCount() {
    return g_alarms.load();
}

}  // namespace platform
