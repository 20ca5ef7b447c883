// libFuzzer target: the save reader on any file. A file of at least 16 bytes whose values some
// game could have written (a level the game has, at least one life and no more than the three
// of a new game plus those the next-life score shows were earned, score and next-life score not
// negative as 32-bit values, the score less than a whole step past the next life) gives its four
// little-endian values; anything else gives a fresh game; either way the game is to be continued.
#include "game_files.h"
#include "game/game_state.h"
#include "game/player_files.h"

#include <cstring>

static uint32_t Little(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    ScratchFolder inside;
    PutFile("data/mv.sav", data, size);
    game.continueRequested = false;

    ReadSave();

    uint8_t record[16] = {};
    if (size > 0)
        std::memcpy(record, data, size < 16 ? size : 16);
    const int32_t level = int32_t(Little(record)), lives = int32_t(Little(record + 4));
    const uint32_t score = Little(record + 8), nextLife = Little(record + 12);
    bool usable = size >= 16 && level >= 0 && level < LevelCount && lives >= 1 &&
                  int32_t(score) >= 0 && int32_t(nextLife) >= 0 &&
                  int64_t(score) < int64_t(nextLife) + 25000 && int64_t(lives) <= 2 + nextLife / 25000;
    bool ok = game.continueRequested &&
              (usable ? game.savedLevel == level && game.savedLives == lives && game.savedScore == score &&
                            game.savedNextLife == nextLife
                      : game.savedLevel == 0 && game.savedLives == 3 && game.savedScore == 0 &&
                            game.savedNextLife == ExtraLifeStep);
    if (!ok)
        abort();
    return 0;
}
