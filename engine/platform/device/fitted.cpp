// Pictures fitted to the output scale: when a texture is drawn into the mapped back buffer and
// none of its sources has the output's scale, the device resamples the nearest one once to that
// scale and keeps it beside the texture, so that every later draw at the texture's own size is
// a texel-for-pixel copy through the fast path instead of a bilinear filter per pixel. The
// resampling is a tent filter as wide as the step between source texels (a plain bilinear mix
// when enlarging), in premultiplied alpha so clear texels lend no colour to their neighbours. A
// fitted picture is made again when its source's pixels change (a lock, a copy, a draw into it):
// a new version only says they may have (a lock to read a pixel writes nothing), so the pixels
// it was made from are kept and compared before resampling again.

#include "engine/platform/device/pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace plat {

namespace {

// For each output position, the source positions it mixes and their weights (summing to 1).
struct Taps {
    std::vector<int32_t> first, count;
    std::vector<float> weights;      // count[o] weights from offset[o]
    std::vector<size_t> offset;
};

Taps MakeTaps(int32_t sourceSize, int32_t outputSize)
{
    Taps t;
    const double step = double(sourceSize) / outputSize;
    const double reach = std::max(1.0, step);
    t.first.resize(size_t(outputSize));
    t.count.resize(size_t(outputSize));
    t.offset.resize(size_t(outputSize));
    for (int32_t o = 0; o < outputSize; ++o) {
        const double centre = (o + 0.5) * step - 0.5;
        const int32_t lo = int32_t(std::ceil(centre - reach + 1e-9));
        const int32_t hi = int32_t(std::floor(centre + reach - 1e-9));
        // Taps past the edges fold onto the edge texel (clamping).
        const int32_t from = std::max(lo, 0), to = std::min(hi, sourceSize - 1);
        t.first[size_t(o)] = from;
        t.count[size_t(o)] = to - from + 1;
        t.offset[size_t(o)] = t.weights.size();
        const size_t base = t.weights.size();
        t.weights.resize(base + size_t(to - from + 1), 0.0f);
        double total = 0.0;
        for (int32_t i = lo; i <= hi; ++i) {
            const double w = 1.0 - std::fabs(i - centre) / reach;
            if (w <= 0.0)
                continue;
            t.weights[base + size_t(std::clamp(i, from, to) - from)] += float(w);
            total += w;
        }
        for (size_t k = base; k < t.weights.size(); ++k)
            t.weights[k] = total > 0.0 ? float(t.weights[k] / total) : 0.0f;
        if (total <= 0.0)
            t.weights[base] = 1.0f;
    }
    return t;
}

// Resamples the source's pixels into the fitted texture's (both A8R8G8B8 or X8R8G8B8).
void Resample(const Surface& source, Surface* out)
{
    const int32_t sw = int32_t(source.width), sh = int32_t(source.height);
    const int32_t ow = int32_t(out->width), oh = int32_t(out->height);
    const Taps across = MakeTaps(sw, ow), down = MakeTaps(sh, oh);
    // Across first: every source row to the output's width, premultiplied, four floats a pixel.
    std::vector<float> rows(size_t(sh) * size_t(ow) * 4);
    const uint32_t alphaOr = source.format == FMT_X8R8G8B8 ? 0xFF000000u : 0;   // X8: opaque
    for (int32_t y = 0; y < sh; ++y) {
        const uint32_t* in = source.pixels + size_t(y) * source.pitch;
        float* row = rows.data() + size_t(y) * size_t(ow) * 4;
        for (int32_t x = 0; x < ow; ++x) {
            float b = 0, g = 0, r = 0, a = 0;
            const float* w = across.weights.data() + across.offset[size_t(x)];
            const uint32_t* p = in + across.first[size_t(x)];
            for (int32_t k = 0; k < across.count[size_t(x)]; ++k) {
                const uint32_t c = p[k] | alphaOr;
                const float wa = w[k] * float(c >> 24);
                b += wa * float(c & 0xFF);
                g += wa * float((c >> 8) & 0xFF);
                r += wa * float((c >> 16) & 0xFF);
                a += wa;
            }
            row[4 * x] = b;
            row[4 * x + 1] = g;
            row[4 * x + 2] = r;
            row[4 * x + 3] = a;
        }
    }
    for (int32_t y = 0; y < oh; ++y) {
        uint32_t* dst = out->pixels + size_t(y) * out->pitch;
        const float* w = down.weights.data() + down.offset[size_t(y)];
        const int32_t first = down.first[size_t(y)], count = down.count[size_t(y)];
        for (int32_t x = 0; x < ow; ++x) {
            float b = 0, g = 0, r = 0, a = 0;
            for (int32_t k = 0; k < count; ++k) {
                const float* p = rows.data() + (size_t(first + k) * size_t(ow) + size_t(x)) * 4;
                b += w[k] * p[0];
                g += w[k] * p[1];
                r += w[k] * p[2];
                a += w[k] * p[3];
            }
            const float alpha = std::clamp(a, 0.0f, 255.0f);
            const float unpremultiply = a > 0.0f ? 1.0f / a : 0.0f;
            auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
            dst[x] = byte(alpha) << 24 | byte(r * unpremultiply) << 16 |
                     byte(g * unpremultiply) << 8 | byte(b * unpremultiply);
        }
    }
}

// Whether the surface still holds the pixels kept from it, row after row.
bool SamePixels(const Surface& s, const std::vector<uint32_t>& kept)
{
    if (kept.size() != size_t(s.width) * s.height)
        return false;
    for (uint32_t y = 0; y < s.height; ++y)
        if (std::memcmp(s.pixels + size_t(y) * s.pitch, kept.data() + size_t(y) * s.width,
                        size_t(s.width) * 4) != 0)
            return false;
    return true;
}

void KeepPixels(const Surface& s, std::vector<uint32_t>* kept)
{
    kept->resize(size_t(s.width) * s.height);
    for (uint32_t y = 0; y < s.height; ++y)
        std::memcpy(kept->data() + size_t(y) * s.width, s.pixels + size_t(y) * s.pitch,
                    size_t(s.width) * 4);
}

}  // namespace

const Texture* FittedSource(Device* d, Texture* tex, const Texture* source, double scale)
{
    const uint32_t width = std::max<uint32_t>(1, uint32_t(std::lround(tex->level.width * scale)));
    const uint32_t height =
        std::max<uint32_t>(1, uint32_t(std::lround(tex->level.height * scale)));
    if (width > MAX_SURFACE_SIZE || height > MAX_SURFACE_SIZE)
        return source;
    Texture* fitted = tex->fitted;
    if (fitted && fitted->level.pixels && fitted->level.width == width &&
        fitted->level.height == height && tex->fittedFrom == &source->level) {
        if (tex->fittedVersion == source->level.version)
            return fitted;
        if (SamePixels(source->level, tex->fittedPixels)) {
            tex->fittedVersion = source->level.version;
            return fitted;
        }
    }
    if (!fitted || !fitted->level.pixels || fitted->level.width != width ||
        fitted->level.height != height) {
        ReleaseTexture(fitted);
        tex->fitted = nullptr;
        if (CreateTexture(d, width, height, 0, tex->level.format, POOL_MANAGED, &fitted) != DEV_OK)
            return source;
        tex->fitted = fitted;
    }
    try {
        Resample(source->level, &fitted->level);
        KeepPixels(source->level, &tex->fittedPixels);
    } catch (const std::bad_alloc&) {
        return source;
    }
    tex->fittedFrom = &source->level;
    tex->fittedVersion = source->level.version;
    return fitted;
}

}  // namespace plat
