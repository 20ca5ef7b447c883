// Droppings: they fall from flying seagulls; one that lands on the boat is painted onto it and
// makes the boat a little more sluggish to steer.
#include "game/game_state.h"

using namespace vx;

void SpawnDropping(float x, float y)
{
    for (Dropping& d : game.droppings) {
        if (!d.active) {
            d.active = true;
            d.x = x;
            d.y = y;
            return;
        }
    }
}

void UpdateDroppings()
{
    for (Dropping& d : game.droppings) {
        if (!d.active)
            continue;
        d.y += 6;
        if (ImagesOverlap(d.image, d.x, d.y, 0, game.hullImage, game.paddleX, game.paddleY, 0)) {
            SplatOnPaddle(game.droppingSplatImage, d.x);
            game.paddleSlowdown += 0.02f;
            d.active = false;
            Restart(game.splatSound);
        }
        if (float(ScreenHeight()) < d.y)
            d.active = false;
    }
}

void DrawDroppings()
{
    for (const Dropping& d : game.droppings)
        if (d.active) DrawImage(d.image, d.x, d.y, 0);
}
