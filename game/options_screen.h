// The options screen, from the menu and from pause (options_screen.cpp).
#pragma once

void OptionsScreen();   // returns when the player leaves it; every change is written at once
