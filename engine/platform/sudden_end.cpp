// A program that may be ended before its next frame step, with no close its loop could see: a
// browser drops a hidden or closing page without running it again. The backend that knows this
// calls SuddenEndMayCome from inside the event, and the program's handler keeps what it must then.
#include "engine/platform/platform.h"

namespace plat {

static void (*suddenEndHandler)();

void SetSuddenEndHandler(void (*handler)())
{
    suddenEndHandler = handler;
}

void SuddenEndMayCome()
{
    if (suddenEndHandler)
        suddenEndHandler();
}

}  // namespace plat
