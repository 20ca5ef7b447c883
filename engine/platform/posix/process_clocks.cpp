// The process's real clocks and the switch of the start-up timing log.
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

std::string StartLogPath()
{
    const char* path = getenv("VANTREX_START_LOG");
    return path ? path : "";
}

}  // namespace plat
