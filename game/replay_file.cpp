// The replay file: what a recorded game needs to be played again exactly, enough to check that
// it was, and nothing of the player's own.
//
//   "MVRP", version (u32, 1), body length (u32), then the body as one gzip stream:
//   level-file digest (u64), pack digest (u64), recorded at (i64, seconds since 1970),
//   random seed (u32), words drawn since the seed (u64),
//   start level, lives, score, next-life score (4 x 32 bits),
//   end level, lives, score, next-life score, ending (5 x 32 bits), end state digest (u64),
//   frames (u32), digest interval (u32), digests (u32 count, u32 each),
//   start snapshot (u32 length, bytes), input journal (u32 length, bytes),
//   and from version 2: game speed (u32, percent of 60 frames a second), the keys play read
//   (u32 count, then a u32 key code for each action in GameAction order).
// Numbers are little-endian. A reader trusts none of it. Version 1 files read as played at full
// speed with the default keys, which is how every version 1 game was played.
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/level_sets.h"
#include "game/replays.h"

#include <cstdlib>
#include <cstring>

using namespace vx;

static const char Magic[4] = {'M', 'V', 'R', 'P'};
constexpr uint32_t FileVersion = 2;
constexpr uint32_t MaxKeyCount = 64;        // far more actions than play has
constexpr uint32_t MaxBody = 64u << 20;     // an hour of play is well under a megabyte

namespace {

struct Out {
    std::vector<uint8_t> bytes;
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; i++) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void U64(uint64_t v)
    {
        U32(uint32_t(v));
        U32(uint32_t(v >> 32));
    }
    void Block(const std::vector<uint8_t>& b)
    {
        U32(uint32_t(b.size()));
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
};

struct In {
    const uint8_t* p;
    size_t size, at;
    bool ok;
    uint32_t U32()
    {
        if (!ok || size - at < 4) {
            ok = false;
            return 0;
        }
        uint32_t v = uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 |
                     uint32_t(p[at + 3]) << 24;
        at += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    uint64_t U64()
    {
        uint64_t low = U32();
        return low | uint64_t(U32()) << 32;
    }
    std::vector<uint8_t> Block()
    {
        uint32_t n = U32();
        if (!ok || size - at < n) {
            ok = false;
            return {};
        }
        std::vector<uint8_t> b(p + at, p + at + n);
        at += n;
        return b;
    }
};

}  // namespace

std::vector<uint8_t> EncodeReplay(const Replay& r)
{
    Out body;
    body.U64(r.levelDigest);
    body.U64(r.packDigest);
    body.U64(uint64_t(r.recordedAt));
    body.U32(r.seed);
    body.U64(r.draws);
    body.U32(uint32_t(r.startLevel));
    body.U32(uint32_t(r.startLives));
    body.U32(r.startScore);
    body.U32(r.startNextLife);
    body.U32(uint32_t(r.endLevel));
    body.U32(uint32_t(r.endLives));
    body.U32(r.endScore);
    body.U32(r.endNextLife);
    body.U32(uint32_t(r.ending));
    body.U64(r.endDigest);
    body.U32(uint32_t(r.frames));
    body.U32(uint32_t(ReplayDigestInterval));
    body.U32(uint32_t(r.digests.size()));
    for (uint32_t d : r.digests) body.U32(d);
    body.Block(r.snapshot);
    body.Block(r.journal);
    body.U32(uint32_t(r.gameSpeed));
    body.U32(uint32_t(ActionCount));
    for (int code : r.keys.key) body.U32(uint32_t(code));

    int packedSize = 0;
    uint8_t* packed = GzipBytes(body.bytes.data(), int(body.bytes.size()), &packedSize);
    if (!packed)
        return {};
    Out file;
    file.bytes.assign(Magic, Magic + 4);
    file.U32(FileVersion);
    file.U32(uint32_t(body.bytes.size()));
    file.bytes.insert(file.bytes.end(), packed, packed + packedSize);
    free(packed);
    return file.bytes;
}

bool DecodeReplay(const uint8_t* bytes, size_t size, Replay* r, std::string* error)
{
    *r = Replay();
    if (size < 12 || std::memcmp(bytes, Magic, 4) != 0) {
        *error = "not a Marivole replay";
        return false;
    }
    In head{bytes, size, 4, true};
    uint32_t version = head.U32(), bodySize = head.U32();
    if (version < 1 || version > FileVersion) {
        *error = "replay version " + std::to_string(version) + " is not one this game reads";
        return false;
    }
    if (bodySize > MaxBody || size - 12 > size_t(INT32_MAX)) {
        *error = "damaged replay (impossible size)";
        return false;
    }
    int plainSize = 0;
    uint8_t* plain = GunzipBytes(bytes + 12, int(size - 12), int(bodySize), &plainSize);
    if (!plain || uint32_t(plainSize) != bodySize) {
        free(plain);
        *error = "damaged replay (the recording does not unpack)";
        return false;
    }
    In in{plain, size_t(plainSize), 0, true};
    r->levelDigest = in.U64();
    r->packDigest = in.U64();
    r->recordedAt = int64_t(in.U64());
    r->seed = in.U32();
    r->draws = in.U64();
    r->startLevel = in.I32();
    r->startLives = in.I32();
    r->startScore = in.U32();
    r->startNextLife = in.U32();
    r->endLevel = in.I32();
    r->endLives = in.I32();
    r->endScore = in.U32();
    r->endNextLife = in.U32();
    r->ending = in.I32();
    r->endDigest = in.U64();
    r->frames = in.I32();
    uint32_t interval = in.U32();
    uint32_t count = in.U32();
    if (in.ok && count <= (in.size - in.at) / 4) {
        r->digests.resize(count);
        for (uint32_t& d : r->digests) d = in.U32();
    } else {
        in.ok = false;
    }
    r->snapshot = in.Block();
    r->journal = in.Block();
    uint32_t keys = uint32_t(ActionCount);
    r->fileVersion = int32_t(version);
    if (version >= 2) {
        r->gameSpeed = in.I32();
        keys = in.U32();
        if (in.ok && keys <= MaxKeyCount && keys <= (in.size - in.at) / 4) {
            for (uint32_t i = 0; i < keys; i++) {
                int32_t code = in.I32();
                if (i < uint32_t(ActionCount))
                    r->keys.key[i] = code;
            }
        } else {
            in.ok = false;
        }
    }
    bool whole = in.ok && in.at == in.size;
    free(plain);

    if (!whole) {
        *error = "damaged replay (its fields do not add up)";
        return false;
    }
    if (keys != uint32_t(ActionCount)) {
        *error = "damaged replay: its keys are for " + std::to_string(keys) +
                 " actions, not the game's " + std::to_string(int(ActionCount));
        return false;
    }
    if (interval != uint32_t(ReplayDigestInterval) || r->frames < 0 ||
        r->digests.size() != size_t((r->frames > 0 ? r->frames - 1 : 0) / ReplayDigestInterval)) {
        *error = "damaged replay (its length and its digests do not go together)";
        return false;
    }
    int length = JournalLength(r->journal.data(), int(r->journal.size()));
    if (length < 0) {
        *error = "damaged replay (its input holds an entry or a value no game records)";
        return false;
    }
    if (length != r->frames) {
        *error = "damaged replay (its input does not match its length)";
        return false;
    }
    std::string problem = ReplayProblem(*r);
    if (!problem.empty()) {
        *error = "damaged replay: " + problem;
        return false;
    }
    return true;
}

bool ReadReplayFile(const VString& path, Replay* r, std::string* error)
{
    if (FileType(path) != 1) {
        *error = std::string("no replay file at ") + path.c_str();
        return false;
    }
    int file = FileOpenRead(path);
    int size = FileSizeOpen(file);
    if (!file || size <= 0 || size > int(MaxBody)) {
        FileClose(file);
        *error = std::string("cannot read the replay ") + path.c_str();
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int got = FileReadBytes(bytes.data(), file, 0, size);
    FileClose(file);
    if (got != size) {
        *error = std::string("cannot read the replay ") + path.c_str();
        return false;
    }
    return DecodeReplay(bytes.data(), bytes.size(), r, error);
}

uint64_t LevelFileDigest()
{
    return LevelFileBytesDigest(PlayedSet().levelFile);
}

uint64_t PackDigest()
{
    static uint64_t digest;
    if (!digest)
        digest = LevelFileBytesDigest(DataPath("data\\MV.VPF"));
    return digest;
}

const char* ReplayEndingName(int ending)
{
    switch (ending) {
    case ReplayGameOver: return "game over";
    case ReplayFinished: return "all levels cleared";
    case ReplaySaved: return "saved to continue";
    case ReplayClosed: return "window closed";
    default: return "unknown";
    }
}
