// Local date and time, and the millisecond clock.

#include <gtest/gtest.h>

#include <ctime>

#include "platform/sys/sys.h"

namespace platform {
namespace {

TEST(DateTime, MatchesTheLocalCalendarTime) {
    DateTime now{};
    // time() reads a coarser clock that can lag a second's start by a tick, so both sides of the
    // call read the same clock the call does.
    const auto seconds = [] {
        timespec clock{};
        clock_gettime(CLOCK_REALTIME, &clock);
        return clock.tv_sec;
    };
    time_t before, after;
    do {
        before = seconds();
        ASSERT_EQ(GetDateTime(&now), NO_ERROR);
        after = seconds();
    } while (before != after);
    tm local;
    localtime_r(&before, &local);
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_EQ(now.month, local.tm_mon + 1);
    EXPECT_EQ(now.day, local.tm_mday);
    EXPECT_EQ(now.weekday, local.tm_wday);
    EXPECT_EQ(now.hours, local.tm_hour);
    EXPECT_EQ(now.minutes, local.tm_min);
    EXPECT_EQ(now.seconds, local.tm_sec);
    EXPECT_LT(now.hundredths, 100);
    EXPECT_EQ(now.timezone, -local.tm_gmtoff / 60);
    EXPECT_EQ(GetDateTime(nullptr), ERROR_INVALID_PARAMETER);
}

TEST(DateTime, MillisecondsAdvanceWithSleeps) {
    const uint64_t start = QueryMilliseconds();
    SleepMilliseconds(25);
    const uint64_t elapsed = QueryMilliseconds() - start;
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 5000u);
}

}  // namespace
}  // namespace platform
