// The program's hooks into the frame cycle: one called at the start of every frame step, one
// called by Flip before the frame is shown (a replay's digests and caption, a robot player).
#include "engine/internal.h"
#include "engine/vantrex.h"

namespace vx {

static void (*frameHook)();
static void (*flipHook)();

void SetFrameHook(void (*hook)())
{
    frameHook = hook;
}

void SetFlipHook(void (*hook)())
{
    flipHook = hook;
}

void RunFrameHook()
{
    if (frameHook)
        frameHook();
}

void RunFlipHook()
{
    if (flipHook)
        flipHook();
}

}  // namespace vx
