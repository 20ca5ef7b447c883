// The robot players' hand on the mouse (the replay robot's and the soak benchmark's): where the
// boat should go and the mouse movement that takes it there this frame.
#pragma once

#include "game/game_state.h"

#include <cmath>

// Under the lowest falling ball (the first ball when none falls), wavering a little so that the
// ball leaves the boat at changing angles; the middle when no ball is in play.
inline float RobotAim(int frame)
{
    const Ball* target = nullptr;
    for (const Ball& b : game.balls) {
        if (!b.active)
            continue;
        bool falling = std::cos(b.angle * 3.14159265 / 180) > 0;
        if (!target || (falling && b.y > target->y))
            target = &b;
    }
    return target ? target->x + 18 * float(std::sin(frame / 47.0)) : game.halfW;
}

// Mouse counts towards aim, at most 30 a frame, through the droppings' slowdown.
inline int RobotStep(float aim)
{
    int dx = int((aim - game.paddleX) * game.paddleSlowdown);
    if (dx > 30) dx = 30;
    if (dx < -30) dx = -30;
    return dx;
}
