// libFuzzer target: the replay reader on any bytes. A refused file says why; an accepted one is
// whole (its journal holds exactly its frames, its digests fit its length), comes back the same
// through EncodeReplay + DecodeReplay, and starts a game the game's tables can hold.
//
// The body is one gzip stream, so byte mutations of the file almost never reach the values
// inside it. The mutator below unpacks the body, changes it (most often a whole 32-bit field set
// to a value that breaks games: the ends of the integers, NaN, infinities, huge floats) and packs
// it again, so that the start snapshot's every field is tried. Seeds: the replays of
// tests/replays and data/demo.mvr.
#include "engine/vantrex.h"
#include "game/game_state.h"
#include "game/replays.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// What a game must be able to start from: the tables' indices in range, the positions and
// speeds real numbers, the boat a size the images take.
void CheckStartIsPlayable(const Replay& r)
{
    static GameState start;
    SnapshotSizes sizes;
    if (!ReadGameSnapshot(r.snapshot, &start, &sizes))
        abort();
    if (start.levelNumber < 0 || start.levelNumber >= LevelCount || start.currentLevel < 0 ||
        start.currentLevel >= LevelCount || start.lives < 1 || start.ballsInPlay < 0 ||
        start.ballsInPlay > MaxBalls || sizes.paddleWidth < 32)
        abort();
    const float numbers[] = {start.paddleX, start.paddleY, start.paddleSlowdown, start.fogTimer,
                             start.waterY, start.balls[0].x, start.balls[0].speed,
                             start.seagulls[0].vx, start.clouds[0].x};
    for (float v : numbers)
        if (!std::isfinite(v))
            abort();
    for (const Seagull& s : start.seagulls)
        if (s.frame < 0 || s.frame > 63 || !std::isfinite(s.x) || !std::isfinite(s.health))
            abort();
    for (const Bonus& b : start.bonuses)
        if (b.kind < NoBonus || b.kind > ExtraBall)
            abort();
}

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

const uint32_t Breakers[] = {
    0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1000000, 100, 99, 64, 720, 4096,
    FloatBits(std::numeric_limits<float>::quiet_NaN()), FloatBits(std::numeric_limits<float>::infinity()),
    FloatBits(-std::numeric_limits<float>::infinity()), FloatBits(1e9f), FloatBits(-1e9f),
    FloatBits(3e38f), FloatBits(0.5f), FloatBits(800.0f), FloatBits(-1.0f),
};

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    std::minstd_rand random(seed);
    int plainSize = 0;
    uint8_t* plain = nullptr;
    if (size > 12 && std::memcmp(data, "MVRP", 4) == 0 && random() % 8 != 0) {
        uint32_t declared = uint32_t(data[8]) | uint32_t(data[9]) << 8 | uint32_t(data[10]) << 16 |
                            uint32_t(data[11]) << 24;
        if (declared <= (1u << 20))
            plain = vx::GunzipBytes(data + 12, int(size - 12), int(declared), &plainSize);
    }
    if (!plain || plainSize <= 0) {
        free(plain);
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::vector<uint8_t> body(plain, plain + plainSize);
    free(plain);
    if (random() % 4 != 0 && body.size() >= 4) {
        size_t at = (random() % (body.size() / 4)) * 4;
        uint32_t v = Breakers[random() % (sizeof Breakers / sizeof Breakers[0])];
        // Fields of one byte (the flags) shift what follows off the four-byte grid: land anywhere.
        if (random() % 2)
            at = random() % (body.size() - 3);
        std::memcpy(body.data() + at, &v, 4);
    } else {
        size_t room = body.size() + 64;
        body.resize(room);
        body.resize(LLVMFuzzerMutate(body.data(), room - 64, room));
    }
    int packedSize = 0;
    uint8_t* packed = vx::GzipBytes(body.data(), int(body.size()), &packedSize);
    if (!packed || size_t(packedSize) + 12 > maxSize) {
        free(packed);
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    uint32_t length = uint32_t(body.size());
    for (int i = 0; i < 4; i++) data[8 + i] = uint8_t(length >> (8 * i));
    std::memcpy(data + 12, packed, size_t(packedSize));
    free(packed);
    return size_t(packedSize) + 12;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    Replay r;
    std::string error;
    if (!DecodeReplay(data, size, &r, &error)) {
        if (error.empty())
            abort();
        return 0;
    }
    if (vx::JournalLength(r.journal.data(), int(r.journal.size())) != r.frames ||
        r.digests.size() != size_t((r.frames > 0 ? r.frames - 1 : 0) / ReplayDigestInterval))
        abort();
    CheckStartIsPlayable(r);
    std::vector<uint8_t> again = EncodeReplay(r);
    Replay r2;
    if (!DecodeReplay(again.data(), again.size(), &r2, &error) || r2.journal != r.journal ||
        r2.snapshot != r.snapshot || r2.digests != r.digests || r2.endDigest != r.endDigest ||
        r2.frames != r.frames || r2.seed != r.seed || r2.draws != r.draws ||
        r2.gameSpeed != r.gameSpeed || r2.keys != r.keys)
        abort();
    return 0;
}
