// The debug log ("debug.log" in the current folder, emptied by the first line of each run) and
// the one way the engine fails: RuntimeError.
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

#include <cstdio>
#include <cstdlib>

namespace vx {

static FILE* logFile = nullptr;
// Kept through the engine's shutdowns: a run that must write nothing sets it before its first
// graphic mode, which shuts the engine down on the way.
static bool skipped = false;

void DebugLog(const VString& line)
{
    if (skipped)
        return;
    if (!logFile) {
        logFile = fopen("debug.log", "w");
        if (!logFile)
            return;
    }
    fwrite(line.c_str(), 1, Len(line), logFile);
    fputc('\n', logFile);
    fflush(logFile);   // the line must be on disk even if the process dies next
}

void SetDebugLogSkipped(int skip)
{
    skipped = skip != 0;
    if (skipped)
        CloseDebugLog();
}

void CloseDebugLog()
{
    if (logFile) {
        fclose(logFile);
        logFile = nullptr;
    }
}

void RuntimeError(const VString& message)
{
    // Copy first: the message may live in something that the shutdown frees.
    VString text = message;
    ShowPointer();
    ShutdownEngine();
    DestroyDXWindow();
    plat::Current().ShowFatalBox("Runtime Error", text.c_str());
    exit(1);
}

}  // namespace vx
