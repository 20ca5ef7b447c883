// Where the game's own data (data/MV.VPF, data/levels.mv, data/demo.mvr) is read from. A game
// folder in the working folder comes first, so that a modder's copy plays with any build; then
// the folder of the executable, as the build lays it out; then, installed as
// <prefix>/games/marivole, <prefix>/share/games/marivole, whatever the prefix.
#include "engine/vantrex.h"
#include "game/game_data.h"

#include <string>

using namespace vx;

std::string dataFolder;
static std::string startFolder;

std::string DataPath(const char* name)
{
    return dataFolder + name;
}

static std::string Folder(const std::string& path)
{
    std::string folder = FullPath(path.c_str()).c_str();
    if (folder.empty())
        folder = path;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

void FindDataFolder()
{
    const std::string here = Folder(".");
    startFolder = here;
    dataFolder = here;
    // A game folder in the working folder is used even when its pack is broken or gone, so that
    // the player hears of it instead of quietly playing another copy of the data.
    if (FileType((here + "data\\MV.VPF").c_str()) != 0 || FileType((here + "data\\levels.mv").c_str()) != 0)
        return;
    const std::string beside = ProgramFolder().c_str();
    if (beside.empty())
        return;
    for (const std::string& folder : {Folder(beside), Folder(beside + "../share/games/marivole")}) {
        if (FileType((folder + "data\\MV.VPF").c_str()) == 1) {
            dataFolder = folder;
            return;
        }
    }
    // Nowhere else: the working folder, where the missing pack is then reported as it always was.
}

// Only a game folder the player started the game in is theirs to add to; an installed one, or
// the one beside the executable, is never written.
bool MayWriteDataFolder()
{
    return dataFolder.empty() || dataFolder == startFolder;
}
