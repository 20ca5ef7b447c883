// The level file: all 100 levels as one plain image of the brick tables (no header, no
// compression), read at start-up and after every game, and written with a one-brick layout when
// it is missing.
#include "game/game_state.h"

#include <bit>
#include <cstring>

using namespace vx;

static_assert(std::endian::native == std::endian::little,
              "the level file is the brick tables' memory, which is little-endian on disk");

static const char LevelFile[] = "data\\levels.mv";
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

void LoadLevels()
{
    LoadBrickImage();
    if (FileType(DataPath(LevelFile).c_str()) == 0) {
        GenerateLevels();
        if (MayWriteDataFolder())
            SaveLevels();
        return;
    }
    // A short file leaves the missing cells empty; one that cannot be opened leaves every cell
    // empty. Read-only access is enough, so a write-protected level file still loads.
    std::memset(game.bricks, 0, sizeof game.bricks);
    int file = FileOpenRead(DataPath(LevelFile).c_str());
    FileReadBytes(game.bricks, file, 0, LevelFileSize);
    FileClose(file);
    // The handles stored in the file belong to whichever run wrote it.
    for (auto& level : game.bricks)
        for (Brick& b : level)
            b.image = game.brickImage;
}

void SaveLevels()
{
    FileReplace(DataPath(LevelFile).c_str(), game.bricks, LevelFileSize);
}
