// Text entry from the player's keyboard layout: the desktop's text input turned on and off, and
// the characters it typed, as Windows-1252 bytes. Separate from the key queue, which stays the
// input of play (and of replays); text is only ever asked for outside play.
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

namespace vx {

int BeginTextEntry()
{
    plat::ClearTypedText();
    return plat::Current().TextInput(true) ? 1 : 0;
}

void EndTextEntry()
{
    plat::Current().TextInput(false);
    plat::ClearTypedText();
}

int GetTypedChar()
{
    uint8_t character;
    return plat::TakeTypedChar(&character) ? character : 0;
}

}  // namespace vx
