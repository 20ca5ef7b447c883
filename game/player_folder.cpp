// Where the player's own files live: the folder given with --home or MARIVOLE_HOME, else the
// desktop's data folder for programs ($XDG_DATA_HOME/marivole, ~/.local/share/marivole).
#include "engine/vantrex.h"
#include "game/options.h"
#include "game/player_files.h"

#include <cstdlib>
#include <string>

using namespace vx;

static std::string Chosen()
{
    if (!options.home.empty())
        return options.home;
    const char* home = getenv("MARIVOLE_HOME");
    if (home && *home)
        return home;
    const char* data = getenv("XDG_DATA_HOME");
    // The desktop's rules: a relative XDG path is to be ignored.
    if (data && data[0] == '/')
        return std::string(data) + "/marivole";
    const char* user = getenv("HOME");
    if (user && *user)
        return std::string(user) + "/.local/share/marivole";
    return ".";
}

std::string PlayerFolder()
{
    std::string folder = Chosen();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Makes each missing folder of the path, private to the player; true when the folder is there.
bool MakePlayerFolder(const std::string& path)
{
    CreatePrivateFolder(path.c_str());
    return FileType(path.c_str()) == 2;
}
