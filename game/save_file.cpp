// The save file: a game left with Escape, as four little-endian 32-bit values (level, lives,
// score, next extra-life score).
#include "game/game_state.h"
#include "game/level_sets.h"
#include "game/player_files.h"

#include <cstdint>

using namespace vx;

static const char SaveLock[] = "save.lock";
constexpr int SaveSize = 16;

// The save is one game's: the first game on the player's folder holds the save's lock for its
// whole run. A second one started meanwhile plays, and continues what it read, but leaves the
// file to the first, and takes it over once the first has ended.
static int saveLock;

bool HoldSave()
{
    if (saveLock > 0)
        return true;
    int lock = FileLock(SaveLock, 0);
    if (lock > 0)
        saveLock = lock;
    // Without a lock file (a folder that cannot be written) the write is tried as ever, and says
    // why it fails.
    return lock != 0;
}

void ReleaseSave()
{
    FileUnlock(saveLock);
    saveLock = 0;
}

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
    if (!HoldSave()) {
        DebugLog(("another game holds the saved game: " + SetSaveFile() + " is left to it").c_str());
        return;
    }
    uint8_t bytes[SaveSize];
    PutLittle(bytes, uint32_t(level));
    PutLittle(bytes + 4, uint32_t(lives));
    PutLittle(bytes + 8, score - score % 5);
    PutLittle(bytes + 12, nextLife);
    // The player folder's data/ (or levels/, for another set) is made with the first save.
    const std::string path = SetSaveFile();
    if (PlayedSet().key.empty())
        MakePlayerFolder("data");
    if (!MakeSetFolder() || !FileReplace(path.c_str(), bytes, SaveSize))
        SayPlayerFilesNotKept("cannot write " + std::string(CurrentFolder().c_str()) + "/" +
                              (PlayedSet().key.empty() ? std::string("data/mv.sav") : path));
}

// Leaving a level costs a thousand points of the score (never below none).
void SaveLeftGame(int32_t level)
{
    WriteSave(level, game.lives, game.score > 1000 ? game.score - 1000 : 0, game.nextLifeScore);
}

// Whether some game could have written these values. A game starts with 3 lives and its next
// extra life at 25000, each extra life moves that on by 25000, and no single score is that large,
// so the score never passes it by a whole step. Anything else (no lives, negative values, a score
// that would pay a life at every brick, more lives than were ever earned) is damaged or made by
// hand.
bool GameCouldBeSaved(int32_t level, int32_t lives, uint32_t score, uint32_t nextLife)
{
    if (level < 0 || level >= LevelCount || lives < 1)
        return false;
    if (score > uint32_t(INT32_MAX) || nextLife > uint32_t(INT32_MAX))
        return false;
    if (uint64_t(score) >= uint64_t(nextLife) + ExtraLifeStep)
        return false;
    return int64_t(lives) <= 2 + int64_t(nextLife / ExtraLifeStep);
}

void RemoveStaleSaveTemporaries()
{
    RemoveStaleTemporaries(SetSaveFile().c_str());
}

void ReadSave()
{
    uint8_t bytes[SaveSize] = {};
    int file = FileOpenRead(SetSaveFile().c_str());
    int got = FileReadBytes(bytes, file, 0, SaveSize);
    FileClose(file);

    const int32_t level = int32_t(GetLittle(bytes));
    const int32_t lives = int32_t(GetLittle(bytes + 4));
    const uint32_t score = GetLittle(bytes + 8);
    const uint32_t nextLife = GetLittle(bytes + 12);
    // Without a whole record that a game could have written there is no game to go back to:
    // continuing starts a fresh one instead of a game with no lives or no bricks.
    if (got < SaveSize || !GameCouldBeSaved(level, lives, score, nextLife)) {
        game.savedLevel = 0;
        game.savedLives = 3;
        game.savedScore = 0;
        game.savedNextLife = ExtraLifeStep;
    } else {
        game.savedLevel = level;
        game.savedLives = lives;
        game.savedScore = score;
        game.savedNextLife = nextLife;
    }
    game.continueRequested = true;
}
