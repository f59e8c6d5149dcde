// The local date and time, and a monotonic millisecond clock.

#include <ctime>

#include "platform/sys/sys.h"

namespace platform {

// Breaks the real-time clock down into local calendar fields, and separately gives the monotonic
// clock as a single count of milliseconds.
int GetDateTime(DateTime* now) {
    if (!now) return ERROR_INVALID_PARAMETER;
    timespec clock;
    tm local;
    if (clock_gettime(CLOCK_REALTIME, &clock) != 0 || !localtime_r(&clock.tv_sec, &local)) {
        return ERROR_INVALID_PARAMETER;
    }
    now->hours = static_cast<uint8_t>(local.tm_hour);
    now->minutes = static_cast<uint8_t>(local.tm_min);
    now->seconds = static_cast<uint8_t>(local.tm_sec);
    // Ten million nanoseconds make a hundredth: 250000000 gives 25.
    now->hundredths = static_cast<uint8_t>(clock.tv_nsec / 10000000);
    now->day = static_cast<uint8_t>(local.tm_mday);
    now->month = static_cast<uint8_t>(local.tm_mon + 1);
    now->year = static_cast<uint16_t>(local.tm_year + 1900);
    // Minutes west of UTC, the opposite sign to tm_gmtoff: one hour east, 3600, gives -60.
    now->timezone = static_cast<int16_t>(-local.tm_gmtoff / 60);
    now->weekday = static_cast<uint8_t>(local.tm_wday);
    return NO_ERROR;
}

// Setting the system time does not move this clock, so it suits measuring intervals, not telling
// dates.
uint64_t QueryMilliseconds() {
    timespec clock;
    clock_gettime(CLOCK_MONOTONIC, &clock);
    return static_cast<uint64_t>(clock.tv_sec) * 1000u + static_cast<uint64_t>(clock.tv_nsec) / 1000000u;
}

}  // namespace platform
