// The logical frame beside a mapped back buffer: the shadow that draws run into unmapped while a
// read-back needs the frame exactly as scale 1 draws it, and the box reduction that stands in
// for it otherwise.
#include "engine/platform/device/device_internal.h"

#include <algorithm>
#include <cstring>

namespace plat {

// Drawing goes to the shadow only while all four hold: it is enabled, the back buffer is the
// current target, the output mapping is not identity, and shadow pixels exist. So a
// render-to-surface target never writes into it.
bool ShadowTakesDrawing(const Device* d)
{
    return d->shadowOn && d->target == &d->backBuffer && !d->output.identity &&
           d->shadow.pixels;
}

void DropShadow(Device* d)
{
    // Clearing both flags makes ShadowTakesDrawing and LogicalShadowComplete report false until
    // SetLogicalShadow allocates again.
    FreePixels(&d->shadow);
    d->shadow.width = d->shadow.height = 0;
    d->shadowOn = false;
    d->shadowWhole = false;
}

Result SetLogicalShadow(Device* d, bool on)
{
    // Turning the shadow off frees any existing shadow. An identity mapping does the same, because
    // read-back then copies the back buffer directly.
    if (!on || d->output.identity) {
        DropShadow(d);
        return DEV_OK;
    }
    // An already enabled shadow keeps its pixels and its completeness flag, so calling this twice
    // does not wipe drawn content.
    if (d->shadowOn)
        return DEV_OK;
    Surface& s = d->shadow;
    s.device = d;
    s.format = FMT_X8R8G8B8;
    s.pool = POOL_SYSTEMMEM;
    // The shadow is sized to the logical frame, not the back buffer, so its rows match what
    // GetLogicalFrameData hands back.
    if (!AllocatePixels(&s, d->output.logicalWidth, d->output.logicalHeight))
        return DEV_OUTOFMEMORY;
    // Every pixel of the padded pitch starts as opaque black, which matches the X8 format.
    std::fill(s.pixels, s.pixels + size_t(s.pitch) * s.height, 0xFF000000u);
    d->shadowOn = true;
    // A fresh shadow holds no drawing yet, so read-back keeps using Reduce until shadowWhole is
    // set elsewhere.
    d->shadowWhole = false;
    return DEV_OK;
}

bool LogicalShadowComplete(const Device* d)
{
    return d->shadowOn && d->shadowWhole;
}

// Each logical pixel the rounded mean of the output pixels whose centres its mapped square
// holds (the nearest one when it holds none, at a scale under 1).
static void Reduce(const Device* d, const uint32_t* pixels, size_t pitch, Surface* out)
{
    const OutputMapping& m = d->output;
    const Surface& bb = d->backBuffer;
    // Each vector holds one more edge than pixels, because logical pixel i spans edges[i] up to
    // edges[i+1].
    std::vector<int32_t> columns(size_t(m.logicalWidth) + 1), rows(size_t(m.logicalHeight) + 1);
    auto spans = [&](std::vector<int32_t>& edges, uint32_t count, bool across) {
        for (uint32_t i = 0; i < count; ++i) {
            const Rect r = MapLogicalRect(d, &d->backBuffer, Rect{int32_t(i), int32_t(i), int32_t(i + 1),
                                                  int32_t(i + 1)});
            edges[i] = across ? r.left : r.top;
        }
        // The far edge comes from mapping the whole span, so the last pixel ends exactly where the
        // full width or height maps to.
        edges[count] = across ? MapLogicalRect(d, &d->backBuffer, Rect{0, 0, int32_t(count), 1}).right
                              : MapLogicalRect(d, &d->backBuffer, Rect{0, 0, 1, int32_t(count)}).bottom;
    };
    spans(columns, m.logicalWidth, true);
    spans(rows, m.logicalHeight, false);
    for (uint32_t y = 0; y < m.logicalHeight; ++y) {
        // Forcing bottom at least one past top keeps every span non-empty when neighbouring
        // logical rows map to the same edge, as at a scale under 1. The clamps keep spans inside
        // the back buffer.
        int32_t top = rows[y], bottom = std::max(rows[y + 1], top + 1);
        top = std::min<int32_t>(top, int32_t(bb.height) - 1);
        bottom = std::min<int32_t>(bottom, int32_t(bb.height));
        uint32_t* dst = out->pixels + size_t(y) * out->pitch;
        for (uint32_t x = 0; x < m.logicalWidth; ++x) {
            int32_t left = columns[x], right = std::max(columns[x + 1], left + 1);
            left = std::min<int32_t>(left, int32_t(bb.width) - 1);
            right = std::min<int32_t>(right, int32_t(bb.width));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int32_t py = top; py < bottom; ++py) {
                const uint32_t* row = pixels + size_t(py) * pitch;
                for (int32_t px = left; px < right; ++px)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (row[px] >> (8 * c)) & 0xFF;
            }
            // Each channel is rounded to the nearest value. For example, a 2x2 span whose channel
            // values are 0, 0, 1 and 2 gives sum 3 and n 4, so (3+2)/4 = 1.
            const uint64_t n = uint64_t(bottom - top) * uint64_t(right - left);
            uint32_t argb = 0;
            for (int c = 0; c < 4; ++c)
                argb |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
            dst[x] = argb;
        }
    }
}

static bool FitsLogical(const Device* d, const Surface* sys, Format format)
{
    return sys && sys->pixels && sys->pool == POOL_SYSTEMMEM && sys->format == format &&
           sys->width == d->output.logicalWidth && sys->height == d->output.logicalHeight;
}

Result GetLogicalFrameData(Device* d, Surface* sys)
{
    if (d->output.identity)
        return GetRenderTargetData(d, &d->backBuffer, sys);
    if (d->lost)
        return DEV_DEVICELOST;
    if (!FitsLogical(d, sys, FMT_X8R8G8B8))
        return DEV_INVALIDCALL;
    // The shadow is copied row by row because the two pitches may differ. Each row copies only
    // width*4 bytes, so padding is skipped.
    if (LogicalShadowComplete(d)) {
        const Surface& s = d->shadow;
        for (uint32_t y = 0; y < s.height; ++y)
            std::memcpy(sys->pixels + size_t(y) * sys->pitch, s.pixels + size_t(y) * s.pitch,
                        size_t(s.width) * 4);
    } else {
        Reduce(d, d->backBuffer.pixels, d->backBuffer.pitch, sys);
    }
    // A new version lets anything comparing versions notice the surface changed.
    sys->version = NewPixelVersion();
    return DEV_OK;
}

Result GetLogicalFrontData(Device* d, Surface* sys)
{
    if (d->output.identity)
        return GetFrontBufferData(d, sys);
    if (!FitsLogical(d, sys, FMT_A8R8G8B8))
        return DEV_INVALIDCALL;
    // The front pixels are tightly packed, so their row stride is the back buffer width, and that
    // is the pitch passed to Reduce.
    Reduce(d, d->front.data(), d->backBuffer.width, sys);
    sys->version = NewPixelVersion();
    return DEV_OK;
}

}  // namespace plat
