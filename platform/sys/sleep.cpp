// Giving up the processor: sleeps and time-slice yields.

#include <sched.h>

#include <cerrno>
#include <ctime>

#include "platform/sys/sys.h"

namespace platform {

// Sleeps with nanosleep, which writes back the time left, so a sleep interrupted by a signal
// continues with the remainder; zero milliseconds only yields the processor.
void SleepMilliseconds(uint32_t milliseconds) {
    if (milliseconds == 0) {
        YieldTimeSlice();
        return;
    }
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void YieldTimeSlice() {
    sched_yield();
}

}  // namespace platform
