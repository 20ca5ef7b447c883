// The rectangles ImagesOverlap starts from, worked out by the game so that its busiest loops can
// pass by the pairs that cannot touch without calling the engine for each.
//
// ImagesOverlap answers false without looking at a texel unless the two images' rectangles
// share at least two pixels each way; a rectangle is the position truncated toward zero, less
// the truncated hotspot, with the truncated draw size. A pair whose boxes fail ShareTwoPixels
// would therefore get false and change nothing, and skipping its call leaves every other call,
// and so every hit, random draw and sound, as it was, in the same order.
#pragma once

#include "engine/vantrex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

struct Box {
    int64_t left, top, right, bottom;   // right = left + width, bottom = top + height
};

// Positions and sizes this far out are left to the engine's own int arithmetic: the box then
// covers everything, so the pair is always tested.
inline Box ImageBox(int image, float x, float y)
{
    constexpr float limit = 1 << 29;
    constexpr int64_t everywhere = int64_t(1) << 40;
    const Box all = {-everywhere, -everywhere, everywhere, everywhere};
    if (!(std::fabs(x) < limit && std::fabs(y) < limit))
        return all;
    const int64_t left = int64_t(int32_t(x)) - vx::ImageHotspotX(image);
    const int64_t top = int64_t(int32_t(y)) - vx::ImageHotspotY(image);
    const Box box = {left, top, left + vx::ImageWidth(image), top + vx::ImageHeight(image)};
    if (std::max({-box.left, -box.top, box.right, box.bottom}) >= int64_t(limit))
        return all;
    return box;
}

// False only when ImagesOverlap of the two images is sure to be false.
inline bool ShareTwoPixels(const Box& a, const Box& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) >= 2 &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) >= 2;
}
