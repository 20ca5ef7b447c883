#include "game/options_screen.h"

void OptionsScreen() {}
