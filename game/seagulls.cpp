// Seagulls: released by breaking bricks, they fly about the upper sky and drop droppings; a ball
// stuns one, the stunned bird tumbles, bounces on the boat leaving blood, and dies floating.
#include "game/game_state.h"

using namespace vx;

static bool TouchesBall(const Seagull& s, const Ball& b)
{
    return ImagesOverlap(b.image, b.x, b.y, b.collisionFrame, s.image, s.x, s.y, s.frame);
}

static void StrikeByBalls(Seagull& s)
{
    for (Ball& b : game.balls) {
        if (!b.active)
            continue;
        if (s.state == Flying && TouchesBall(s, b)) {
            s.state = Stunned;
            s.vx = 0;
            s.vy = -2.0f;
            AddScore(10);
            PlayPooled(game.seagullVoices);
            b.angle += Rnd(-10, 10);
        }
        if (s.state == Stunned && TouchesBall(s, b)) {
            s.vx = 0;
            s.vy = -5.0f;
            PlayPooled(game.seagullVoices);
        }
    }
}

static void Fly(Seagull& s)
{
    if (s.y < 0) s.vy = Rnd(0.1f, 1);
    if (0.75f * game.H < s.y) s.vy = Rnd(-1, -0.1f);
    if (Rand(0, 200) == 0) SpawnDropping(s.x, s.y);
}

static void Tumble(Seagull& s)
{
    s.vy += 0.1f;
    if (s.vy >= 0) s.frame = s.frame % 2 + 1;
    if (s.vy < 0) s.frame = s.frame % 2 + 39;
    if (ImagesOverlap(s.image, s.x, s.y, s.frame, game.hullImage, game.paddleX, game.paddleY, 0)) {
        SplatOnPaddle(game.bloodImage, s.x);
        s.vy = -AbsF(s.vy * 0.9f);
        s.y -= 4;
        s.vx = Rnd(-1, 1);
        // Five float32 subtractions leave the health a hair above zero, so it takes a sixth
        // bounce; the score is worked out in double, where 1 - health stays just below 1 (109,
        // not the 110 that float32 rounding would give).
        AddScore(uint32_t(int32_t((1.0 - double(s.health)) * 100) + 10));
        s.health -= 0.2f;
        PlayPooled(game.seagullVoices);
    }
}

void UpdateSeagulls()
{
    for (int k = 0; k < CellCount; k++) {
        Seagull& s = game.seagulls[k];
        if (s.state == Absent)
            continue;
        if (s.state == Floating) {
            s.y = (game.H - 8) + 4 * SinDegInt(10 * k + 2 * game.framePhase);
            s.frame = 46;
            continue;
        }
        if (s.health <= 0) {
            Restart(game.splatSound);
            s.state = Floating;
            continue;
        }
        s.x += s.vx;
        s.y += s.vy + SinDegInt(game.framePhase / 10);
        StrikeByBalls(s);
        if (float(ScreenHeight()) < s.y) {
            s.state = Floating;
            s.y = 0;
            s.vx = 0;
            s.vy = 0;
            Restart(game.gocciaSound);
            continue;
        }
        if (s.x < 0) {
            s.x = 1.0f;
            s.vx = Rnd(0.1f, 1);
        }
        if (s.x > game.W) {
            s.x = game.W - 1;
            s.vx = Rnd(-1, -0.2f);
        }
        if (s.state == Flying) Fly(s);
        if (s.state == Stunned) Tumble(s);
    }
}

void DrawSeagulls()
{
    for (Seagull& s : game.seagulls) {
        if (s.state == Absent)
            continue;
        if (s.state == Stunned) {
            // A stunned bird turns redder with each bounce.
            SetImageTint(s.image, 255, int(255 * s.health), int(255 * s.health));
            DrawImage(s.image, s.x, s.y, s.frame);
            SetImageTint(s.image, 255, 255, 255);
        } else {
            DrawImage(s.image, s.x, s.y, s.frame);
        }
        s.frame = (s.frame + 1) % 64;
    }
}
