// Falling bonuses: a tinted symbol under a parachute that sways down from a broken brick, and
// the nine effects of catching one with the paddle.
#include "game/clarity.h"
#include "game/game_state.h"
#include "game/player_settings.h"

#include <algorithm>

using namespace vx;

constexpr int32_t CaughtNameFrames = 60;

const char* BonusName(int32_t kind)
{
    static const char* const names[] = {"",    "Mystery", "Wider boat", "Faster balls", "Slower balls",
                                        "Narrower boat", "Fog", "Cannon", "Clean deck", "Extra ball"};
    return kind >= 0 && kind <= ExtraBall ? names[kind] : "";
}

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
            game.caughtBonus = b.kind;
            game.caughtBonusFrames = CaughtNameFrames;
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
        if (playerSettings.bonusGlyphs) DrawBonusGlyph(b.kind, b.x, b.y);
    }
}

// Above the boat and moving with it, fading out over its last third; drawn over the fog, since
// fog is one of the things it names. Written as the HUD writes, in the pen's colour over a
// half-clear black shadow.
void DrawCaughtBonusName()
{
    if (game.caughtBonusFrames <= 0)
        return;
    const int alpha = std::min(255, game.caughtBonusFrames * 255 * 3 / CaughtNameFrames);
    const int red = DrawColourRed(), green = DrawColourGreen(), blue = DrawColourBlue();
    const float x = std::clamp(game.paddleX, 60.0f, game.W - 60.0f), y = game.paddleY - 34;
    SetDrawColour(0, 0, 0, alpha / 2);
    DrawText(x + 3, y + 3, BonusName(game.caughtBonus), true, true);
    SetDrawColour(red, green, blue, alpha);
    DrawText(x, y, BonusName(game.caughtBonus), true, true);
    SetDrawColour(red, green, blue, 255);
    game.caughtBonusFrames -= 1;
}
