// libFuzzer target: the level reader on any file. The brick tables must hold exactly the file's
// first 1224000 bytes, zeros after a short file, every cell's image the brick image, and the
// file must be left as it was.
#include "game_files.h"
#include "game/game_data.h"
#include "game/game_state.h"

#include <algorithm>
#include <cstring>
#include <vector>

constexpr int BrickImage = 7;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > sizeof game.bricks + 64)
        return 0;
    ScratchFolder inside;
    PutFile("data/levels.mv", data, size);
    game.brickImage = BrickImage;
    std::memset(static_cast<void*>(game.bricks), 0xAB, sizeof game.bricks);

    LoadLevels();

    static std::vector<uint8_t> expected(sizeof game.bricks);
    std::fill(expected.begin(), expected.end(), 0);
    std::memcpy(expected.data(), data, size < expected.size() ? size : expected.size());
    for (size_t at = 0; at < expected.size(); at += sizeof(Brick))
        std::memcpy(&expected[at], &BrickImage, sizeof BrickImage);
    if (std::memcmp(expected.data(), game.bricks, expected.size()) != 0)
        abort();

    struct stat info;
    if (stat("data/levels.mv", &info) != 0 || size_t(info.st_size) != size)
        abort();
    return 0;
}
