// The debug log ("debug.log" in the current folder, emptied by the first line of each run) and
// the one way the engine fails: RuntimeError.
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

#include <cstdio>
#include <cstdlib>

namespace vx {

static FILE* logFile = nullptr;

void DebugLog(const VString& line)
{
    if (!logFile) {
        logFile = fopen("debug.log", "w");
        if (!logFile)
            return;
    }
    fwrite(line.c_str(), 1, Len(line), logFile);
    fputc('\n', logFile);
    fflush(logFile);   // the line must be on disk even if the process dies next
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
