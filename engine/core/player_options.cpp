// The player's choices that the engine carries out below the game: how fast the mouse moves and
// whether frames wait for the display.
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

namespace vx {

void SetMouseSensitivity(float factor)
{
    plat::SetMouseSensitivity(factor);
}

void SetVsync(int on)
{
    plat::SetVsync(on != 0);
}

}  // namespace vx
