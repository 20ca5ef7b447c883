// KeyboardEvent.code to Windows virtual-key code, by key position.
#pragma once

#include <cstdint>

namespace plat::web {

// The virtual-key code of the key at a position the browser names ("KeyA", "Digit1",
// "ShiftLeft", "Semicolon"); 0 for keys the engine has no code for.
uint8_t VirtualKeyFromCode(const char* code);

}  // namespace plat::web
