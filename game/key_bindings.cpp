// The key table play reads (a first cut: names and pads follow).
#include "game/key_bindings.h"
#include "engine/vantrex.h"

KeyBindings activeKeys;

bool ActionDown(int action)
{
    return vx::KeyDown(activeKeys.key[action]) != 0;
}

bool ActionHit(int action)
{
    return vx::KeyHit(activeKeys.key[action]) != 0;
}
