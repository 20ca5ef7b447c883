// SIGINT and SIGTERM (Ctrl+C in a terminal, a logout, `kill`) ask the program to stop, as the
// window's close button does. The handler only raises a flag; the engine's message pump turns
// it into the window's close message, so every road to the end runs the game's own way out.
#include "engine/platform/platform.h"

#include <signal.h>

namespace plat {

static volatile sig_atomic_t stopSignalled;

static void OnStopSignal(int)
{
    stopSignalled = 1;
}

void WatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // One signal asks; a second one, should the program no longer answer, ends it at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool TakeStopSignal()
{
    if (!stopSignalled)
        return false;
    stopSignalled = 0;
    return true;
}

}  // namespace plat
