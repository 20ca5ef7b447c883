// The process's real clocks, the switch of the start-up timing log, and local calendar time.
#include "engine/platform/platform.h"

#include <cstdlib>
#include <ctime>

namespace plat {

static double Milliseconds(clockid_t clock)
{
    timespec now = {};
    if (clock_gettime(clock, &now) != 0)
        return 0;
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double ProcessCpuMilliseconds()
{
    return Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

double MonotonicMilliseconds()
{
    return Milliseconds(CLOCK_MONOTONIC);
}

bool LocalCalendar(int64_t seconds, std::tm* out)
{
    time_t moment = time_t(seconds);
    return localtime_r(&moment, out) != nullptr;
}

std::string StartLogPath()
{
    const char* path = getenv("VANTREX_START_LOG");
    return path ? path : "";
}

}  // namespace plat
