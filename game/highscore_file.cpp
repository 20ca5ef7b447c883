// The highscore file: the ten-row table enciphered with the data-file transform, so that it
// cannot be read or edited by hand.
#include "game/game_state.h"
#include "game/settings.h"

#include <bit>
#include <cstring>

using namespace vx;

static_assert(std::endian::native == std::endian::little,
              "the highscore table's scores are little-endian in the file");

static const char HighscoreFile[] = "highscores.MV";
constexpr int TableSize = int(sizeof game.highscores);     // 360
constexpr int TransformHeader = 17;                        // what the transform adds
constexpr int StoredSize = TableSize + TransformHeader;    // 377

void LoadHighscores()
{
    if (!ReadHighscores())
        WriteHighscores();
}

bool ReadHighscores()
{
    RemoveStaleTemporaries(HighscoreFile);
    if (FileType(HighscoreFile) == 0) {
        std::memset(game.highscores, 0, sizeof game.highscores);
        return false;
    }
    uint8_t stored[StoredSize];
    int file = FileOpenRead(HighscoreFile);
    int got = FileReadBytes(stored, file, 0, StoredSize);
    FileClose(file);
    // Only the bytes the file held are deciphered: a cut-off file then fills just the rows it
    // covers instead of spreading keystream over the rest of the table.
    int plain = DecryptData(stored, got, DataFileKey);
    BufferReadBytes(plain, 0, game.highscores, TableSize);
    BufferFree(plain);
    return true;
}

void WriteHighscores()
{
    int stored = EncryptData(game.highscores, TableSize, DataFileKey);
    if (BufferSize(stored) != StoredSize) {
        // Without the enciphered table there is nothing to write; keep the old file.
        BufferFree(stored);
        return;
    }
    if (!FileReplace(HighscoreFile, BufferData(stored), StoredSize))
        SayPlayerFilesNotKept("cannot write " + std::string(CurrentFolder().c_str()) + "/" + HighscoreFile);
    BufferFree(stored);
}
