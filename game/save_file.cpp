// The save file: a game left with Escape, as four little-endian 32-bit values (level, lives,
// score, next extra-life score).
#include "game/game_state.h"

using namespace vx;

static const char SaveFile[] = "Data\\mv.sav";
constexpr int SaveSize = 16;

static void PutLittle(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        at[i] = uint8_t(value >> (8 * i));
}

static uint32_t GetLittle(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void WriteSave(int32_t level, int32_t lives, uint32_t score, uint32_t nextLife)
{
    // A replay being shown is not the player's game: it never touches the save.
    if (JournalPlaying())
        return;
    uint8_t bytes[SaveSize];
    PutLittle(bytes, uint32_t(level));
    PutLittle(bytes + 4, uint32_t(lives));
    PutLittle(bytes + 8, score - score % 5);
    PutLittle(bytes + 12, nextLife);
    FileReplace(SaveFile, bytes, SaveSize);
}

void ReadSave()
{
    uint8_t bytes[SaveSize] = {};
    int file = FileOpenRead(SaveFile);
    int got = FileReadBytes(bytes, file, 0, SaveSize);
    FileClose(file);

    int32_t level = int32_t(GetLittle(bytes));
    // Without a whole record, or with a level the game does not have, there is no game to go
    // back to: continuing starts a fresh one instead of a game with no lives or no bricks.
    if (got < SaveSize || level < 0 || level >= LevelCount) {
        game.savedLevel = 0;
        game.savedLives = 3;
        game.savedScore = 0;
        game.savedNextLife = ExtraLifeStep;
    } else {
        game.savedLevel = level;
        game.savedLives = int32_t(GetLittle(bytes + 4));
        game.savedScore = GetLittle(bytes + 8);
        game.savedNextLife = GetLittle(bytes + 12);
    }
    game.continueRequested = true;
}
