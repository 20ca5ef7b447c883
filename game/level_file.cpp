// The level file: all 100 levels as one plain image of the brick tables (no header, no
// compression), read at start-up and after every game, and written with a one-brick layout when
// it is missing.
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/level_sets.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

using namespace vx;

static_assert(std::endian::native == std::endian::little,
              "the level file is the brick tables' memory, which is little-endian on disk");

constexpr int LevelFileSize = int(sizeof game.bricks);
static_assert(LevelFileSize == LevelCount * CellCount * 24, "100 levels of 510 cells of 24 bytes");

static void LoadBrickImage()
{
    if (game.brickImage)
        return;
    game.brickImage = LoadFramedImageFromPack("brick.png", 48, 16, 0, 32);
    ResizeImage(game.brickImage, int(game.W) / GridColumns, game.brickAreaHeight / GridRows);
}

// One brick in the top-left cell of every level; the grid positions follow the screen mode.
static void GenerateLevels()
{
    uint32_t width = uint32_t(ScreenWidth());
    for (int level = 0; level < LevelCount; level++) {
        for (int k = 0; k < CellCount; k++) {
            int row = k / GridColumns;
            int col = k % GridColumns;
            Brick& b = game.bricks[level][k];
            b.image = game.brickImage;
            b.frame = k == 0 ? 1 : 0;
            b.kind = k == 0 ? Plain : Empty;
            b.strength = 1.0f;
            b.x = float(width * uint32_t(col) / GridColumns);
            b.y = float(row * game.brickAreaHeight / GridRows);
        }
    }
}

static std::string levelFileProblem;

const std::string& LevelFileProblem()
{
    return levelFileProblem;
}

// Anything but a regular file of exactly the brick tables' size is damaged: read as levels it
// would have no brick to clear, and "Continue" would race through every level into the save and
// the table. A damaged file is left on disk as it is, for the player to put right.
static bool ReadLevelFile()
{
    int file = FileOpenRead(PlayedSet().levelFile.c_str());
    bool whole = file != 0 && FileSizeOpen(file) == LevelFileSize &&
                 FileReadBytes(game.bricks, file, 0, LevelFileSize) == LevelFileSize;
    FileClose(file);
    return whole;
}

void RemoveStaleLevelTemporaries()
{
    RemoveStaleTemporaries(DataPath("data\\levels.mv").c_str());
}

bool ReadLevels()
{
    LoadBrickImage();
    RefreshPlayedSet();
    if (PlayedSet().gameFolder && FileType(PlayedSet().levelFile.c_str()) == 0) {
        levelFileProblem.clear();
        GenerateLevels();
        return false;
    }
    if (!ReadLevelFile()) {
        std::memset(game.bricks, 0, sizeof game.bricks);
        const std::string name = PlayedSet().gameFolder ? "data/levels.mv" : PlayedSet().levelFile;
        std::string problem = "The level file " + name + " is damaged (it must be a file of " +
                              std::to_string(LevelFileSize) + " bytes); the game cannot be played.";
        // Read again after every game: told once.
        if (problem != levelFileProblem) {
            fprintf(stderr, "marivole: %s\n", problem.c_str());
            DebugLog(problem.c_str());
        }
        levelFileProblem = problem;
        return true;
    }
    levelFileProblem.clear();
    // The handles stored in the file belong to whichever run wrote it.
    for (auto& level : game.bricks)
        for (Brick& b : level)
            b.image = game.brickImage;
    return true;
}

void LoadLevels()
{
    if (!ReadLevels() && MayWriteDataFolder())
        SaveLevels();
}

// Only the game folder's file, when it is missing: no set that exists is ever written here.
void SaveLevels()
{
    if (FileReplace(DataPath("data\\levels.mv").c_str(), game.bricks, LevelFileSize))
        GameFolderLevelsWritten(game.bricks, LevelFileSize);
}
