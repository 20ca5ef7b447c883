// SDL scancode to Windows virtual-key code: the engine's key table and key queue are indexed by
// virtual-key codes, so every key the SDL backend reports goes through this map first.
#pragma once

#include <cstdint>

namespace plat::sdl {

// The virtual-key code of the key at this SDL scancode (a USB HID usage number), chosen by the
// key's position and named as on a US layout; 0 for keys without a code and for numbers outside
// the scancode range.
uint8_t VirtualKeyFromScancode(int scancode);

}  // namespace plat::sdl
