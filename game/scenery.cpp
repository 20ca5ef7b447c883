// The sea and sky around the bricks: splashes, drifting clouds, the fog bank and its red lights,
// and the two translucent layers of moving water.
#include "game/game_state.h"
#include "game/player_settings.h"

using namespace vx;

void SpawnSplash(float x, float y)
{
    if (StartEffect(game.splashes, MaxSplashes, x, y))
        Restart(game.splashSound);
}

void DrawSplashes()
{
    PlayEffects(game.splashes, MaxSplashes, 64);
}

// Height first, then width: the two draws are made in this order.
void ResizeCloud(int i)
{
    int h = 64 + Rand(0, 128);
    int w = h + Rand(0, 128);
    ResizeImage(game.clouds[i].image, w, h);
}

// Drawing only: play may draw the clouds under the bricks and move them in their usual place.
void DrawCloudImages()
{
    for (int i = 0; i < CloudCount; i++) {
        const Cloud& c = game.clouds[i];
        DrawImage(c.image, c.x, float(c.y + 2 * SinDegInt(5 * (10 * i + game.framePhase))), 0);
    }
}

// Each cloud drifts right and comes back at the left in a new size: the same draws, in the same
// order, as when each was moved right after it was drawn.
void MoveClouds()
{
    for (int i = 0; i < CloudCount; i++) {
        Cloud& c = game.clouds[i];
        c.x += Rnd(0, 0.5f);
        if (float(ScreenWidth()) < c.x) {
            c.y = game.H / 10 * float(i);
            ResizeCloud(i);
            c.x = float(-ImageWidth(c.image));
        }
    }
}

void DrawClouds()
{
    DrawCloudImages();
    MoveClouds();
}

void DrawFog()
{
    if (!game.fogOn)
        return;
    DrawImage(game.fogImage, 0.0f, game.H - 400, 0);
    // The new opacity shows from the next draw: in at mid-time, out again by the end.
    game.fogAlpha = uint8_t(int(255 * SinDeg(game.fogTimer / 720 * 180)));
    SetImageAlpha(game.fogImage, game.fogAlpha);
    game.fogTimer -= 1;
    if (game.fogTimer <= 0) {
        game.fogOn = false;
        game.fogTimer = 720.0f;
    }
}

void DrawFogLights()
{
    if (!game.fogOn)
        return;
    float halfW = float(PaddleWidth() / 2);
    if (game.framePhase % 60 < 40 || playerSettings.reducedFlashing) {
        DrawImage(game.fogLightImage, game.paddleX + halfW, game.paddleY + 8, 0);
        DrawImage(game.fogLightImage, game.paddleX, game.paddleY + 12, 0);
        DrawImage(game.fogLightImage, game.paddleX - halfW, game.paddleY + 8, 0);
    }
    for (const Ball& b : game.balls)
        if (b.active && b.y > 0.5f * game.H)
            DrawImage(game.fogLightImage, b.x, b.y, 0);
}

void DrawWater()
{
    const int tileWidth = int(game.W) / 12;
    const int n = int(game.W / float(tileWidth));
    const int y = int(game.waterY);
    for (int i = 0; i <= n; i++)
        DrawImage(game.waterImage, tileWidth * i, y, (i + game.waterFrame) % 16);
    DrawSideWater(game.waterFrame, 0);
    for (int i = 0; i <= n; i++)
        DrawImage(game.waterImage, tileWidth * i, y, (i + game.waterFrame + 5) % 16);
    DrawSideWater(game.waterFrame, 5);
    if (game.framePhase % 3 == 0)
        game.waterFrame = (game.waterFrame + 1) % 16;
}
