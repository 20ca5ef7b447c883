// The device drawing a logical frame at an output scale: quads mapped into the back buffer and
// sampled from the larger source that suits the scale (or that source fitted to the scale),
// against the picture they were made from; the mapped viewport and clears; sources and the
// mapping's own rules.
#include "engine/platform/device/device.h"
#include "device_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace plat;

namespace {

constexpr uint32_t kBackground = 0xFF203040u;

void MakeQuad(Vertex2D out[4], float l, float t, float r, float b, uint32_t colour)
{
    out[0] = {l, b, 0, 1, colour, 0, 1};
    out[1] = {l, t, 0, 1, colour, 0, 0};
    out[2] = {r, b, 0, 1, colour, 1, 1};
    out[3] = {r, t, 0, 1, colour, 1, 0};
}

// The engine's sprite states: texel x diffuse, point sampling, clamping, source-alpha blend.
void ApplySpriteStates(Device* dev, uint32_t filter)
{
    SetTextureStageState(dev, 0, TSS_COLORARG1, TA_TEXTURE);
    SetTextureStageState(dev, 0, TSS_COLORARG2, TA_DIFFUSE);
    SetTextureStageState(dev, 0, TSS_COLOROP, TOP_MODULATE);
    SetTextureStageState(dev, 0, TSS_ALPHAOP, TOP_MODULATE);
    SetTextureStageState(dev, 0, TSS_ALPHAARG1, TA_TEXTURE);
    SetSamplerState(dev, 0, SAMP_MINFILTER, filter);
    SetSamplerState(dev, 0, SAMP_MAGFILTER, filter);
    SetSamplerState(dev, 0, SAMP_ADDRESSU, TADDRESS_CLAMP);
    SetSamplerState(dev, 0, SAMP_ADDRESSV, TADDRESS_CLAMP);
    SetRenderState(dev, RS_ALPHABLENDENABLE, 1);
    SetRenderState(dev, RS_DESTBLEND, BLEND_INVSRCALPHA);
    SetRenderState(dev, RS_SRCBLEND, BLEND_SRCALPHA);
    SetFVF(dev, FVF_VERTEX2D);
}

Texture* MakeTexture(Device* dev, uint32_t w, uint32_t h,
                     const std::function<uint32_t(uint32_t, uint32_t)>& texel,
                     uint32_t usage = 0)
{
    Texture* t = nullptr;
    EXPECT_EQ(CreateTexture(dev, w, h, usage, FMT_A8R8G8B8,
                            usage ? POOL_DEFAULT : POOL_MANAGED, &t),
              DEV_OK);
    if (!t || !texel)
        return t;
    LockedRect lr{};
    EXPECT_EQ(LockTextureRect(t, 0, nullptr, &lr), DEV_OK);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            static_cast<uint32_t*>(lr.bits)[size_t(y) * (lr.pitch / 4) + x] = texel(x, y);
    UnlockTextureRect(t, 0);
    return t;
}

// A picture seen at any size: smooth gradients with a hard-edged ring of clear and half-clear
// texels, so both the filter and the blending show. (x, y) in picture units 0 .. 1.
uint32_t Picture(double x, double y)
{
    const double r = std::hypot(x - 0.5, y - 0.5);
    const uint32_t alpha = r > 0.45 ? 0 : r > 0.35 ? 128 : 255;
    const uint32_t red = uint32_t(255 * x), green = uint32_t(255 * y);
    const uint32_t blue = uint32_t(127 + 120 * std::sin(3 * x + 2 * y));
    return alpha << 24 | red << 16 | green << 8 | blue;
}

Texture* PictureAt(Device* dev, uint32_t w, uint32_t h)
{
    return MakeTexture(dev, w, h, [&](uint32_t x, uint32_t y) {
        return Picture((x + 0.5) / w, (y + 0.5) / h);
    });
}

int LargestChannelDifference(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

struct Devices {
    Device* dev;
    std::vector<Texture*> textures;
    ~Devices()
    {
        for (Texture* t : textures)
            ReleaseTexture(t);
        DestroyDevice(dev);
    }
};

}  // namespace

//------------------------------------------------------------------------------------------------
// Sampling the source that suits the scale
//------------------------------------------------------------------------------------------------

// A 20 x 20 sprite with 2x and 3x sources, drawn at logical (10, 5) at its own size: at each
// output scale, on both drawing paths, every pixel shows the picture at its centre, exactly
// when a source has the output's scale and closely when one is fitted to it.
TEST(DeviceOutputScale, QuadSamplesTheSuitableSourceLikeThatSourceDrawnUnmapped)
{
    struct Case {
        const char* name;
        float scale, offsetX, offsetY;
        bool with3x;
        int expectedSource;   // 1, 2 or 3
    } cases[] = {
        {"1.8 from 2x", 1.8f, 7, 3, false, 2},
        {"2 from 2x, texel for pixel", 2.0f, 4, 0, true, 2},
        {"2.5 from 3x", 2.5f, 0, 10.5f, true, 3},
        {"1.25 from 2x", 1.25f, 3.5f, 0.75f, true, 2},
        {"3.6 from the largest", 3.6f, 0, 0, true, 3},
        {"1 with an offset, the 1x itself", 1.0f, 13, 2, true, 1},
    };
    // The sprite's mapped corners fall on whole pixels at every scale here, so each pixel's
    // centre names the picture point its texel was made for.
    constexpr uint32_t kW = 20, kH = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t outW = uint32_t(std::ceil(60 * c.scale + c.offsetX));
        const uint32_t outH = uint32_t(std::ceil(40 * c.scale + c.offsetY));
        for (int fast = 0; fast < 2; ++fast) {
            SCOPED_TRACE(fast ? "fast quad path" : "general rasteriser");
            Devices mapped{CreateDevice(outW, outH), {}};
            ASSERT_NE(mapped.dev, nullptr);
            Texture* sprite = PictureAt(mapped.dev, kW, kH);
            Texture* x2 = PictureAt(mapped.dev, 2 * kW, 2 * kH);
            Texture* x3 = c.with3x ? PictureAt(mapped.dev, 3 * kW, 3 * kH) : nullptr;
            mapped.textures = {sprite, x2};
            ASSERT_EQ(AttachScaledSource(sprite, x2), DEV_OK);
            if (x3) {
                mapped.textures.push_back(x3);
                ASSERT_EQ(AttachScaledSource(sprite, x3), DEV_OK);
            }
            Clear(mapped.dev, 0, nullptr, CLEAR_TARGET, kBackground, 1, 0);   // Bars included
            ASSERT_EQ(SetOutputScale(mapped.dev, 60, 40, c.scale, c.offsetX, c.offsetY), DEV_OK);
            SetQuadFastPath(mapped.dev, fast == 1);
            ApplySpriteStates(mapped.dev, TEXF_POINT);
            BeginScene(mapped.dev);
            Vertex2D q[4];
            MakeQuad(q, 10, 5, 10 + kW, 5 + kH, 0xFFFFFFFFu);
            SetTexture(mapped.dev, 0, sprite);
            ASSERT_EQ(DrawPrimitiveUP(mapped.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);

            // Against the picture itself where it is opaque, away from its ring: each pixel
            // shows the picture at its own centre, exactly when a source has the output's scale.
            const bool exact = std::fabs(c.scale - float(c.expectedSource)) < 1e-6f;
            const double left = 10 * double(c.scale) + c.offsetX;
            const double top = 5 * double(c.scale) + c.offsetY;
            const double width = kW * double(c.scale), height = kH * double(c.scale);
            const std::vector<uint32_t> got = ReadPixels(GetBackBuffer(mapped.dev));
            int worst = 0;
            double total = 0;
            size_t compared = 0;
            for (uint32_t y = 0; y < outH; ++y) {
                for (uint32_t x = 0; x < outW; ++x) {
                    const double u = (x - left + 0.5) / width, v = (y - top + 0.5) / height;
                    if (std::hypot(u - 0.5, v - 0.5) > 0.3)
                        continue;
                    const int d = LargestChannelDifference(got[size_t(y) * outW + x],
                                                           Picture(u, v) | 0xFF000000u);
                    worst = std::max(worst, d);
                    total += d;
                    ++compared;
                }
            }
            ASSERT_GT(compared, size_t(0.2 * width * height));
            if (exact) {
                EXPECT_EQ(worst, 0);
            } else {
                EXPECT_LE(total / double(compared), 1.0);
                EXPECT_LE(worst, 3);
            }
        }
    }
}

// Each source a colour of its own: the one a scale picks is the one that shows.
TEST(DeviceOutputScale, TheSmallestSourceThatReachesTheScaleIsSampled)
{
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};   // 1x, 2x, 3x
    struct Case {
        float scale;
        int source;
    } cases[] = {{1.0f, 0}, {1.25f, 1}, {1.8f, 1}, {2.0f, 1}, {2.4f, 2}, {3.0f, 2}, {3.6f, 2},
                 {0.75f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Devices d{CreateDevice(80, 80), {}};
        for (uint32_t n = 1; n <= 3; ++n)
            d.textures.push_back(MakeTexture(d.dev, 8 * n, 8 * n,
                                             [&](uint32_t, uint32_t) { return colours[n - 1]; }));
        ASSERT_EQ(AttachScaledSource(d.textures[0], d.textures[1]), DEV_OK);
        ASSERT_EQ(AttachScaledSource(d.textures[0], d.textures[2]), DEV_OK);
        ASSERT_EQ(SetOutputScale(d.dev, 20, 20, c.scale, 0, 0), DEV_OK);
        ApplySpriteStates(d.dev, TEXF_POINT);
        BeginScene(d.dev);
        Vertex2D q[4];
        MakeQuad(q, 2, 2, 10, 10, 0xFFFFFFFFu);
        SetTexture(d.dev, 0, d.textures[0]);
        ASSERT_EQ(DrawPrimitiveUP(d.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);
        const std::vector<uint32_t> s = ReadPixels(GetBackBuffer(d.dev));
        const size_t middle = size_t(6 * c.scale);
        EXPECT_EQ(s[middle * 80 + middle], colours[c.source]);
    }
}

// A render target drawn at the output scale is fitted again once it has been drawn into.
TEST(DeviceOutputScale, AFittedPictureFollowsItsTexturesChanges)
{
    Devices d{CreateDevice(36, 36), {}};
    Texture* rt = MakeTexture(d.dev, 10, 10, nullptr, USAGE_RENDERTARGET);
    d.textures = {rt};
    ASSERT_EQ(SetOutputScale(d.dev, 20, 20, 1.8f, 0, 0), DEV_OK);
    ApplySpriteStates(d.dev, TEXF_POINT);
    SetRenderState(d.dev, RS_ALPHABLENDENABLE, 0);
    BeginScene(d.dev);
    auto showTarget = [&](uint32_t colour) {
        EndScene(d.dev);
        SetRenderTarget(d.dev, TextureSurface(rt, 0));
        Clear(d.dev, 0, nullptr, CLEAR_TARGET, colour, 1, 0);
        SetRenderTarget(d.dev, GetBackBuffer(d.dev));
        BeginScene(d.dev);
        Vertex2D q[4];
        MakeQuad(q, 0, 0, 10, 10, 0xFFFFFFFFu);
        SetTexture(d.dev, 0, rt);
        EXPECT_EQ(DrawPrimitiveUP(d.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);
        return ReadPixels(GetBackBuffer(d.dev))[9 * 36 + 9];
    };
    EXPECT_EQ(showTarget(0xFF112233u), 0xFF112233u);
    EXPECT_EQ(showTarget(0xFF445566u), 0xFF445566u);
}

TEST(DeviceOutputScale, WithoutASourceTheScaledFilterDecides)
{
    Devices d{CreateDevice(40, 20), {}};
    Texture* t = MakeTexture(d.dev, 2, 1, [](uint32_t x, uint32_t) {
        return x ? 0xFFFFFFFFu : 0xFF000000u;
    });
    d.textures = {t};
    ASSERT_EQ(SetOutputScale(d.dev, 20, 10, 2.0f, 0, 0), DEV_OK);
    ApplySpriteStates(d.dev, TEXF_POINT);
    BeginScene(d.dev);
    Vertex2D q[4];
    MakeQuad(q, 0, 0, 2, 1, 0xFFFFFFFFu);
    SetTexture(d.dev, 0, t);
    ASSERT_EQ(DrawPrimitiveUP(d.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);
    ASSERT_EQ(SetScaledFilter(t, TEXF_POINT), DEV_OK);
    MakeQuad(q, 0, 1, 2, 2, 0xFFFFFFFFu);
    ASSERT_EQ(DrawPrimitiveUP(d.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);
    // A game's own magnification with point sampling stays blocky.
    ASSERT_EQ(SetScaledFilter(t, TEXF_LINEAR), DEV_OK);
    MakeQuad(q, 0, 2, 4, 3, 0xFFFFFFFFu);
    ASSERT_EQ(DrawPrimitiveUP(d.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);

    const std::vector<uint32_t> s = ReadPixels(GetBackBuffer(d.dev));
    auto row = [&](int y) {
        std::vector<uint32_t> r;
        for (int x = 0; x < 8; ++x)
            r.push_back(s[size_t(y) * 40 + size_t(x)] & 0xFFu);
        return r;
    };
    // Fitted: the two texels resampled to four, each pixel the picture at its centre.
    EXPECT_EQ(row(0), (std::vector<uint32_t>{0, 0x40, 0xBF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(row(2), (std::vector<uint32_t>{0, 0, 0xFF, 0xFF, 0, 0, 0, 0}));   // pixel art
    // The game's own point magnification of the fitted picture: its texels doubled.
    EXPECT_EQ(row(4), (std::vector<uint32_t>{0, 0, 0x40, 0x40, 0xBF, 0xBF, 0xFF, 0xFF}));
    EXPECT_EQ(row(1), row(0));
}

//------------------------------------------------------------------------------------------------
// The mapped frame: viewport, clears, render targets
//------------------------------------------------------------------------------------------------

// A logical 100 x 75 frame at 1.5 in a 200 x 113 output, centred across: playfield columns
// 25 .. 174, rows 0 .. 112 (the last half row of 112.5 takes row 112, whose centre is inside).
TEST(DeviceOutputScale, ViewportClearsAndClippingAreInLogicalPixels)
{
    Devices d{CreateDevice(200, 113), {}};
    ASSERT_EQ(SetOutputScale(d.dev, 100, 75, 1.5f, 25, 0), DEV_OK);
    const Viewport full = GetViewport(d.dev);
    EXPECT_EQ(full.width, 100u);
    EXPECT_EQ(full.height, 75u);
    ASSERT_EQ(Clear(d.dev, 0, nullptr, CLEAR_TARGET, 0xFF0000FFu, 1, 0), DEV_OK);
    const Rect corner{10, 10, 12, 11};
    ASSERT_EQ(Clear(d.dev, 1, &corner, CLEAR_TARGET, 0xFF00FF00u, 1, 0), DEV_OK);
    // Outside the logical frame a viewport is refused, as for any target.
    EXPECT_EQ(SetViewport(d.dev, Viewport{90, 0, 20, 10, 0, 1}), DEV_INVALIDCALL);
    ASSERT_EQ(SetViewport(d.dev, Viewport{0, 50, 100, 25, 0, 1}), DEV_OK);
    ApplySpriteStates(d.dev, TEXF_POINT);
    SetRenderState(d.dev, RS_ALPHABLENDENABLE, 0);
    BeginScene(d.dev);
    Vertex2D q[4];
    MakeQuad(q, -50, 40, 150, 200, 0xFFFF0000u);   // Reaches past every side
    SetTexture(d.dev, 0, nullptr);
    ASSERT_EQ(DrawPrimitiveUP(d.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);

    const std::vector<uint32_t> s = ReadPixels(GetBackBuffer(d.dev));
    auto at = [&](int x, int y) { return s[size_t(y) * 200 + size_t(x)]; };
    EXPECT_EQ(at(24, 5), 0xFF000000u);    // Left bar untouched
    EXPECT_EQ(at(25, 5), 0xFF0000FFu);
    EXPECT_EQ(at(174, 5), 0xFF0000FFu);
    EXPECT_EQ(at(175, 5), 0xFF000000u);   // Right bar untouched
    // Logical (10, 10) .. (12, 11) is output 40 .. 42.9 across, 15 .. 16.4 down.
    EXPECT_EQ(at(39, 15), 0xFF0000FFu);
    EXPECT_EQ(at(40, 15), 0xFF00FF00u);
    EXPECT_EQ(at(42, 16), 0xFF00FF00u);
    EXPECT_EQ(at(43, 15), 0xFF0000FFu);
    EXPECT_EQ(at(40, 17), 0xFF0000FFu);
    // The quad fills the viewport's mapped rows 75 .. 112 and nothing else.
    EXPECT_EQ(at(100, 74), 0xFF0000FFu);
    EXPECT_EQ(at(25, 75), 0xFFFF0000u);
    EXPECT_EQ(at(174, 112), 0xFFFF0000u);
    EXPECT_EQ(at(24, 100), 0xFF000000u);
    EXPECT_EQ(at(175, 100), 0xFF000000u);
}

TEST(DeviceOutputScale, RenderTargetTexturesDrawUnmapped)
{
    Devices d{CreateDevice(40, 30), {}};
    Texture* rt = MakeTexture(d.dev, 20, 15, nullptr, USAGE_RENDERTARGET);
    d.textures = {rt};
    ASSERT_EQ(SetOutputScale(d.dev, 20, 15, 2.0f, 0, 0), DEV_OK);
    ASSERT_EQ(SetRenderTarget(d.dev, TextureSurface(rt, 0)), DEV_OK);
    EXPECT_EQ(GetViewport(d.dev).width, 20u);
    ApplySpriteStates(d.dev, TEXF_POINT);
    BeginScene(d.dev);
    Vertex2D q[4];
    MakeQuad(q, 2, 3, 5, 4, 0xFFFFFFFFu);
    SetTexture(d.dev, 0, nullptr);
    ASSERT_EQ(DrawPrimitiveUP(d.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);
    const std::vector<uint32_t> s = ReadPixels(TextureSurface(rt, 0));
    size_t lit = 0;
    for (uint32_t p : s)
        lit += p == 0xFFFFFFFFu;
    EXPECT_EQ(lit, 3u);
    EXPECT_EQ(s[3 * 20 + 2], 0xFFFFFFFFu);
    // Back on the back buffer, the viewport is the logical frame again.
    ASSERT_EQ(SetRenderTarget(d.dev, GetBackBuffer(d.dev)), DEV_OK);
    EXPECT_EQ(GetViewport(d.dev).width, 20u);
}

//------------------------------------------------------------------------------------------------
// The rules of the mapping and of sources
//------------------------------------------------------------------------------------------------

TEST(DeviceOutputScale, MappingAndSourcesRefuseWhatCannotBeDrawn)
{
    Devices d{CreateDevice(160, 120), {}};
    struct Bad {
        const char* name;
        uint32_t w, h;
        float scale, x, y;
    } bad[] = {
        {"frame wider than the output", 100, 60, 2.0f, 0, 0},
        {"pushed out by its offset", 80, 60, 2.0f, 1, 0},
        {"no scale", 80, 60, 0.0f, 0, 0},
        {"not a number", 80, 60, NAN, 0, 0},
        {"negative offset", 80, 60, 1.0f, -1, 0},
        {"empty frame", 0, 60, 1.0f, 0, 0},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(SetOutputScale(d.dev, b.w, b.h, b.scale, b.x, b.y), DEV_INVALIDCALL) << b.name;
    EXPECT_EQ(GetOutputScale(d.dev).scale, 1.0f);

    Texture* t = PictureAt(d.dev, 8, 8);
    Texture* big = PictureAt(d.dev, 16, 16);
    Texture* small = PictureAt(d.dev, 4, 8);
    Texture* other = PictureAt(d.dev, 8, 8);
    d.textures = {t, big, small, other};
    EXPECT_EQ(AttachScaledSource(t, small), DEV_INVALIDCALL);
    EXPECT_EQ(AttachScaledSource(t, t), DEV_INVALIDCALL);
    ASSERT_EQ(AttachScaledSource(t, big), DEV_OK);
    EXPECT_EQ(AttachScaledSource(other, big), DEV_INVALIDCALL);   // Already a source
    EXPECT_EQ(AttachScaledSource(big, other), DEV_INVALIDCALL);   // A source has no sources
    EXPECT_EQ(SetScaledFilter(t, TEXF_ANISOTROPIC), DEV_INVALIDCALL);

    // A released source is forgotten: the texture draws from its own texels again.
    ReleaseTexture(big);
    d.textures = {t, small, other};
    ASSERT_EQ(SetOutputScale(d.dev, 80, 60, 2.0f, 0, 0), DEV_OK);
    ASSERT_EQ(SetScaledFilter(t, TEXF_POINT), DEV_OK);
    ApplySpriteStates(d.dev, TEXF_POINT);
    SetRenderState(d.dev, RS_ALPHABLENDENABLE, 0);
    BeginScene(d.dev);
    Vertex2D q[4];
    MakeQuad(q, 0, 0, 8, 8, 0xFFFFFFFFu);
    SetTexture(d.dev, 0, t);
    ASSERT_EQ(DrawPrimitiveUP(d.dev, PT_TRIANGLESTRIP, 2, q), DEV_OK);
    const std::vector<uint32_t> s = ReadPixels(GetBackBuffer(d.dev));
    EXPECT_EQ(s[5 * 160 + 7], Picture(3.5 / 8, 2.5 / 8) | 0xFF000000u);

    // A reset leaves no mapping: the whole back buffer is the frame again.
    EndScene(d.dev);
    ASSERT_EQ(ResetDevice(d.dev, 0, 0), DEV_OK);
    const OutputScale after = GetOutputScale(d.dev);
    EXPECT_EQ(after.logicalWidth, 160u);
    EXPECT_EQ(after.scale, 1.0f);
    EXPECT_EQ(GetViewport(d.dev).width, 160u);
}
