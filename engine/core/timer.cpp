// The frame timer (reset, start, stop, advance and the three readings), frames per second, and
// the clock and calendar helpers.
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vx {

// Counter ticks throughout: the platform's counter always exists, so the millisecond fallback
// of a machine without one is never needed.
static struct {
    bool started;
    uint64_t frequency;
    bool stopped = true;
    uint64_t baseTime, lastElapsedTime, stopTime;
} timer;

static int frameCounter;
static int framesPerSecond;

static double TicksToSeconds(int64_t ticks)
{
    return double(ticks) / double(timer.frequency);
}

double FrameTimer(int command)
{
    const plat::Backend& backend = plat::Current();
    if (!timer.started) {
        timer.started = true;
        timer.frequency = backend.CounterFrequency();
    }
    uint64_t now;
    if (timer.stopTime != 0 && command != 1 && command != 4)
        now = timer.stopTime;
    else
        now = backend.CounterNow();

    switch (command) {
    case 0:
        timer.baseTime = timer.lastElapsedTime = now;
        timer.stopTime = 0;
        timer.stopped = false;
        return 0;
    case 1:
        if (timer.stopped)
            timer.baseTime += now - timer.stopTime;
        timer.stopTime = 0;
        timer.lastElapsedTime = now;
        timer.stopped = false;
        return 0;
    case 2:
        if (timer.stopped)
            return 0;
        timer.stopTime = now;
        timer.lastElapsedTime = now;
        timer.stopped = true;
        return 0;
    case 3:
        timer.stopTime += timer.frequency / 10;
        return 0;
    case 4:
        return TicksToSeconds(int64_t(now));
    case 5:
        return TicksToSeconds(int64_t(now - timer.baseTime));
    case 6: {
        double elapsed = TicksToSeconds(int64_t(now - timer.lastElapsedTime));
        timer.lastElapsedTime = now;
        return elapsed;
    }
    default:
        return -1;
    }
}

double ElapsedSeconds()
{
    return FrameTimer(6);
}

void ResetTimer()
{
    FrameTimer(0);
}

void CountFrame()
{
    frameCounter++;
}

// With VANTREX_FPS_LOG naming a file, every second's frame count is added to it as a line: the
// pacing benchmark reads a real game's frame rate from outside.
static void LogFramesPerSecond(int frames)
{
    static FILE* log = [] {
        const char* path = getenv("VANTREX_FPS_LOG");
        return path && *path ? fopen(path, "a") : nullptr;
    }();
    if (log) {
        fprintf(log, "%d\n", frames);
        fflush(log);
    }
}

void SecondTick()
{
    framesPerSecond = frameCounter;
    frameCounter = 0;
    LogFramesPerSecond(framesPerSecond);
}

int FramesPerSecond()
{
    return framesPerSecond;
}

uint32_t Millisecs()
{
    return plat::Current().Milliseconds();
}

void Delay(int milliseconds)
{
    if (milliseconds > 0)
        plat::Current().Sleep(uint32_t(milliseconds));
}

static VString FormatNow(const char* format, bool upper)
{
    struct tm local;
    char text[80];
    if (!plat::LocalCalendar(plat::Current().CalendarTime(), &local) ||
        strftime(text, sizeof text, format, &local) == 0)
        return VString();
    VString result(text);
    return upper ? Upper(result) : result;
}

uint32_t CalendarSeconds()
{
    return uint32_t(plat::Current().CalendarTime());
}

VString CurrentDate()
{
    return FormatNow("%d %b %Y", true);
}

VString CurrentTime()
{
    return FormatNow("%H:%M:%S", false);
}

}  // namespace vx

namespace vx {

void SleepMostOf(double seconds)
{
    // The backend wakes early enough for the caller's spin on the counter to end the wait on
    // time; a virtual clock does not sleep at all.
    if (!(seconds > 0.0) || seconds > 1.0)
        return;
    plat::Current().Rest(uint64_t(seconds * 1e9));
}

}  // namespace vx
