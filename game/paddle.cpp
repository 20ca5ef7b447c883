// The paddle: a boat on the water, steered by the mouse, bobbing on the waves, widened and
// narrowed by bonuses, with a layer of droppings and blood painted onto it.
#include "game/game_state.h"
#include "game/key_bindings.h"

using namespace vx;

void SetPaddleWidth(int32_t delta)
{
    int w = delta == 0 ? 128 : PaddleWidth() + 32 * delta;
    if (w < 32) w = 32;
    const int boat[] = {game.hullImage, game.deckImage, game.cannonImage};
    for (int image : boat) {
        ResizeImage(image, w, 45);
        CentreImageHotspot(image);
    }
    ResizeImage(game.splatCanvas, w, 64);
    CentreImageHotspot(game.splatCanvas);
}

void BobPaddle()
{
    game.paddleY = float(game.H - float(WaterHeight())) +
                   PaddleWidth() * SinDegInt(10 * game.framePhase) / 32;
}

// A paddle wider than the screen flips between the two limits from frame to frame; harmless.
void ClampPaddle()
{
    int w = PaddleWidth();
    if (float(w / 2) > game.paddleX)
        game.paddleX = float(w / 2);
    else if (float(int(game.W - float(w / 2))) < game.paddleX)
        game.paddleX = game.W - float(w / 2);
}

void ControlPaddle()
{
    game.paddleX += MouseXSpeed() * (1 / game.paddleSlowdown);
    float steered = KeyboardSteering();
    if (steered != 0.0f)
        game.paddleX += steered * (1 / game.paddleSlowdown);
    BobPaddle();
    // The arrow keys steer the boat, so the nudge of the first ball's course has keys of its own.
    if (ActionDown(ActionNudgeLeft)) game.balls[0].angle += 0.5f;
    if (ActionDown(ActionNudgeRight)) game.balls[0].angle -= 0.5f;
    ClampPaddle();
}

void DrawPaddle()
{
    DrawImage(game.hullImage, game.paddleX, game.paddleY, 0);
    DrawImage(game.deckImage, game.paddleX, game.paddleY, 0);
    if (game.cannonOn)
        DrawImage(game.cannonImage, game.paddleX, game.paddleY, 0);
    int w = PaddleWidth();
    ResizeImage(game.splatCanvas, w, 45);
    DrawImage(game.splatCanvas, game.paddleX, game.paddleY + 12, 0);
    ResizeImage(game.splatCanvas, w, 64);
}

// The canvas is 128 pixels wide whatever the boat's length, so a mark lands at the same
// fraction of the boat.
void SplatOnPaddle(int image, float x)
{
    SetDrawTarget(SelectImageFrame(game.splatCanvas, 0));
    DrawImage(image, 64 + 128 * (x - game.paddleX) / float(PaddleWidth()), 40.0f, 0);
    SetDrawTarget(BackBufferTarget());
}

void DemoMovePaddle()
{
    BobPaddle();
    if (game.paddleX < game.balls[0].x) game.paddleX += 3;
    if (game.paddleX > game.balls[0].x) game.paddleX -= 3;
    ClampPaddle();
}
