// The player's mouse sensitivity, applied to relative movement before the engine reads it.
#include "engine/platform/input_shaping.h"

#include <cmath>

namespace plat {

namespace {

float sensitivity = 1.0f;
double carried[2][2];   // per channel, x and y: the fraction of a pixel not yet handed out

int64_t Scale(double* carry, int64_t value)
{
    double scaled = double(value) * sensitivity + *carry;
    double whole = std::trunc(scaled);
    *carry = scaled - whole;
    return int64_t(whole);
}

}  // namespace

void SetMouseSensitivity(float factor)
{
    if (!(factor > 0.0f) || factor > 100.0f)
        return;
    sensitivity = factor;
    ResetMouseScale();
}

float MouseSensitivity()
{
    return sensitivity;
}

void ScaleMouseMotion(int channel, int64_t* dx, int64_t* dy)
{
    if (sensitivity == 1.0f || channel < 0 || channel > 1)
        return;
    *dx = Scale(&carried[channel][0], *dx);
    *dy = Scale(&carried[channel][1], *dy);
}

void ResetMouseScale()
{
    for (auto& channel : carried)
        channel[0] = channel[1] = 0.0;
}

}  // namespace plat
