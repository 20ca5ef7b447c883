// The help page: the controls as bound, and each bonus with its picture, name and effect
// (help_screen.cpp).
#pragma once

#include "game/key_bindings.h"

#include <string>
#include <vector>

void HelpScreen();

// One line of the controls: what is done, and the keys, buttons and pad buttons that do it.
struct HelpLine {
    std::string what, how;
};
std::vector<HelpLine> HelpControlLines(const KeyBindings& keys);
