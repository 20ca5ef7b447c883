// The shortcuts of the ball and bullet collision loops must change nothing. Three runs of play
// from the fixed seed (a real level with a scripted mouse, balls among scattered bricks, the
// benchmark's worst set-up) are folded frame by frame into an FNV-1a checksum of what play
// changes: balls, the level's bricks, seagulls, bonuses, droppings, bullets, muzzle flashes,
// explosions, splashes, clouds, paddle, cannon and fog, score, lives and combo, and which sounds
// are playing; at the end the generator's next draw (how many draws were made) and the last
// presented frame. The recorded values were taken with the shortcuts taken out, so any change in
// a HitBrick call, a random draw or a sound shows here. A deliberate change of play needs them
// recorded again (the failure prints the new value). Two more tests check what the shortcuts
// rest on directly.
#include "tests/game_fixture.h"
#include "tests/play_setups.h"
#include "game/image_boxes.h"

#include "engine/platform/headless/headless.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using namespace play_setups;

struct Checksum {
    uint64_t value = 14695981039346656037ull;

    void Bytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; i++) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) { Int(std::bit_cast<uint32_t>(v)); }
    void Point(float x, float y) { Float(x), Float(y); }
};

// Field by field, so no padding byte reaches the sum.
void AddFrame(Checksum& sum, bool playing)
{
    sum.Int(playing);
    for (const Ball& b : game.balls) {
        sum.Int(b.active), sum.Point(b.x, b.y), sum.Float(b.angle), sum.Float(b.speed);
    }
    for (const Brick& b : game.bricks[game.currentLevel]) {
        sum.Int(b.kind), sum.Int(b.frame), sum.Float(b.strength), sum.Point(b.x, b.y);
    }
    for (const Seagull& s : game.seagulls) {
        sum.Int(s.state), sum.Int(s.frame), sum.Float(s.health);
        sum.Point(s.x, s.y), sum.Point(s.vx, s.vy);
    }
    for (const Bonus& b : game.bonuses) {
        sum.Int(b.kind), sum.Int(b.frame), sum.Point(b.x, b.y);
    }
    for (const Dropping& d : game.droppings) {
        sum.Int(d.active), sum.Point(d.x, d.y);
    }
    for (const Bullet& b : game.bullets) {
        sum.Int(b.active), sum.Point(b.x, b.y);
    }
    for (const MuzzleFlash& f : game.flashes) {
        sum.Int(f.active), sum.Int(f.frame), sum.Int(f.leftSide), sum.Point(f.x, f.y);
    }
    auto addEffects = [&sum](const Effect* table, int count) {
        for (int i = 0; i < count; i++) {
            sum.Int(table[i].active), sum.Int(table[i].frame), sum.Point(table[i].x, table[i].y);
        }
    };
    addEffects(game.explosions, MaxExplosions);
    addEffects(game.brickExplosions, MaxBrickExplosions);
    addEffects(game.splashes, MaxSplashes);
    for (const Cloud& c : game.clouds) {
        sum.Point(c.x, c.y), sum.Int(vx::ImageWidth(c.image)), sum.Int(vx::ImageHeight(c.image));
    }
    sum.Point(game.paddleX, game.paddleY), sum.Float(game.paddleSlowdown), sum.Int(PaddleWidth());
    sum.Int(game.cannonOn), sum.Int(game.cannonLeft);
    sum.Int(game.cannonReload), sum.Int(game.cannonTimer);
    sum.Int(game.fogOn), sum.Float(game.fogTimer), sum.Int(game.fogAlpha);
    sum.Int(game.waterFrame), sum.Int(game.framePhase);
    sum.Int(game.score), sum.Int(game.shownScore), sum.Int(game.nextLifeScore);
    sum.Int(game.lives), sum.Int(game.combo), sum.Int(game.ballsInPlay);

    const int sounds[] = {game.foghornSound, game.boingSound, game.waveSound, game.borderSound,
                          game.blubSound, game.splashSound, game.gocciaSound, game.seagull1Sound,
                          game.seagull2Sound, game.seagullsSound, game.splatSound,
                          game.speedUpSound, game.speedDownSound, game.shrinkSound,
                          game.stretchSound, game.cleanSound, game.cannonSound,
                          game.extraLifeSound, game.heartSound};
    for (int sound : sounds) sum.Int(vx::SoundIsPlaying(sound));
    for (const int* pool : {game.brickHitVoices, game.brickBreakVoices, game.explosionVoices,
                            game.seagullVoices})
        for (int i = 0; i < VoiceCount; i++) sum.Int(vx::SoundIsPlaying(pool[i]));
}

void AddEnd(Checksum& sum)
{
    sum.Int(vx::Rand(0, 1 << 30));
    int width = 0, height = 0;
    const std::vector<uint32_t>& frame = plat::HeadlessLastFrame(&width, &height);
    sum.Int(width), sum.Int(height);
    sum.Bytes(frame.data(), frame.size() * sizeof frame[0]);
}

// The headless clock, and the sound mixer that follows it, run on from test to test in one
// process. Each run starts at a whole second of virtual time (44100 output frames exactly), with
// the frame pacing's reference reset, so sounds end at the same frames whichever tests ran before.
void StartAtWholeSecond()
{
    for (int i = 0; i < 200000 && plat::Current().CounterNow() % 1000000000u != 0; i++) {
    }
    vx::ElapsedSeconds();
}

std::string Hex(uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

// The player of the scripted run: the boat swept left and right by the mouse, a right click
// every 50 frames to launch a serve, and a left click every 10 frames to fire the cannon.
std::string SweepingMouse(int frames)
{
    std::string script;
    auto click = [&script](int frame, int button) {
        script += std::to_string(frame) + " button " + std::to_string(button) + " down\n";
        script += std::to_string(frame + 1) + " button " + std::to_string(button) + " up\n";
    };
    for (int f = 2; f <= frames; f++) {
        int dx = (f / 70) % 2 == 0 ? 7 : -7;
        script += std::to_string(f) + " mouse " + std::to_string(dx) + " 0\n";
        if (f % 50 == 0) click(f, 1);
        if (f % 10 == 5) click(f, 0);
    }
    return script + std::to_string(frames + 1) + " end\n";
}

constexpr int kLevel = 38;             // "Lighthouse beam": Plain, Triple and Strong bricks
constexpr int kLevelFrames = 200;
constexpr int kScatteredFrames = 120;
constexpr int kWorstFrames = 60;

class PlayChecksum : public GameTest {
protected:
    void SetUp() override { StartGame(SweepingMouse(2000)); }
};

// A run of frames as the level loop plays them, each folded into the sum.
struct Frames {
    Checksum sum;
    int played = 0;
    PlayResult result = Cleared;
};

// One frame step, PlayFrame and frame wait; false when the level ended.
bool PlayAndFold(Frames& run)
{
    if (!vx::FrameStep())
        return false;
    const bool playing = PlayFrame(&run.result);
    AddFrame(run.sum, playing);
    run.played += 1;
    WaitFrame();
    return playing;
}

// As after a few Cannon bonuses, kept through the serves: the scripted clicks fire bullets that
// meet balls, bricks and seagulls.
void KeepCannonFiring()
{
    game.cannonOn = true;
    game.cannonReload = 5;
}

// Up to `frames` frames with the cannon kept firing, stopping early if the level ends; the
// result and the end state are folded in last.
Frames PlayWithCannon(int frames)
{
    Frames run;
    for (bool playing = true; playing && run.played < frames;) {
        KeepCannonFiring();
        playing = PlayAndFold(run);
    }
    run.sum.Int(run.result);
    AddEnd(run.sum);
    return run;
}

// An image of one opaque colour, so that its rectangle alone decides what it touches.
int OpaqueImage(int width, int height)
{
    const int image = vx::CreateBlankImage(width, height, 1);
    vx::LockPixels(image);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) vx::WriteLockedPixel(x, y, 0xFF808080u, image);
    vx::UnlockPixels(image);
    return image;
}

// What the shortcuts of the ball and bullet code rest on: wherever ImagesOverlap finds two images
// touching, their boxes share two pixels each way. Swept over every pixel offset around the
// second image, at fractional and negative positions, for opaque images (where the rectangle
// alone decides, with a resized frame and a hotspot of 7.5) and for the game's own pairs.
TEST_F(PlayChecksum, BoxesHideNoOverlap)
{
    const int square = OpaqueImage(16, 16);
    vx::CentreImageHotspot(square);
    const int odd = OpaqueImage(15, 15);
    vx::CentreImageHotspot(odd);
    const int brick = OpaqueImage(48, 16);
    vx::ResizeImage(brick, 47, 16);
    struct Pair {
        const char* name;
        int a, frameA, b, frameB;
    } pairs[] = {
        {"opaque square, brick", square, 0, brick, 0},
        {"opaque hotspot 7.5, brick", odd, 0, brick, 0},
        {"up probe, Strong brick", game.probeUpImage, 0, game.brickImage, 27},
        {"left probe, Plain brick", game.probeLeftImage, 0, game.brickImage, 3},
        {"bullet, seagull", game.bulletImage, 0, game.seagullImage, 20},
        {"ball, hull", game.ballImage, 0, game.hullImage, 0},
    };
    const float places[][2] = {{100.7f, 60.3f}, {-20.5f, -9.75f}};
    for (const Pair& pair : pairs) {
        for (const auto& place : places) {
            int touching = 0, hidden = 0;
            const float bx = place[0], by = place[1];
            const Box b = ImageBox(pair.b, bx, by);
            for (int dy = -40; dy <= 40; dy++)
                for (int dx = -70; dx <= 70; dx++)
                    for (float fraction : {0.0f, 0.5f, -0.25f}) {
                        const float ax = bx + float(dx) + fraction, ay = by + float(dy) - fraction;
                        if (!vx::ImagesOverlap(pair.a, ax, ay, pair.frameA, pair.b, bx, by,
                                               pair.frameB))
                            continue;
                        touching += 1;
                        if (!ShareTwoPixels(ImageBox(pair.a, ax, ay), b)) hidden += 1;
                    }
            EXPECT_GT(touching, 0) << pair.name;
            EXPECT_EQ(hidden, 0) << pair.name << " at " << bx << ", " << by;
        }
    }
}

// The bullet code keeps the seagulls' boxes for a whole UpdateBullets but finds them again after
// a brick is hit, since a broken brick may send its seagull up to the top edge: a later bullet
// of the same frame waiting there must meet it. Ten bullets each break a brick; ten more wait
// where the seagulls of those cells would appear, those birds resting far off until then.
TEST_F(PlayChecksum, LaterBulletMeetsSeagullReleasedThisFrame)
{
    const int level = LevelCount - 3;
    game.currentLevel = level;
    for (Brick& b : game.bricks[level]) b.kind = Empty;
    for (Seagull& s : game.seagulls) s.state = Absent;
    for (int j = 0; j < 10; j++) {
        const int k = 3 * GridColumns + j;
        Brick& b = game.bricks[level][k];
        b = Brick{game.brickImage, 0, Plain, 1.0f, 60.0f * float(j), 200.0f};
        Seagull& s = game.seagulls[k];
        s = Seagull{game.seagullImage, 20, 1.0f, Absent, 60.0f * float(j) + 40.0f, 500.0f, 0, 0};
        game.bullets[2 * j] = Bullet{game.bulletImage, true, b.x + 20.0f, b.y + 14.0f};
        game.bullets[2 * j + 1] = Bullet{game.bulletImage, true, s.x, 12.0f};
        ASSERT_TRUE(vx::ImagesOverlap(game.bulletImage, s.x, 6.0f, 0, s.image, s.x, -1.0f, s.frame))
            << "bullet " << 2 * j + 1 << " must meet the bird where it takes off";
    }
    UpdateBullets();
    int released = 0;
    for (int j = 0; j < 10; j++) {
        const Seagull& s = game.seagulls[3 * GridColumns + j];
        if (s.y != -1.0f)
            continue;
        released += 1;
        EXPECT_EQ(s.state, Absent) << "seagull " << j << " flew off unshot";
        EXPECT_FALSE(game.bullets[2 * j + 1].active) << "bullet " << 2 * j + 1;
    }
    EXPECT_GT(released, 0) << "no seagull took off: pick other cells";
}

TEST_F(PlayChecksum, RealLevelWithScriptedMouse)
{
    StartAtWholeSecond();
    ResetGame();
    game.lives = 20;   // the sweeping boat misses often; the run should not end in game over
    game.levelNumber = kLevel;
    for (Seagull& s : game.seagulls) s.state = Absent;
    SetupLevel(kLevel);
    // The level's flock already up, so that balls and bullets meet seagulls from the start.
    for (int k = 0; k < (kLevel % GridColumns) * 30; k++) game.seagulls[k].state = Flying;
    Serve();
    const Frames run = PlayWithCannon(kLevelFrames);
    EXPECT_EQ(run.played, kLevelFrames) << "the level ended early with result " << run.result;
    EXPECT_EQ(Hex(run.sum.value), "0x8d2119c4f9e2f517");
}

// Bricks off the grid the levels keep to, a third of the cells filled, with balls starting among
// them: brick rectangles that straddle the ball code's bands of rows, met from every side.
TEST_F(PlayChecksum, BallsAmongScatteredBricks)
{
    StartAtWholeSecond();
    ResetGame();
    game.lives = 20;
    const int level = LevelCount - 2;
    for (Seagull& s : game.seagulls) s.state = Absent;
    SetupLevel(level);
    Placer placer;
    for (int k = 0; k < CellCount; k++) {
        Brick& b = game.bricks[level][k];
        b = FullLevelBrick(k);
        b.x += placer.Next(-6, 6);
        b.y += placer.Next(-7, 7);
        if (k / GridColumns >= 22 || placer.Next(0, 3) >= 1) b.kind = Empty;
    }
    for (Ball& b : game.balls) {
        b.active = true;
        b.speed = 9.0f;
        b.angle = placer.Next(0, 360);
        b.x = placer.Next(40, game.W - 40);
        b.y = placer.Next(40, 330);
    }
    game.ballsInPlay = MaxBalls;
    SyncProbes();
    const Frames run = PlayWithCannon(kScatteredFrames);
    EXPECT_EQ(run.played, kScatteredFrames) << "the level ended early with result " << run.result;
    EXPECT_EQ(Hex(run.sum.value), "0x14f8a6cac04d063b");
}

// The benchmark's worst frame, topped up between frames as the benchmark does.
TEST_F(PlayChecksum, WorstSetUpKeptBusy)
{
    StartAtWholeSecond();
    Setups setups;
    ArmWorst(setups);
    Frames run;
    for (int f = 0; f < kWorstFrames; f++) {
        if (f > 0) KeepWorstBusy(setups);
        ASSERT_TRUE(PlayAndFold(run)) << "frame " << f << " ended the level with " << run.result;
    }
    AddEnd(run.sum);
    EXPECT_EQ(Hex(run.sum.value), "0xf5f475d9508a6b9a");
}

}  // namespace
