#include "game/help_screen.h"

void HelpScreen() {}
