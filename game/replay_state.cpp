// The game's state as a replay needs it: everything a game carries in from before its first
// frame (the sky's birds and clouds, the frame counter, the player's numbers), written to bytes
// and read back, and a digest of the state that play changes, so two runs can be compared.
//
// One walk over the fields serves writing, reading and digesting, so the three never drift
// apart. Image and sound handles are not state: they are the same in every run of one pack.
#include "game/game_state.h"
#include "game/replays.h"

#include <cstring>
#include <vector>

using namespace vx;

namespace {

struct Archive {
    bool reading;
    std::vector<uint8_t>* out;
    const uint8_t* in;
    size_t size;
    size_t at;
    bool ok;
    SnapshotSizes* sizes;       // the image sizes: written from, or read into for the caller to apply
    int cloud;                  // the cloud whose size comes next

    void Bytes(void* value, size_t n)
    {
        if (!reading) {
            const uint8_t* p = static_cast<const uint8_t*>(value);
            out->insert(out->end(), p, p + n);
            return;
        }
        if (!ok || size - at < n) {
            ok = false;
            return;
        }
        std::memcpy(value, in + at, n);
        at += n;
    }
};

void Field(Archive& a, int32_t& v) { a.Bytes(&v, 4); }
void Field(Archive& a, uint32_t& v) { a.Bytes(&v, 4); }
void Field(Archive& a, float& v) { a.Bytes(&v, 4); }
void Field(Archive& a, uint8_t& v) { a.Bytes(&v, 1); }

void Field(Archive& a, bool& v)
{
    uint8_t b = v ? 1 : 0;
    a.Bytes(&b, 1);
    v = b != 0;
}

void Field(Archive& a, Effect& e)
{
    Field(a, e.frame);
    Field(a, e.active);
    Field(a, e.x);
    Field(a, e.y);
}

// An image's draw size is state where the game reads it back (a cloud's width decides where it
// comes back in). The archive carries the sizes: read from the images before writing, and only
// noted when reading, so that nothing changes until the whole snapshot is read.
void CloudSize(Archive& a)
{
    Field(a, a.sizes->cloudWidth[a.cloud]);
    Field(a, a.sizes->cloudHeight[a.cloud]);
    a.cloud++;
}

void PaddleSize(Archive& a)
{
    Field(a, a.sizes->paddleWidth);
}

SnapshotSizes LiveSizes()
{
    SnapshotSizes sizes;
    sizes.paddleWidth = PaddleWidth();
    for (int i = 0; i < CloudCount; i++) {
        sizes.cloudWidth[i] = ImageWidth(game.clouds[i].image);
        sizes.cloudHeight[i] = ImageHeight(game.clouds[i].image);
    }
    return sizes;
}

void Walk(Archive& a, GameState& g)
{
    Field(a, g.lives);
    Field(a, g.score);
    Field(a, g.shownScore);
    Field(a, g.nextLifeScore);
    Field(a, g.combo);
    Field(a, g.levelNumber);
    Field(a, g.currentLevel);
    Field(a, g.ballsInPlay);

    Field(a, g.paddleX);
    Field(a, g.paddleY);
    Field(a, g.paddleSlowdown);
    PaddleSize(a);
    Field(a, g.cannonOn);
    Field(a, g.cannonLeft);
    Field(a, g.cannonReload);
    Field(a, g.cannonTimer);
    Field(a, g.fogOn);
    Field(a, g.fogTimer);
    Field(a, g.fogAlpha);
    Field(a, g.waterFrame);
    Field(a, g.waterY);
    Field(a, g.framePhase);

    Field(a, g.continueRequested);
    Field(a, g.savedOnQuit);
    Field(a, g.savedLevel);
    Field(a, g.savedLives);
    Field(a, g.savedScore);
    Field(a, g.savedNextLife);
    Field(a, g.pointerX);
    Field(a, g.pointerY);

    for (int i = 0; i < MaxBalls; i++) {
        Ball& b = g.balls[i];
        Field(a, b.collisionFrame);
        Field(a, b.speed);
        Field(a, b.angle);
        Field(a, b.x);
        Field(a, b.y);
        Field(a, b.active);
        SideProbe* probes[] = {&g.probesUp[i], &g.probesDown[i], &g.probesLeft[i], &g.probesRight[i]};
        for (SideProbe* p : probes) {
            Field(a, p->x);
            Field(a, p->y);
        }
    }
    for (Bonus& b : g.bonuses) {
        Field(a, b.frame);
        Field(a, b.x);
        Field(a, b.y);
        Field(a, b.kind);
    }
    for (Seagull& s : g.seagulls) {
        Field(a, s.frame);
        Field(a, s.health);
        Field(a, s.state);
        Field(a, s.x);
        Field(a, s.y);
        Field(a, s.vx);
        Field(a, s.vy);
    }
    for (Dropping& d : g.droppings) {
        Field(a, d.active);
        Field(a, d.x);
        Field(a, d.y);
    }
    for (Bullet& b : g.bullets) {
        Field(a, b.active);
        Field(a, b.x);
        Field(a, b.y);
    }
    for (MuzzleFlash& f : g.flashes) {
        Field(a, f.frame);
        Field(a, f.active);
        Field(a, f.leftSide);
        Field(a, f.x);
        Field(a, f.y);
    }
    for (Effect& e : g.explosions) Field(a, e);
    for (Effect& e : g.brickExplosions) Field(a, e);
    for (Effect& e : g.splashes) Field(a, e);
    for (Cloud& c : g.clouds) {
        Field(a, c.x);
        Field(a, c.y);
        CloudSize(a);
    }
}

// FNV-1a, 64 bits: enough to tell two runs apart, and the same on every machine.
uint64_t Fnv(uint64_t hash, const void* bytes, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < n; i++) {
        hash ^= p[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

}  // namespace

std::vector<uint8_t> WriteGameSnapshot(const GameState& g, const SnapshotSizes& sizes)
{
    // The walk takes its fields by reference for reading too; a copy keeps the caller's record.
    static GameState copy;
    copy = g;
    SnapshotSizes sizesCopy = sizes;
    std::vector<uint8_t> bytes;
    Archive a{false, &bytes, nullptr, 0, 0, true, &sizesCopy, 0};
    Walk(a, copy);
    return bytes;
}

std::vector<uint8_t> SaveGameSnapshot()
{
    std::vector<uint8_t> bytes;
    SnapshotSizes sizes = LiveSizes();
    Archive a{false, &bytes, nullptr, 0, 0, true, &sizes, 0};
    Walk(a, game);
    return bytes;
}

bool ReadGameSnapshot(const std::vector<uint8_t>& bytes, GameState* into, SnapshotSizes* sizes)
{
    Archive a{true, nullptr, bytes.data(), bytes.size(), 0, true, sizes, 0};
    Walk(a, *into);
    return a.ok && a.at == a.size;
}

bool LoadGameSnapshot(const std::vector<uint8_t>& bytes)
{
    // Every snapshot has the same length, so a wrong one is refused before anything changes.
    static GameState scratch;
    SnapshotSizes sizes;
    if (!ReadGameSnapshot(bytes, &scratch, &sizes))
        return false;
    ReadGameSnapshot(bytes, &game, &sizes);
    if (sizes.paddleWidth != PaddleWidth()) {
        SetPaddleWidth(0);
        SetPaddleWidth((sizes.paddleWidth - PaddleWidth()) / 32);
    }
    for (int i = 0; i < CloudCount; i++)
        ResizeImage(game.clouds[i].image, sizes.cloudWidth[i], sizes.cloudHeight[i]);
    return true;
}

uint64_t GameStateDigest()
{
    // Kept between calls, so noting digests during play allocates nothing after the first.
    static std::vector<uint8_t> bytes;
    bytes.clear();
    SnapshotSizes sizes = LiveSizes();
    Archive a{false, &bytes, nullptr, 0, 0, true, &sizes, 0};
    Walk(a, game);
    uint64_t hash = Fnv(0xCBF29CE484222325ull, bytes.data(), bytes.size());
    int level = game.currentLevel;
    if (level >= 0 && level < LevelCount)
        hash = Fnv(hash, game.bricks[level], sizeof game.bricks[level]);
    uint32_t seed;
    uint64_t draws;
    RndPosition(&seed, &draws);
    hash = Fnv(hash, &seed, sizeof seed);
    hash = Fnv(hash, &draws, sizeof draws);
    return hash;
}

uint64_t DigestBytes(uint64_t hash, const void* bytes, size_t count)
{
    return Fnv(hash, bytes, count);
}
