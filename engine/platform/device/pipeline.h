// The pixel pipeline of one draw call: the device states boiled down to what the rasteriser
// reads, and the byte arithmetic that the general rasteriser (raster.cpp) and the quad fast
// path (quad.cpp) share, so both give the same pixels.
#pragma once

#include "engine/platform/device/device_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat {

// Sub-pixel precision of vertex positions: 1/256 pixel.
constexpr int kSubPixelBits = 8;
constexpr int64_t kSubPixel = int64_t(1) << kSubPixelBits;
// Added to u * width before flooring: absorbs float rounding of texture coordinates so that an
// exact one-to-one mapping never slips to the neighbouring texel.
constexpr double kTexelNudge = 1.0 / 1024.0;

struct TextureView {
    const uint32_t* texels = nullptr;
    uint32_t pitch = 0;              // In pixels
    int32_t width = 0, height = 0;
};

struct StageSetup {
    uint32_t colorOp, colorArg1, colorArg2;
    uint32_t alphaOp, alphaArg1, alphaArg2;
    uint32_t constant;
    bool hasTexture;                 // A texture is bound (otherwise TEXTURE reads opaque white)
    TextureView texture;
    uint32_t addressU, addressV, border;
    uint32_t magFilter, minFilter;
    // Drawing into the mapped back buffer: the source sampled has rescale of its texels per
    // output pixel where the texture has one per logical pixel, and scaledFilter says how the
    // device bridges that when the draw is at the texture's own size.
    bool mapped;
    double rescale;
    uint32_t scaledFilter;
};

struct Pipeline {
    Surface* target;
    int32_t clipLeft, clipTop, clipRight, clipBottom;   // Viewport inside the target
    uint32_t alphaOr;                // 0xFF000000 for X8R8G8B8 targets, else 0
    StageSetup stages[STAGE_COUNT];
    uint32_t stageCount;             // Stages in use (0: output is the diffuse colour)
    uint32_t textureFactor;
    bool blend;
    uint32_t srcBlend, destBlend, blendOp;
    uint32_t srcBlendAlpha, destBlendAlpha, blendOpAlpha;
    uint32_t blendFactor;
    bool sourceAlphaBlend;           // Exactly source alpha / inverse source alpha, added
    bool alphaTest;
    uint32_t alphaRef, alphaFunc;
    uint32_t cullMode;
    bool flatShade;
    bool lastPixel;
};

// floor() without a library call (baseline x86-64 has no rounding instruction); |v| < 2^62.
inline double FloorDouble(double v)
{
    const double t = double(int64_t(v));
    return t > v ? t - 1.0 : t;
}

// A vertex coordinate in 1/256 pixel, halves rounded up. |v| < 2^50.
inline int64_t SnapToSubPixel(double v)
{
    return int64_t(FloorDouble(v * double(kSubPixel) + 0.5));
}

// a / b rounded up, for b > 0.
inline int64_t CeilDiv(int64_t a, int64_t b)
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

//------------------------------------------------------------------------------------------------
// Texture sampling
//------------------------------------------------------------------------------------------------

// Texel index i of a row or column of n under an addressing mode; -1 means the border colour.
inline int32_t AddressTexel(int64_t i, int32_t n, uint32_t mode)
{
    if (mode == TADDRESS_CLAMP)   // What the engine draws with: cheaper here than in the switch
        return int32_t(std::clamp<int64_t>(i, 0, n - 1));
    switch (mode) {
    case TADDRESS_WRAP: {
        const int64_t m = i % n;
        return int32_t(m < 0 ? m + n : m);
    }
    case TADDRESS_MIRROR: {
        int64_t m = i % (2 * int64_t(n));
        if (m < 0)
            m += 2 * int64_t(n);
        return int32_t(m < n ? m : 2 * int64_t(n) - 1 - m);
    }
    case TADDRESS_BORDER:
        return i >= 0 && i < n ? int32_t(i) : -1;
    case TADDRESS_MIRRORONCE:
        if (i < 0)
            i = -1 - i;
        return int32_t(std::min<int64_t>(i, n - 1));
    default:   // Anything unknown clamps too
        return int32_t(std::clamp<int64_t>(i, 0, n - 1));
    }
}

// A texture coordinate along an axis of size texels, in texels and nudged (see kTexelNudge): its
// floor is the texel it samples. Kept in a range whose floor fits comfortably in 64 bits.
inline double TexelCoordinate(double uv, int32_t size)
{
    const double s = uv * size;
    if (std::isnan(s))
        return kTexelNudge;
    return std::clamp(s, -1e12, 1e12) + kTexelNudge;
}

// The weight in 1/256 of the texel after floor fs of coordinate s in a bilinear mix. Texel i
// sits at s == i, so a coordinate on a whole texel gives that texel alone.
inline uint32_t NextTexelWeight(double s, double fs)
{
    return std::min<uint32_t>(uint32_t((s - fs) * 256.0), 255);
}

// Bilinear mix of four texels (c10 right of c00, c01 below it), weights in 1/256 towards the
// right (wx) and the bottom (wy).
inline uint32_t BilinearTexel(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t wx,
                              uint32_t wy)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t top = ((c00 >> shift) & 0xFF) * (256 - wx) + ((c10 >> shift) & 0xFF) * wx;
        const uint32_t bottom = ((c01 >> shift) & 0xFF) * (256 - wx) + ((c11 >> shift) & 0xFF) * wx;
        out |= ((top * (256 - wy) + bottom * wy + 32768) >> 16) << shift;
    }
    return out;
}

//------------------------------------------------------------------------------------------------
// Byte arithmetic
//------------------------------------------------------------------------------------------------

// round(t / 255) for 0 <= t <= 65280: exact, since 255 is odd there are no ties.
inline uint32_t Div255(uint32_t t)
{
    t += 128;
    return (t + (t >> 8)) >> 8;
}

// Per-channel round(p * m / 255): texture colour times diffuse colour.
inline uint32_t ModulatePixel(uint32_t p, uint32_t m)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Div255(((p >> shift) & 0xFF) * ((m >> shift) & 0xFF)) << shift;
    return out;
}

// Source-alpha blend of every channel, alpha included: round((s * a + d * (255 - a)) / 255),
// two channels per multiply.
inline uint32_t BlendSourceAlpha(uint32_t s, uint32_t d)
{
    const uint32_t a = s >> 24, ia = 255 - a;
    uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
    uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// How a stage-0 operation picks its colour: from the texture, the diffuse colour, their
// product, or something the fast path does not do.
enum class StageSource { Texture, Diffuse, Product, Other };
StageSource ClassifyStageOp(uint32_t op, uint32_t arg1, uint32_t arg2);

// Whether a primitive with this many texels per (target) pixel, the larger of the two axes,
// samples with the stage's linear filter; for a mapped draw, the sampler's filter decides what
// the draw scales itself and the texture's scaled filter what the output scale adds.
// fewestTexelsPerPixel, the smaller axis (negative: the same as the larger), tells a draw at
// the texture's own size from one the game stretches along one axis only.
bool UsesLinearFilter(const StageSetup& stage, double texelsPerPixel,
                      double fewestTexelsPerPixel = -1.0);

//------------------------------------------------------------------------------------------------
// Between raster.cpp and quad.cpp
//------------------------------------------------------------------------------------------------

// Draws a 4-vertex strip that forms an axis-aligned rectangle with a separable texture mapping
// through the fast path. False when it does not qualify; the caller then draws its triangles.
bool TryDrawQuad(Device* device, const Pipeline& pipeline, const Vertex2D* v);

}  // namespace plat
