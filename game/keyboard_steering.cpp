// The boat steered by the steering keys (Left and Right unless rebound), for a player without a
// mouse (a gamepad's d-pad sends the same keys). A tap moves it a little for a fine touch; held, it gathers speed up to a quick
// mouse's pace.
#include "game/game_state.h"
#include "game/key_bindings.h"

using namespace vx;

static int heldFrames;   // frames the steering key has been held, up to the top speed

float KeyboardSteering()
{
    int direction = (ActionDown(ActionRight) ? 1 : 0) - (ActionDown(ActionLeft) ? 1 : 0);
    if (direction == 0) {
        heldFrames = 0;
        return 0.0f;
    }
    constexpr int framesToTopSpeed = 30;
    if (heldFrames < framesToTopSpeed)
        heldFrames++;
    return float(direction) * (4.0f + 0.6f * float(heldFrames));
}
