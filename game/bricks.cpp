// Bricks: one hit on a cell by kind, drawing and counting what is left to break, and the
// explosion a broken brick leaves.
#include "game/game_state.h"

using namespace vx;

int BrickWidth()
{
    return ImageWidth(game.brickImage);
}

int BrickHeight()
{
    return ImageHeight(game.brickImage);
}

static void BreakBrick(int32_t k, Brick& brick)
{
    brick.kind = Empty;
    float centreX = brick.x + float(BrickWidth() / 2), centreY = brick.y + float(BrickHeight() / 2);
    SpawnBrickExplosion(centreX, centreY);
    PlayPooled(game.brickBreakVoices);
    // A seagull of the same cell takes off from the top edge, whatever it was doing before.
    if (Rand(0, 5) == 0) {
        game.seagulls[k].state = Flying;
        game.seagulls[k].y = -1.0f;
    }
    if (Rand(0, 100) <= 20)
        DropBonus(centreX, centreY);
}

void HitBrick(int32_t k)
{
    Brick& brick = game.bricks[game.currentLevel][k];
    switch (brick.kind) {
    case Strong:
        // float32: 1.0 minus thirty tenths is just below -2, so the 30th hit breaks it.
        brick.strength -= 0.1f;
        if (brick.strength >= -2.0f) {
            PlayPooled(game.brickHitVoices);
            return;
        }
        BreakBrick(k, brick);
        return;
    case Cracked:
        brick.kind = Plain;
        brick.frame = 29;
        PlayPooled(game.brickHitVoices);
        return;
    case Triple:
        brick.kind = Cracked;
        brick.frame = 30;
        PlayPooled(game.brickHitVoices);
        return;
    default:
        BreakBrick(k, brick);
        return;
    }
}

int32_t DrawBricks()
{
    int32_t count = 0;
    for (const Brick& brick : game.bricks[game.currentLevel]) {
        if (brick.kind == Empty)
            continue;
        DrawImage(brick.image, brick.x, brick.y, brick.frame);
        if (brick.kind == Plain) count += 1;
        if (brick.kind == Cracked || brick.kind == Triple) count += 1;
    }
    return count;
}

// No sound of its own: the break voice is the brick's.
void SpawnBrickExplosion(float x, float y)
{
    StartEffect(game.brickExplosions, MaxBrickExplosions, x, y);
}

void DrawBrickExplosions()
{
    PlayEffects(game.brickExplosions, MaxBrickExplosions, 36);
}
