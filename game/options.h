// The game's command line: where the player's files go, window or full screen for this run, and
// a recorded game to show or check, or the level editor, instead of playing (command_line.cpp).
#pragma once

#include <string>

struct Options {
    std::string home;                   // --home: the player's folder, when given
    std::string replayPath;             // --replay: show (or check) this recorded game
    std::string levelsPath;             // --levels: play this level set
    bool verify = false;                // --verify: check it without a window
    bool edit = false;                  // --edit: start into the level editor
    std::string editPath;               // --edit FILE: the set to edit ("" the set played)
    int fullScreen = -1;                // --fullscreen 1, --window 0; -1: as the settings say
};
extern Options options;

int ParseCommandLine(int argc, char** argv);  // -1 to go on, else the exit code (usage printed)
