// Drawn sources brought up to date from outside drawing: filled from their texture after a
// reset, and given the output's own pixels when the frame is copied into their texture.
#include "engine/platform/device/device_internal.h"

#include <algorithm>
#include <cmath>

namespace plat {

// Each pixel of a span of the destination, the source position under its centre.
static int32_t Under(int32_t i, double step, double origin, int32_t limit)
{
    const double at = std::floor((i + 0.5) * step + origin);
    return int32_t(std::clamp(at, 0.0, double(limit - 1)));
}

Result FillDrawnSource(Texture* t)
{
    Texture* source = t ? t->drawnSource : nullptr;
    if (!source || !source->level.pixels || !t->level.pixels)
        return DEV_INVALIDCALL;
    Surface& to = source->level;
    const Surface& from = t->level;
    const double stepX = double(from.width) / to.width, stepY = double(from.height) / to.height;
    for (uint32_t y = 0; y < to.height; ++y) {
        const uint32_t* in = from.pixels + size_t(Under(int32_t(y), stepY, 0.0, int32_t(from.height))) * from.pitch;
        uint32_t* out = to.pixels + size_t(y) * to.pitch;
        for (uint32_t x = 0; x < to.width; ++x)
            out[x] = in[Under(int32_t(x), stepX, 0.0, int32_t(from.width))];
    }
    to.version = NewPixelVersion();
    return DEV_OK;
}

Result CopyOutputToDrawnSource(Device* d, const Rect& r, Texture* t, int32_t x, int32_t y)
{
    Texture* source = t ? t->drawnSource : nullptr;
    if (!source)
        return DEV_OK;
    if (d->lost || !source->level.pixels || d->output.identity || r.left >= r.right ||
        r.top >= r.bottom || x < 0 || y < 0)
        return DEV_INVALIDCALL;
    Surface& to = source->level;
    const Surface& bb = d->backBuffer;
    const OutputMapping& m = d->output;
    const double scale = double(to.width) / t->level.width;
    // The destination's pixels that the copied rectangle covers in the source.
    const Rect place = MapLogicalRect(d, &to, Rect{x, y, x + (r.right - r.left),
                                                    y + (r.bottom - r.top)});
    // Source pixel i lies at logical (i + 0.5) / scale - x + r.left, which the output shows at
    // that times the output scale plus its offset.
    const double step = m.scale / scale;
    const double originX = (r.left - x) * m.scale + m.offsetX;
    const double originY = (r.top - y) * m.scale + m.offsetY;
    for (int32_t py = place.top; py < place.bottom; ++py) {
        const int32_t from = Under(py, step, originY, int32_t(bb.height));
        const uint32_t* in = bb.pixels + size_t(from) * bb.pitch;
        uint32_t* out = to.pixels + size_t(py) * to.pitch;
        for (int32_t px = place.left; px < place.right; ++px)
            out[px] = in[Under(px, step, originX, int32_t(bb.width))] | 0xFF000000u;
    }
    to.version = NewPixelVersion();
    return DEV_OK;
}

}  // namespace plat
