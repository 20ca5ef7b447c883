// The desktop backend: the real clock of the machine and the fatal-error text on stderr.
#include "engine/platform/platform.h"

#include <time.h>

#include <cerrno>

#include <cstdio>

namespace plat {

// The counter runs in nanoseconds, the same unit DesktopCounterNow returns.
static uint64_t DesktopCounterFrequency()
{
    return 1000000000ull;
}

static uint64_t DesktopCounterNow()
{
    timespec ts;
    // CLOCK_MONOTONIC is not moved by changes to the wall clock, so the difference between two
    // readings never goes negative.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

static uint32_t DesktopMilliseconds()
{
    // Whole milliseconds on the same monotonic clock, cut to 32 bits, so the value wraps after
    // about 49.7 days and only differences between readings are meaningful.
    return uint32_t(DesktopCounterNow() / 1000000ull);
}

static void DesktopSleep(uint32_t milliseconds)
{
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = long(milliseconds % 1000) * 1000000L;
    // nanosleep writes the time still left back into ts, so a wait cut short by a signal resumes
    // with only the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

static int64_t DesktopCalendarTime()
{
    return int64_t(time(nullptr));
}

static void DesktopShowFatalBox(const char* caption, const char* text)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
}

extern const Backend desktopBackend = {
    "desktop",
    DesktopCounterFrequency,
    DesktopCounterNow,
    DesktopMilliseconds,
    DesktopSleep,
    DesktopCalendarTime,
    DesktopShowFatalBox,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,
};

}  // namespace plat
