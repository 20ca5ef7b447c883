// The set open in the editor and its files. The bricks are kept as the level file holds them,
// byte for byte (the image field too, which the game sets for itself on reading), so a set saved
// without a change is the file it was, with the same digest for its replays. The shipped set is
// never written: opening the game folder's level file starts a copy in the player's levels/
// folder.
#include "engine/vantrex.h"
#include "game/editor/editor.h"
#include "game/game_data.h"
#include "game/player_files.h"
#include "game/replays.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace vx;

EditedSet editedSet;

namespace {

constexpr int LevelFileBytes = int(sizeof(SetBricks));
static_assert(LevelFileBytes == LevelCount * CellCount * 24, "100 levels of 510 cells of 24 bytes");

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The path from the root; a file that does not exist yet is found by its folder.
std::string AbsolutePath(const std::string& path)
{
    std::string full = FullPath(path.c_str()).c_str();
    if (!full.empty())
        return full;
    if (!path.empty() && path[0] == '/')
        return path;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folder = FullPath(slash == std::string::npos ? "." : path.substr(0, slash + 1).c_str()).c_str();
    if (folder.empty()) {
        folder = CurrentFolder().c_str();
        return folder.empty() ? path : folder + "/" + path;
    }
    return folder + "/" + name;
}

bool SamePath(const std::string& a, const std::string& b)
{
    return AbsolutePath(a) == AbsolutePath(b);
}

std::string GameFolderLevelFile()
{
    return DataPath("data/levels.mv");
}

std::string PlayerLevelsFolder()
{
    return AbsolutePath(PlayerFolder() + "levels") + "/";
}

// The file read through a link, but only when what it leads to is a plain file: a FIFO or a
// device would hold the start up.
bool PlainFileAt(const std::string& path)
{
    const std::string target = FullPath(path.c_str()).c_str();
    return !target.empty() && FileIsRegular(target.c_str());
}

std::string ReadSmallText(const std::string& path)
{
    if (!PlainFileAt(path))
        return "";
    int file = FileOpenRead(path.c_str());
    if (!file)
        return "";
    const int size = FileSizeOpen(file);
    std::string text;
    if (size > 0 && size <= (1 << 20)) {
        text.resize(size_t(size));
        text.resize(size_t(std::max(FileReadBytes(text.data(), file, 0, size), 0)));
    }
    FileClose(file);
    return text;
}

void ReadTitles(const std::string& levelFile, LevelSetInfo* info, std::vector<std::string>* warnings)
{
    *info = LevelSetInfo();
    const std::string textPath = LevelSetTextPath(levelFile);
    ParseLevelSetText(ReadSmallText(textPath), LevelSetName(textPath), info, warnings);
    if (info->title.empty())
        info->title = LevelSetName(levelFile);
}

// "harbour", "harbour-2", ...: the first name no set and none of a set's own files has.
std::string FreeCopyPath()
{
    const std::string folder = PlayerLevelsFolder();
    for (int n = 1;; n++) {
        const std::string name = n == 1 ? "my-levels" : "my-levels-" + std::to_string(n);
        bool taken = false;
        for (const char* end : {".mv", ".txt", ".highscores", ".sav"})
            taken = taken || FileType((folder + name + end).c_str()) != 0;
        if (!taken)
            return folder + name + ".mv";
    }
}

bool SameTitles(const LevelSetInfo& a, const LevelSetInfo& b)
{
    return a.title == b.title && a.author == b.author && a.levelTitles == b.levelTitles;
}

std::string WriteFailure(const std::string& path)
{
    std::string reason;
    if (FileType(path.c_str()) == 2)
        reason = "a folder is in the way";
    else if (int error = FolderWriteError(FolderOf(path).c_str()))
        reason = std::strerror(error);
    return "Could not write " + path + (reason.empty() ? "" : " (" + reason + ")");
}

}    // namespace

bool CheckLevelFile(const std::string& file, std::string* error)
{
    const int kind = FileType(file.c_str());
    std::string problem;
    if (kind == 2)
        problem = file + " is a folder, not a level file";
    else if (kind == 1 && !PlainFileAt(file))
        problem = file + " is not a level file (not a plain file)";
    else if (kind == 1 && FileSize(file.c_str()) != LevelFileBytes)
        problem = file + " is not a level file (" + std::to_string(FileSize(file.c_str())) +
                  " bytes, a level file has " + std::to_string(LevelFileBytes) + ")";
    if (error)
        *error = problem;
    return problem.empty();
}

bool OpenEditedSet(const std::string& file, std::string* error)
{
    std::string path = AbsolutePath(file.empty() ? PlayedSet().levelFile : file);
    std::string problem;
    if (!CheckLevelFile(path, &problem)) {
        if (error)
            *error = problem;
        return false;
    }
    const bool exists = FileType(path.c_str()) == 1;
    const bool gameFolder = SamePath(path, GameFolderLevelFile());
    auto levels = std::make_unique<SetBricks[]>(1);
    LevelSetInfo info;
    std::vector<std::string> notes;
    bool shipped = false;
    if (exists) {
        int handle = FileOpenRead(path.c_str());
        const bool whole = handle && FileSizeOpen(handle) == LevelFileBytes &&
                           FileReadBytes(levels.get(), handle, 0, LevelFileBytes) == LevelFileBytes;
        FileClose(handle);
        if (!whole) {
            if (error)
                *error = path + " could not be read";
            return false;
        }
        shipped = DigestBytes(0xCBF29CE484222325ull, levels.get(), size_t(LevelFileBytes)) == ShippedLevelDigest;
        ReadTitles(path, &info, &notes);
    } else {
        for (int level = 0; level < LevelCount; level++)
            for (int cell = 0; cell < CellCount; cell++)
                levels[0][level][cell] = EmptyCell(cell);
    }
    std::string startNote;
    // The game folder's data is never written, shipped or not. A file of the shipped levels
    // elsewhere is the player's own (a saved copy, say): it is edited where it is.
    if (gameFolder) {
        const std::string copy = FreeCopyPath();
        startNote = std::string(shipped ? "The shipped levels" : "The game folder's levels") +
                    " are not changed: this is a copy, saved as levels/" + LevelSetName(copy) + ".mv";
        path = copy;
        info.title = LevelSetName(copy);
    } else if (!exists) {
        info.title = LevelSetName(path);
        startNote = "A new level set: the first save makes " + path;
    }
    for (const std::string& note : notes)
        startNote += (startNote.empty() ? "" : "\n") + note;

    editedSet.levelFile = path;
    editedSet.name = LevelSetName(path);
    editedSet.info = editedSet.savedInfo = info;
    std::memcpy(editedSet.bricks, levels.get(), sizeof(SetBricks));
    std::memcpy(editedSet.savedBricks, levels.get(), sizeof(SetBricks));
    editedSet.isNew = gameFolder || !exists;
    editedSet.startNote = startNote;
    ResetHistory(editedSet.history, editedSet.bricks, editedSet.info);
    if (error)
        error->clear();
    return true;
}

bool SetHasUnsavedChanges()
{
    return std::memcmp(editedSet.bricks, editedSet.savedBricks, sizeof(SetBricks)) != 0 ||
           !SameTitles(editedSet.info, editedSet.savedInfo);
}

bool SaveEditedSet(std::string* error)
{
    const std::string& path = editedSet.levelFile;
    if (FolderOf(path) == PlayerLevelsFolder())
        MakePlayerFolder(PlayerLevelsFolder());
    std::string failure;
    if (!FileReplace(path.c_str(), editedSet.bricks, LevelFileBytes)) {
        failure = WriteFailure(path);
    } else {
        const std::string textPath = LevelSetTextPath(path);
        const std::string text = LevelSetText(editedSet.info);
        if (!FileReplace(textPath.c_str(), text.data(), int(text.size())))
            failure = WriteFailure(textPath);
    }
    if (!failure.empty()) {
        DebugLog(("editor: " + failure).c_str());
        if (error)
            *error = failure;
        return false;
    }
    std::memcpy(editedSet.savedBricks, editedSet.bricks, sizeof(SetBricks));
    editedSet.savedInfo = editedSet.info;
    editedSet.isNew = false;
    DropRecovery();
    // The menu plays what was saved: the set played now read again, its titles too.
    if (!PlayedSet().gameFolder && SamePath(PlayedSet().levelFile, path)) {
        PlayLevelSet(path);
        ReadLevels();
    }
    if (error)
        error->clear();
    return true;
}
