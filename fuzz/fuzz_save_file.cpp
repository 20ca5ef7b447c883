// libFuzzer target: the save reader on any file. A file of at least 16 bytes whose level is one
// the game has gives its four little-endian values; anything else gives a fresh game; either
// way the game is to be continued.
#include "game_files.h"
#include "game/game_state.h"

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

    bool usable = size >= 16 && int32_t(Little(data)) >= 0 && int32_t(Little(data)) < LevelCount;
    bool ok = game.continueRequested &&
              (usable ? game.savedLevel == int32_t(Little(data)) && game.savedLives == int32_t(Little(data + 4)) &&
                            game.savedScore == Little(data + 8) && game.savedNextLife == Little(data + 12)
                      : game.savedLevel == 0 && game.savedLives == 3 && game.savedScore == 0 &&
                            game.savedNextLife == ExtraLifeStep);
    if (!ok)
        abort();
    return 0;
}
