// The help page: the controls as bound, and each bonus with its picture, name and effect
// (help_screen.cpp).
#pragma once

void HelpScreen();
