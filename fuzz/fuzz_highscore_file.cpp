// libFuzzer target: the highscore reader on any file. At most the first 377 bytes are
// deciphered; the table must take the deciphered bytes (at most 360) and keep the rest of what
// it held; the file must be left as it was.
#include "game_files.h"
#include "game/data_file_key.h"
#include "game/game_state.h"
#include "game/player_files.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    ScratchFolder inside;
    PutFile("highscores.MV", data, size);
    uint8_t before[sizeof game.highscores];
    for (size_t i = 0; i < sizeof before; i++)
        before[i] = uint8_t(i * 7 + size);
    std::memcpy(game.highscores, before, sizeof before);

    LoadHighscores();

    int read = size < 377 ? int(size) : 377;
    int plain = vx::DecryptData(data, read, DataFileKey);
    int covered = vx::BufferSize(plain) < 360 ? vx::BufferSize(plain) : 360;
    const uint8_t* table = reinterpret_cast<const uint8_t*>(game.highscores);
    if ((covered > 0 && std::memcmp(table, vx::BufferData(plain), size_t(covered)) != 0) ||
        std::memcmp(table + covered, before + covered, sizeof before - size_t(covered)) != 0)
        abort();
    vx::BufferFree(plain);

    struct stat info;
    if (stat("highscores.MV", &info) != 0 || size_t(info.st_size) != size)
        abort();
    return 0;
}
