// The player's choices that the engine carries out below the game: how fast the mouse moves,
// whether frames wait for the display and which keys a gamepad's buttons send.
#include "engine/platform/input_shaping.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

namespace vx {

// The public button numbers are the pad layer's.
static_assert(PadA == plat::PAD_A && PadStart == plat::PAD_START &&
              PadLeftShoulder == plat::PAD_LEFTSHOULDER && PadDpadRight == plat::PAD_DPAD_RIGHT);

void SetMouseSensitivity(float factor)
{
    plat::SetMouseSensitivity(factor);
}

void SetVsync(int on)
{
    plat::SetVsync(on != 0);
}

void SetPadButtonKey(int button, int code)
{
    plat::SetPadButtonKey(button, code);
}

}  // namespace vx
