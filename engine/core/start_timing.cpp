// The start-up timing log. Processor time is what it compares by: on a shared machine the wall
// clock moves with everyone else's load, the processor time of this process does not. The time
// before the engine's entry is the dynamic linker's and the libraries' constructors'.
#include "engine/internal.h"

#include <cstdio>
#include <string>

namespace vx {

namespace {

const char* const kWorkNames[START_WORKS] = {"window", "pack reads", "pictures", "sounds", "fonts"};

struct StartTimes {
    bool counting = false;      // from the entry to the first frame, with a log to write
    bool inTimer = false;
    std::string program;
    double entryCpu = 0, entryWall = 0;
    double cpu[START_WORKS] = {}, wall[START_WORKS] = {};
    int count[START_WORKS] = {};
};

StartTimes times;

void WriteLog(bool framed)
{
    times.counting = false;
    FILE* log = fopen(plat::StartLogPath().c_str(), "a");
    if (!log)
        return;
    double cpu = plat::ProcessCpuMilliseconds() - times.entryCpu;
    double wall = plat::MonotonicMilliseconds() - times.entryWall;
    fprintf(log, "%s: milliseconds of processor time (wall time)\n", times.program.c_str());
    fprintf(log, "  %-22s %8.1f\n", "exec to engine entry", times.entryCpu);
    double restCpu = cpu, restWall = wall;
    for (int i = 0; i < START_WORKS; i++) {
        std::string name = kWorkNames[i];
        if (i != START_WINDOW)
            name += " (" + std::to_string(times.count[i]) + ")";
        fprintf(log, "  %-22s %8.1f (%.1f)\n", name.c_str(), times.cpu[i], times.wall[i]);
        restCpu -= times.cpu[i];
        restWall -= times.wall[i];
    }
    fprintf(log, "  %-22s %8.1f (%.1f)\n", "the rest", restCpu, restWall);
    fprintf(log, "  %-22s %8.1f (%.1f after the entry)\n", framed ? "first frame" : "end, no frame",
            times.entryCpu + cpu, wall);
    fclose(log);
}

}  // namespace

StartTimer::StartTimer(StartWork kind)
{
    if (!times.counting || times.inTimer)
        return;
    times.inTimer = true;
    work = kind;
    cpu = plat::ProcessCpuMilliseconds();
    wall = plat::MonotonicMilliseconds();
}

StartTimer::~StartTimer()
{
    if (work < 0)
        return;
    times.inTimer = false;
    if (!times.counting)
        return;
    times.cpu[work] += plat::ProcessCpuMilliseconds() - cpu;
    times.wall[work] += plat::MonotonicMilliseconds() - wall;
    times.count[work]++;
}

void NoteEngineEntry(const char* program)
{
    if (plat::StartLogPath().empty())
        return;
    times = StartTimes();
    std::string name = program ? program : "";
    times.program = name.substr(name.find_last_of('/') + 1);
    times.entryCpu = plat::ProcessCpuMilliseconds();
    times.entryWall = plat::MonotonicMilliseconds();
    times.counting = true;
}

void NoteFirstFrame()
{
    if (times.counting)
        WriteLog(true);
}

void NoteProgramEnd()
{
    if (times.counting)
        WriteLog(false);
}

}  // namespace vx
