// The player folder is the game's working folder: the highscores, the save (data/mv.sav), the
// screenshots and the debug log are written there under the names they always had, while the
// game's own data is read by full path from its data folder, which is never written.
#include "engine/vantrex.h"
#include "game/game_data.h"
#include "game/options.h"
#include "game/player_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace vx;

static bool toldNotKept = false;

void SayPlayerFilesNotKept(const std::string& why)
{
    if (toldNotKept)
        return;
    toldNotKept = true;
    std::string line = why + ": the scores, the saved game and the screenshots of this run are not kept";
    fprintf(stderr, "marivole: %s\n", line.c_str());
    DebugLog(line.c_str());
}

static std::string Absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    const std::string here = FullPath(".").c_str();
    if (here.empty())
        return path;
    return here + "/" + path;
}

// The first folder of the path that is missing or is not a folder, and why it cannot be made.
static std::string WhyNotMade(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        int type = FileType(part.c_str());
        if (type == 0) {
            // The same attempt as a moment ago, made again for its reason.
            int error = FolderCreateError(part.c_str());
            return "cannot make " + part + " (" + strerror(error) + ")";
        }
        if (type != 2)
            return part + " is not a folder";
        if (slash == std::string::npos)
            return "cannot enter " + folder;
    }
}

// Scores kept by an older layout beside the game's data come along once, as a copy: the old file
// stays for whatever build still reads it there.
static void CopyOldHighscores()
{
    const char name[] = "highscores.MV";
    const std::string old = dataFolder + name;
    if (dataFolder.empty() || FileType(name) != 0 || FileType(old.c_str()) != 1)
        return;
    int size = FileSize(old.c_str());
    if (size <= 0)
        return;
    std::vector<uint8_t> bytes(size_t(size), 0);
    int file = FileOpenRead(old.c_str());
    int got = FileReadBytes(bytes.data(), file, 0, size);
    FileClose(file);
    if (got == size && FileReplace(name, bytes.data(), size))
        DebugLog(("highscores copied from " + old).c_str());
}

void EnterPlayerFolder()
{
    std::string folder = Absolute(PlayerFolder());
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (MakePlayerFolder(folder) && ChangeFolder(folder.c_str())) {
        options.home = folder;
        if (int error = FolderWriteError("."))
            SayPlayerFilesNotKept("cannot write in " + folder + " (" + strerror(error) + ")");
        else
            CopyOldHighscores();
        return;
    }
    const std::string why = WhyNotMade(folder);
    // The game still plays, in a private folder removed at the end, so that nothing it writes
    // (the log of this very message included) lands anywhere else. Not the engine's temporary
    // folder: that one goes with the engine's every shutdown, the first graphic mode's included.
    std::string scratch = ScratchFolder().c_str();
    if (!scratch.empty() && ChangeFolder(scratch.c_str()))
        options.home = scratch;
    SayPlayerFilesNotKept(why);
}
