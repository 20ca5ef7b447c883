// Marivole: the executable is a thin main over the engine's process entry and the game library.
#include "engine/vantrex.h"
#include "game/editor/editor.h"
#include "game/embedded_files.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/level_sets.h"
#include "game/options.h"
#include "game/player_files.h"
#include "game/replays.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // The executable's icon group, number 101, in every size it was drawn at.
    for (int i = 0; i < gameIconCount; i++)
        vx::AddIconResource(101, gameIcon[i].bytes, gameIcon[i].size);
    int code = ParseCommandLine(argc, argv);
    if (code >= 0)
        return code;
    // The data is found from where the program was started, before the working folder moves.
    FindDataFolder();
    // A set named on the command line is found from the working folder too.
    if (!options.levelsPath.empty()) {
        if (vx::FileType(options.levelsPath.c_str()) != 1) {
            fprintf(stderr, "marivole: no level file at %s\n", options.levelsPath.c_str());
            return 2;
        }
        PlayLevelSet(options.levelsPath);
    }
    // The set to edit is checked before any window opens, and found from the working folder.
    if (options.edit && !options.editPath.empty()) {
        std::string error;
        if (!CheckLevelFile(options.editPath, &error)) {
            fprintf(stderr, "marivole: %s\n", error.c_str());
            return 2;
        }
        if (options.editPath[0] != '/') {
            const std::string here = vx::FullPath(".").c_str();
            if (!here.empty())
                options.editPath = here + "/" + options.editPath;
        }
    }
    // Showing or checking a recorded game needs none of the player's files, and makes none.
    if (!options.replayPath.empty())
        return ReplayMain(argc, argv);
    EnterPlayerFolder();
    if (options.edit) {
        std::string error;
        if (!OpenEditedSet(options.editPath, &error)) {
            fprintf(stderr, "marivole: %s\n", error.c_str());
            return 2;
        }
    }
    return vx::RunProgram(argc, argv, GameMain);
}
