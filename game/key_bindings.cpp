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

// Escape leaves, Enter chooses, F1 pauses and M, + and - work the sound on every screen: no
// action may take them.
bool KeyReserved(int code)
{
    switch (code) {
    case 27: case 13: case 0x70: case 0x4D: case 187: case 189: case 107: case 109: return true;
    default: return false;
    }
}
