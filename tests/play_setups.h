// The two play set-ups that bench_play measures and the checksum test replays, on a game whose
// assets are loaded: the typical one (level 1, one ball at speed 7) and the worst one (16 balls at
// speed 16 over a level of 510 bricks, all 510 seagulls flying, fog on and every effect table in
// use). The Keep... procedures run between frames, outside what is measured, so a long run
// stays in its set-up instead of clearing the level or losing its balls.
//
// Placements come from a small generator of their own, so the game's random draws are the
// game's alone.
#pragma once

#include "game/game_state.h"

#include <cstdint>
#include <cstring>

namespace play_setups {

constexpr int32_t TypicalLevel = 0;             // "Sunrise over the bay", 112 Plain bricks
constexpr int32_t WorstLevel = LevelCount - 1;  // the full level is built over the last one
constexpr int TypicalRestartFrames = 1800;      // 30 seconds of play, then the level again

struct Placer {
    uint32_t state = 12345u;
    // A float in [low, high).
    float Next(float low, float high)
    {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * float(state >> 8) / 16777216.0f;
    }
};

// What a run of one set-up keeps between frames.
struct Setups {
    Placer placer;
    Brick savedBricks[CellCount];
    int typicalFrames = 0;
};

// A ball leaving the paddle the way the serve launches it: on the deck, heading down into it.
inline void Launch(Ball& b)
{
    b.x = game.paddleX + 2;
    b.y = game.paddleY - 22 - 8;
    b.angle = 0.0f;
    b.speed = 7.0f;
    b.active = true;
}

// The game's state right after the serve of level 1.
inline void ArmTypical(Setups& setups)
{
    game.levelNumber = TypicalLevel;
    ResetGame();
    for (Seagull& s : game.seagulls) s.state = Absent;
    SetupLevel(TypicalLevel);
    // The level as loaded at the start, put back at every restart.
    if (setups.typicalFrames == 0)
        std::memcpy(setups.savedBricks, game.bricks[TypicalLevel], sizeof setups.savedBricks);
    else
        std::memcpy(game.bricks[TypicalLevel], setups.savedBricks, sizeof setups.savedBricks);
    Launch(game.balls[0]);
    SyncProbes();
    game.framePhase = 0;
}

// The player of the typical run follows the ball, meeting it a little off the boat's centre
// (the offset changes every second and a half, so the ball leaves at varied angles). A ball
// that slips past the boat anyway is launched again before it sinks, since losing it would
// start a serve. Every 30 seconds the level starts again with all its bricks.
inline void KeepTypicalGoing(Setups& setups)
{
    setups.typicalFrames += 1;
    if (setups.typicalFrames % TypicalRestartFrames == 0)
        ArmTypical(setups);
    Ball& b = game.balls[0];
    if (!b.active || b.y > game.paddleY) {
        Launch(b);
        game.ballsInPlay = 1;
        SyncProbes();
    }
    const float offsets[] = {-24, -8, 16, 0, 24, -16, 8};
    game.paddleX = b.x + offsets[(setups.typicalFrames / 90) % 7];
}

// Row r, column c of the full level: a repeating mix of every kind, frames as in the level
// texts (vivid and pastel Plain, pearl, Cracked, Triple, the two Strong looks).
inline Brick FullLevelBrick(int k)
{
    const int row = k / GridColumns, col = k % GridColumns;
    Brick b = {};
    b.image = game.brickImage;
    b.strength = 1.0f;
    b.x = float(uint32_t(game.W) * uint32_t(col) / GridColumns);
    b.y = float(row * game.brickAreaHeight / GridRows);
    switch ((row + 3 * col) % 8) {
    case 0: case 1: case 2: b.kind = Plain, b.frame = (row + col) % 24; break;
    case 3: b.kind = Plain, b.frame = 24; break;
    case 4: b.kind = Cracked, b.frame = 30; break;
    case 5: b.kind = Triple, b.frame = 31; break;
    case 6: b.kind = Strong, b.frame = 27; break;
    default: b.kind = Strong, b.frame = 28; break;
    }
    return b;
}

// Ball i of the worst set-up: in the gap between the bottom row of bricks and the boat, going
// up at its own angle.
inline void PlaceWorstBall(int i)
{
    Ball& b = game.balls[i];
    b.x = 30.0f + 47.0f * float(i);
    b.y = float(game.brickAreaHeight) + 24.0f + float(i % 3) * 8.0f;
    b.angle = 140.0f + 5.0f * float(i);
    b.active = true;
}

inline void PlaceSeagull(Seagull& s, Placer& p)
{
    s.state = Flying;
    s.health = 1.0f;
    s.x = p.Next(0, game.W);
    s.y = p.Next(0, 0.5f * game.H);
    s.vx = p.Next(-1, 1);
    s.vy = p.Next(-1, 1);
}

// Tops up whatever the last frame used up: every brick back, every ball in flight at speed 16,
// every seagull flying, every effect slot busy, fog on, the boat at its normal size.
inline void KeepWorstBusy(Setups& setups)
{
    Placer& p = setups.placer;
    std::memcpy(game.bricks[WorstLevel], setups.savedBricks, sizeof setups.savedBricks);
    for (int i = 0; i < MaxBalls; i++) {
        Ball& b = game.balls[i];
        if (!b.active || b.y > game.paddleY) PlaceWorstBall(i);
        b.speed = 16.0f;
    }
    game.ballsInPlay = MaxBalls;
    SyncProbes();
    game.lives = 3;
    if (PaddleWidth() != 128) SetPaddleWidth(0);
    for (Seagull& s : game.seagulls)
        if (s.state != Flying) PlaceSeagull(s, p);
    for (int i = 0; i < MaxBonuses; i++) {
        Bonus& b = game.bonuses[i];
        if (b.kind != NoBonus) continue;
        b.kind = 1 + i % 9;
        b.frame = 0;
        b.x = p.Next(0, game.W);
        b.y = p.Next(0, 0.5f * game.H);
    }
    for (Dropping& d : game.droppings)
        if (!d.active) d = Dropping{d.image, true, p.Next(0, game.W), p.Next(0, 0.75f * game.H)};
    for (Bullet& b : game.bullets)
        if (!b.active)
            b = Bullet{b.image, true, p.Next(0, game.W), p.Next(0.8f * game.H, game.H - 40)};
    for (int i = 0; i < DrawnFlashes; i++) {
        MuzzleFlash& f = game.flashes[i];
        if (!f.active) f = MuzzleFlash{game.flashImage, 0, true, i % 2 == 0, 0, game.paddleY - 8};
    }
    for (Effect& e : game.explosions)
        if (!e.active) e = Effect{e.image, 0, true, p.Next(0, game.W), p.Next(0, 0.8f * game.H)};
    for (Effect& e : game.brickExplosions)
        if (!e.active) e = Effect{e.image, 0, true, p.Next(0, game.W), p.Next(0, 0.8f * game.H)};
    for (Effect& e : game.splashes)
        if (!e.active) e = Effect{e.image, 0, true, p.Next(0, game.W), game.H - 40};
    game.fogOn = true;
    game.cannonOn = true;
}

inline void ArmWorst(Setups& setups)
{
    game.levelNumber = WorstLevel;
    ResetGame();
    SetupLevel(WorstLevel);
    for (int k = 0; k < CellCount; k++) setups.savedBricks[k] = FullLevelBrick(k);
    for (Ball& b : game.balls) b.active = false;
    for (Seagull& s : game.seagulls) s.state = Absent;
    game.framePhase = 0;
    KeepWorstBusy(setups);
}

}  // namespace play_setups
