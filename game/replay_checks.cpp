// What a replay may hold. A replay can come from anyone, and the game plays it as it stands:
// a level number past the table, a NaN position or a speed of millions would crash or hang the
// game, in the attract mode as much as in the viewer; a game speed off the steps or two actions on
// one key would play a game no player could have. So every value it carries is held against
// what a game can produce, and the first that no game could is named.
//
// The bounds are wide where play leaves a value free (a seagull scared off by the menu's pointer
// flies hundreds of pixels a frame, a nudged ball's angle drifts on) and exact where the game
// keeps it in a cycle (frame counters, the water's frame, an explosion's frame).
#include "game/game_speed.h"
#include "game/game_state.h"
#include "game/key_bindings.h"
#include "game/player_files.h"
#include "game/replays.h"

#include <cmath>
#include <cstdio>

namespace {

// The world is 800 x 600 whatever the screen; positions may wander some screens off it.
constexpr float Far = 8192.0f;
constexpr float MaxBallSpeed = 1000.0f;
constexpr float MaxAngle = 1.0e7f;
constexpr int32_t MaxPaddleWidth = 4096;
constexpr int32_t MaxCombo = LevelCount * CellCount;
constexpr int32_t MaxCloudSide = 1024;
// Seconds since 1970 up to the end of the year 9999, the calendar every clock prints.
constexpr int64_t LastSecond = 253402300799;
// The random generator is put back by drawing again every word drawn since its seed. Play draws
// a few words a frame, so 2^30 is a month without a stop; drawing them again takes seconds.
constexpr uint64_t MaxDraws = uint64_t(1) << 30;

struct Checks {
    std::string problem;

    void Fail(const std::string& what, const std::string& value)
    {
        if (problem.empty())
            problem = what + " (" + value + ") is not one a game reaches";
    }
    void Whole(const std::string& what, int64_t v, int64_t low, int64_t high)
    {
        if (v < low || v > high)
            Fail(what, std::to_string(v));
    }
    void Real(const std::string& what, float v, float low, float high)
    {
        if (!(v >= low && v <= high)) {
            char text[32];
            snprintf(text, sizeof text, "%g", double(v));
            Fail(what, text);
        }
    }
    void Place(const std::string& what, float x, float y)
    {
        Real(what + "'s x", x, -Far, Far);
        Real(what + "'s y", y, -Far, Far);
    }
};

std::string Nth(const char* what, int i)
{
    return std::string(what) + " " + std::to_string(i + 1);
}

void CheckPlayer(Checks& c, const GameState& g, const Replay& r)
{
    c.Whole("the level number", g.levelNumber, 0, LevelCount - 1);
    c.Whole("the level played", g.currentLevel, 0, LevelCount - 1);
    if (c.problem.empty() && !GameCouldBeSaved(g.levelNumber, g.lives, g.score, g.nextLifeScore))
        c.Fail("the lives, score and next extra life",
               std::to_string(g.lives) + ", " + std::to_string(g.score) + ", " +
                   std::to_string(g.nextLifeScore));
    c.Whole("the score shown", g.shownScore, 0, g.score);
    c.Whole("the combo", g.combo, 0, MaxCombo);
    c.Whole("the balls in play", g.ballsInPlay, 0, MaxBalls);
    // The header repeats the start; a header that says otherwise was not written by the game.
    if (r.startLevel != g.levelNumber || r.startLives != g.lives || r.startScore != g.score ||
        r.startNextLife != g.nextLifeScore)
        c.Fail("the start in the header", "level " + std::to_string(r.startLevel + 1) + ", " +
                                              std::to_string(r.startLives) + " lives, score " +
                                              std::to_string(r.startScore) + ", but the game's " +
                                              "own start differs");
    bool noSave = g.savedLevel == 0 && g.savedLives == 0 && g.savedScore == 0 && g.savedNextLife == 0;
    if (!noSave && !GameCouldBeSaved(g.savedLevel, g.savedLives, g.savedScore, g.savedNextLife))
        c.Fail("the saved game", "level " + std::to_string(g.savedLevel) + ", " +
                                     std::to_string(g.savedLives) + " lives");
}

void CheckBoat(Checks& c, const GameState& g, const SnapshotSizes& sizes)
{
    c.Real("the boat's x", g.paddleX, 0, 800);
    c.Real("the boat's y", g.paddleY, 0, 600);
    c.Real("the boat's slowdown", g.paddleSlowdown, 1, Far);
    c.Whole("the boat's length", sizes.paddleWidth, 32, MaxPaddleWidth);
    if (sizes.paddleWidth % 32 != 0)
        c.Fail("the boat's length", std::to_string(sizes.paddleWidth));
    c.Whole("the cannon's reload", g.cannonReload, 1, 50);
    c.Whole("the cannon's timer", g.cannonTimer, 0, 50);
    c.Real("the fog's timer", g.fogTimer, -1, 720);
    c.Whole("the water's frame", g.waterFrame, 0, 15);
    c.Real("the water's height", g.waterY, 0, 600);
    c.Whole("the frame phase", g.framePhase, 0, 719);
    c.Place("the menu pointer", g.pointerX, g.pointerY);
}

void CheckTables(Checks& c, const GameState& g, const SnapshotSizes& sizes)
{
    for (int i = 0; i < MaxBalls; i++) {
        const Ball& b = g.balls[i];
        c.Whole(Nth("ball", i) + "'s collision frame", b.collisionFrame, 0, 0);
        c.Real(Nth("ball", i) + "'s speed", b.speed, 0, MaxBallSpeed);
        c.Real(Nth("ball", i) + "'s angle", b.angle, -MaxAngle, MaxAngle);
        c.Place(Nth("ball", i), b.x, b.y);
        for (const SideProbe* p : {&g.probesUp[i], &g.probesDown[i], &g.probesLeft[i], &g.probesRight[i]})
            c.Place(Nth("ball", i) + "'s probe", p->x, p->y);
    }
    for (int i = 0; i < MaxBonuses; i++) {
        const Bonus& b = g.bonuses[i];
        c.Whole(Nth("bonus", i) + "'s frame", b.frame, 0, 63);
        c.Whole(Nth("bonus", i) + "'s kind", b.kind, NoBonus, ExtraBall);
        c.Place(Nth("bonus", i), b.x, b.y);
    }
    for (int i = 0; i < CellCount; i++) {
        const Seagull& s = g.seagulls[i];
        c.Whole(Nth("seagull", i) + "'s frame", s.frame, 0, 63);
        c.Whole(Nth("seagull", i) + "'s state", s.state, Absent, Floating);
        c.Real(Nth("seagull", i) + "'s health", s.health, -1, 1);
        c.Place(Nth("seagull", i), s.x, s.y);
        c.Place(Nth("seagull", i) + "'s speed", s.vx, s.vy);
    }
    for (int i = 0; i < MaxDroppings; i++)
        c.Place(Nth("dropping", i), g.droppings[i].x, g.droppings[i].y);
    for (int i = 0; i < MaxBullets; i++)
        c.Place(Nth("bullet", i), g.bullets[i].x, g.bullets[i].y);
    for (int i = 0; i < MaxFlashes; i++) {
        c.Whole(Nth("muzzle flash", i) + "'s frame", g.flashes[i].frame, 0, 15);
        c.Place(Nth("muzzle flash", i), g.flashes[i].x, g.flashes[i].y);
    }
    struct EffectTable { const char* name; const Effect* table; int count, frames; };
    const EffectTable effects[] = {{"explosion", g.explosions, MaxExplosions, 64},
                                   {"brick explosion", g.brickExplosions, MaxBrickExplosions, 36},
                                   {"splash", g.splashes, MaxSplashes, 64}};
    for (const EffectTable& t : effects) {
        for (int i = 0; i < t.count; i++) {
            c.Whole(Nth(t.name, i) + "'s frame", t.table[i].frame, 0, t.frames - 1);
            c.Place(Nth(t.name, i), t.table[i].x, t.table[i].y);
        }
    }
    for (int i = 0; i < CloudCount; i++) {
        c.Place(Nth("cloud", i), g.clouds[i].x, g.clouds[i].y);
        c.Whole(Nth("cloud", i) + "'s width", sizes.cloudWidth[i], 1, MaxCloudSide);
        c.Whole(Nth("cloud", i) + "'s height", sizes.cloudHeight[i], 1, MaxCloudSide);
    }
}

std::string KeyText(int code)
{
    std::string name = KeyName(code);
    return name.empty() ? "key code " + std::to_string(code) : name;
}

// Play reads these keys for the whole game: each one a key a player can bind, no two the same.
void CheckKeys(Checks& c, const KeyBindings& keys)
{
    for (int i = 0; i < ActionCount && c.problem.empty(); i++) {
        const int code = keys.key[i];
        const std::string key = std::string("the ") + ActionSettingName(i) + " key";
        if (code < 1 || code > 254)
            c.Fail(key, std::to_string(code));
        else if (KeyReserved(code))
            c.Fail(key, std::to_string(code) + ", a key the game keeps");
        for (int j = 0; j < i && c.problem.empty(); j++)
            if (keys.key[j] == code)
                c.problem = "two actions on one key (" + KeyText(code) + " for " +
                            ActionSettingName(j) + " and " + ActionSettingName(i) + ")";
    }
}

}  // namespace

std::string ReplayProblem(const Replay& r)
{
    Checks c;
    c.Whole("the date it was recorded", r.recordedAt, 0, LastSecond);
    if (r.draws > MaxDraws)
        c.Fail("the random generator's position", std::to_string(r.draws) + " draws");
    c.Whole("the first level", r.startLevel, 0, LevelCount - 1);
    c.Whole("the last level", r.endLevel, 0, LevelCount - 1);
    c.Whole("the ending", r.ending, ReplayGameOver, ReplayClosed);
    if (!GameSpeedAllowed(r.gameSpeed))
        c.Fail("the game speed", std::to_string(r.gameSpeed) + " %");
    CheckKeys(c, r.keys);
    if (c.problem.empty() && r.endLives != 0 &&
        !GameCouldBeSaved(r.endLevel, r.endLives, r.endScore, r.endNextLife))
        c.Fail("the end's lives, score and next extra life",
               std::to_string(r.endLives) + ", " + std::to_string(r.endScore) + ", " +
                   std::to_string(r.endNextLife));
    if (!c.problem.empty())
        return c.problem;

    // Read into a record of its own: the live game is not touched by a replay that is refused.
    static GameState start;
    SnapshotSizes sizes;
    if (!ReadGameSnapshot(r.snapshot, &start, &sizes))
        return "its start does not fit this game";
    CheckPlayer(c, start, r);
    CheckBoat(c, start, sizes);
    CheckTables(c, start, sizes);
    return c.problem;
}
