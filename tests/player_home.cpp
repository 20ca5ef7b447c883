// The tests' player folders: games recorded by tests that play in this process go to a scratch
// folder of the run's own, never into the home of whoever runs the tests, and the settings are
// read from and written to another, never the player's own: the game reads its settings at
// start, and a player's sensitivity would change what the runs see.
#include "shared_fixture.h"

#include <stdlib.h>

namespace {

struct ScratchPlayerFolders {
    TestFolder home, config;
    ScratchPlayerFolders()
    {
        if (home.Make("marivole_home_"))
            setenv("MARIVOLE_HOME", home.path.c_str(), 1);
        if (!config.Make("marivole_config_"))
            abort();
        setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    }
} scratchPlayerFolders;

}  // namespace
