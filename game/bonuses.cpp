// Falling bonuses: a tinted symbol under a parachute that sways down from a broken brick, and
// the nine effects of catching one with the paddle.
#include "game/game_state.h"

using namespace vx;

void DropBonus(float x, float y)
{
    for (Bonus& b : game.bonuses) {
        if (b.kind == NoBonus) {
            b.x = x;
            b.y = y;
            b.kind = Rand(1, 10);
            b.frame = 0;
            return;
        }
    }
}

void ApplyBonus(int32_t kind)
{
    switch (kind) {
    case Stretch:
        SetPaddleWidth(+1);
        Restart(game.stretchSound);
        break;
    case SpeedUp:
        for (Ball& b : game.balls) {
            b.speed += 0.5f;
            if (b.speed > 16) b.speed = 16;
        }
        Restart(game.speedUpSound);
        break;
    case SpeedDown:
        for (Ball& b : game.balls) {
            b.speed -= 0.5f;
            if (b.speed < 5) b.speed = 5;
        }
        Restart(game.speedDownSound);
        break;
    case Shrink:
        SetPaddleWidth(-1);
        Restart(game.shrinkSound);
        break;
    case Fog:
        // A fog already rolling in is not lengthened: its timer runs on.
        game.fogOn = true;
        SoundPlay(game.foghornSound);
        break;
    case Cannon:
        game.cannonOn = true;
        game.cannonReload -= 10;
        if (game.cannonReload < 1) game.cannonReload = 1;
        break;
    case Clean:
        game.paddleSlowdown = 1.0f;
        ClearSplatCanvas();
        Restart(game.cleanSound);
        break;
    case ExtraBall:
        AddBall();
        Restart(game.extraLifeSound);
        break;
    }
}

void UpdateBonuses()
{
    for (Bonus& b : game.bonuses) {
        if (b.kind == NoBonus)
            continue;
        b.y += 1;
        if (game.framePhase % 3 == 0) b.frame += 1;
        b.frame = b.frame % 64;
        b.x += SinDegInt(5 * game.framePhase);
        if (ImagesOverlap(b.images[b.kind], b.x, b.y, b.frame,
                          game.hullImage, game.paddleX, game.paddleY, 0)) {
            if (b.kind == Mystery) b.kind = Rand(2, 10);
            ApplyBonus(b.kind);
            b.kind = NoBonus;
        }
        if (float(ScreenHeight()) < b.y) {
            b.kind = NoBonus;
            Restart(game.splashSound);
            SpawnSplash(b.x, b.y);
        }
    }
}

void DrawBonuses()
{
    for (const Bonus& b : game.bonuses) {
        if (b.kind == NoBonus)
            continue;
        DrawImage(b.images[0], b.x, b.y, b.frame);
        DrawImage(b.images[b.kind], b.x, b.y, b.frame);
    }
}
