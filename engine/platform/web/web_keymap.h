// KeyboardEvent.code to Windows virtual-key code, by key position.
#pragma once

#include <cstdint>

namespace plat::web {

// The virtual-key code of the key at a position the browser names ("KeyA", "Digit1",
// "ShiftLeft", "Semicolon"); 0 for keys the engine has no code for.
uint8_t VirtualKeyFromCode(const char* code);

// Whether a key pressed on the page is left to the browser (not prevented): reload, developer
// tools, anything with Meta held, and Ctrl with anything but a letter or with the letters of the
// browser's own windows (R, T, W, N, Q). Ctrl with another letter is the game's (Ctrl+S, Ctrl+Z
// and Ctrl+Y in the level editor), so the page's save and undo do not start.
bool BrowserKeepsKey(const char* code, bool ctrl, bool meta);

}  // namespace plat::web
