// The software graphics device: pixel placement, colour arithmetic, the quad fast path against
// the general rasteriser, primitives, render targets, surfaces, states, loss and reset.
#include "engine/platform/device/device.h"
#include "device_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

using namespace plat;

namespace {

// The background is opaque and never equals a TexelAt value in these tests. The only candidate is
// TexelAt(16, 32), whose blue byte is (16*31 + 32*17) & 0xFF = 0x10, not 0x30. This lets a pixel
// that differs from it count as drawn.
constexpr uint32_t kBackground = 0xFF102030u;

// The quad the engine sends for a sprite: (left, bottom), (left, top), (right, bottom),
// (right, top), all with one colour.
void MakeQuad(Vertex2D out[4], float l, float t, float r, float b, float u0, float v0, float u1,
              float v1, uint32_t colour)
{
    // In strip order the quad makes triangles (lb, lt, rb) and (lt, rb, rt), which share the lt-rb
    // diagonal. v0 belongs to the top edge and v1 to the bottom, so v grows downwards like screen
    // y. The fixed 1 in each vertex sits beside z, which is always 0 here.
    out[0] = {l, b, 0, 1, colour, u0, v1};
    out[1] = {l, t, 0, 1, colour, u0, v0};
    out[2] = {r, b, 0, 1, colour, u1, v1};
    out[3] = {r, t, 0, 1, colour, u1, v0};
}

// The 2D drawing state the engine sets up once: texel x diffuse, point sampling, clamping,
// source-alpha blending.
void ApplySpriteStates(Device* dev)
{
    // The texture colour is multiplied by the vertex colour, and alpha takes the same product. A
    // white, opaque vertex colour therefore leaves texels unchanged, which the placement tests
    // rely on.
    SetTextureStageState(dev, 0, TSS_COLORARG1, TA_TEXTURE);
    SetTextureStageState(dev, 0, TSS_COLORARG2, TA_DIFFUSE);
    SetTextureStageState(dev, 0, TSS_COLOROP, TOP_MODULATE);
    SetTextureStageState(dev, 0, TSS_ALPHAOP, TOP_MODULATE);
    SetTextureStageState(dev, 0, TSS_ALPHAARG1, TA_TEXTURE);
    // Both samplers are set, although the tests only bind stage 0, so every test starts from the
    // same point sampling and clamping.
    for (uint32_t s = 0; s < 2; ++s) {
        SetSamplerState(dev, s, SAMP_MINFILTER, TEXF_POINT);
        SetSamplerState(dev, s, SAMP_MAGFILTER, TEXF_POINT);
        SetSamplerState(dev, s, SAMP_ADDRESSU, TADDRESS_CLAMP);
        SetSamplerState(dev, s, SAMP_ADDRESSV, TADDRESS_CLAMP);
    }
    // With z off and lighting off, transformed vertices go straight to pixels. The blend is
    // src*alpha + dst*(1 - alpha), which the colour tests check value by value.
    SetRenderState(dev, RS_ZENABLE, 0);
    SetRenderState(dev, RS_LIGHTING, 0);
    SetRenderState(dev, RS_ALPHABLENDENABLE, 1);
    SetRenderState(dev, RS_DESTBLEND, BLEND_INVSRCALPHA);
    SetRenderState(dev, RS_SRCBLEND, BLEND_SRCALPHA);
    SetFVF(dev, FVF_VERTEX2D);
}

// A texel value that names its position.
uint32_t TexelAt(uint32_t i, uint32_t j)
{
    // Red holds i, green holds j, and blue mixes both. For example, TexelAt(5, 3) = 0xFF0503CE
    // because 5*31 + 3*17 = 206. Alpha is always 0xFF, so a blended draw with a white tint
    // reproduces the texel exactly.
    return 0xFF000000u | (i & 0xFF) << 16 | (j & 0xFF) << 8 | ((i * 31 + j * 17) & 0xFF);
}

// Small deterministic generator for the randomised comparisons.
struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        // Arithmetic wraps modulo 2^32. The result is xor-shifted so that the high bits also reach
        // the low bits, which callers such as randomTexels read through "& 3".
        state = state * 1664525u + 1013904223u;
        return state ^ (state >> 15);
    }
};

// Each test starts with an 800x600 device that is cleared to kBackground, has the sprite states
// applied and has a scene already begun. Tests that need the scene closed must call EndScene
// themselves.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dev = CreateDevice(800, 600);
        ASSERT_NE(dev, nullptr);
        ApplySpriteStates(dev);
        // Clear is issued before BeginScene, which shows that clearing does not need an open
        // scene.
        ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, kBackground, 1.0f, 0), DEV_OK);
        ASSERT_EQ(BeginScene(dev), DEV_OK);
    }
    void TearDown() override
    {
        // Textures made through MakeTexture are released here, before the device is destroyed.
        // Surfaces and RenderToSurface objects are not tracked, so tests release those themselves.
        for (Texture* t : textures)
            ReleaseTexture(t);
        DestroyDevice(dev);
    }

    // The new texture is recorded for TearDown. A null texel function leaves the contents as the
    // device created them, which is used for render targets that are written later.
    Texture* MakeTexture(uint32_t w, uint32_t h,
                         const std::function<uint32_t(uint32_t, uint32_t)>& texel,
                         Pool pool = POOL_MANAGED, uint32_t usage = 0)
    {
        Texture* t = nullptr;
        EXPECT_EQ(CreateTexture(dev, w, h, usage, FMT_A8R8G8B8, pool, &t), DEV_OK);
        if (t && texel)
            WritePixels(TextureSurface(t, 0), texel);
        textures.push_back(t);
        return t;
    }

    // The texture is bound to stage 0 and four vertices are drawn as a two-triangle strip. Passing
    // a null texture draws with the vertex colour alone.
    Result Draw(Texture* t, const Vertex2D* quad)
    {
        SetTexture(dev, 0, t);
        return DrawPrimitiveUP(dev, PT_TRIANGLESTRIP, 2, quad);
    }

    // This reads the back buffer, not the current render target. Tests that draw into a texture
    // read that texture instead.
    std::vector<uint32_t> Screen() { return ReadPixels(GetBackBuffer(dev)); }

    Device* dev = nullptr;
    std::vector<Texture*> textures;
};

//------------------------------------------------------------------------------------------------
// Placement
//------------------------------------------------------------------------------------------------

TEST_F(DeviceTest, SpriteDrawnAtItsOwnSizeShowsItsTexelsOneToOne)
{
    // Each case shows w x h texels starting at (srcX, srcY), at their own size, with the quad's
    // top-left pixel at (x, y).
    struct Case {
        uint32_t texW, texH;    // Texture size
        uint32_t srcX, srcY;    // First texel shown
        uint32_t w, h;          // Quad size in pixels = texels shown
        int x, y;               // Quad corner
    } cases[] = {
        {16, 8, 0, 0, 16, 8, 10, 20},      // Whole texture
        {64, 64, 0, 0, 40, 40, 100, 50},   // 40 x 40 picture in an enlarged texture (u to 0.625)
        {32, 16, 8, 0, 16, 16, 300, 7},    // A part: u from 0.25 to 0.75
        {100, 10, 0, 0, 30, 10, 5, 500},   // u = 0.3 is not exact in float
        {66, 32, 33, 0, 33, 32, 700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.texW << "x" << c.texH << " at " << c.x << "," << c.y);
        // Textures from earlier cases stay alive, but the screen is cleared so the one-pixel ring
        // check sees only this case's quad.
        ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, kBackground, 1.0f, 0), DEV_OK);
        Texture* t = MakeTexture(c.texW, c.texH, TexelAt);
        Vertex2D q[4];
        // The u and v values are texel indices divided by texture size. For 100 wide, 30/100 gives
        // a float just off 0.3, and the pixels must still map exactly onto texels 0..29.
        MakeQuad(q, float(c.x), float(c.y), float(c.x + int(c.w)), float(c.y + int(c.h)),
                 float(c.srcX) / float(c.texW), float(c.srcY) / float(c.texH),
                 float(c.srcX + c.w) / float(c.texW), float(c.srcY + c.h) / float(c.texH),
                 0xFFFFFFFFu);
        ASSERT_EQ(Draw(t, q), DEV_OK);
        const std::vector<uint32_t> screen = Screen();
        // The quad and a one-pixel ring around it (inside the screen).
        for (int y = c.y - 1; y <= c.y + int(c.h); ++y) {
            for (int x = c.x - 1; x <= c.x + int(c.w); ++x) {
                // Cases at x = 700 + 33 and y = 0 push the ring off the screen. Those ring pixels
                // are skipped rather than indexed out of range.
                if (x < 0 || y < 0 || x >= 800 || y >= 600)
                    continue;
                const bool inside = x >= c.x && x < c.x + int(c.w) && y >= c.y &&
                                    y < c.y + int(c.h);
                const uint32_t want =
                    inside ? TexelAt(c.srcX + uint32_t(x - c.x), c.srcY + uint32_t(y - c.y))
                           : kBackground;
                ASSERT_EQ(screen[size_t(y) * 800 + size_t(x)], want) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(DeviceTest, QuadsAreClippedToTheTargetAndTheViewport)
{
    Texture* t = MakeTexture(32, 32, TexelAt);
    // Both the quad fast path and the triangle rasteriser must clip identically, so the same
    // checks run once with each.
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast path" : "general rasteriser");
        SetQuadFastPath(dev, fast);
        ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, kBackground, 1.0f, 0), DEV_OK);
        Vertex2D q[4];
        // The first quad hangs 5 pixels off the left and 3 off the top. Screen pixels (0..26,
        // 0..28), 27 by 29, show texels (5..31, 3..31).
        MakeQuad(q, -5, -3, 27, 29, 0, 0, 1, 1, 0xFFFFFFFFu);
        ASSERT_EQ(Draw(t, q), DEV_OK);
        // The second quad starts 10 pixels before the right and bottom edges. Only a 10 by 10
        // block of texels (0..9, 0..9) stays on screen, and pixel 789 to its left is untouched.
        MakeQuad(q, 790, 590, 822, 622, 0, 0, 1, 1, 0xFFFFFFFFu);
        ASSERT_EQ(Draw(t, q), DEV_OK);
        std::vector<uint32_t> screen = Screen();
        EXPECT_EQ(screen[0], TexelAt(5, 3));
        EXPECT_EQ(screen[26 + 28 * 800], TexelAt(31, 31));
        EXPECT_EQ(screen[799 + 599 * 800], TexelAt(9, 9));
        EXPECT_EQ(screen[789 + 599 * 800], kBackground);
        size_t changed = 0;
        for (uint32_t p : screen)
            changed += p != kBackground;
        // The two visible blocks do not overlap, so the count of changed pixels is exactly their
        // two areas added together.
        EXPECT_EQ(changed, size_t(27 * 29 + 10 * 10));

        // A viewport keeps a screen-sized quad inside it.
        ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, kBackground, 1.0f, 0), DEV_OK);
        // The viewport is 50 by 40 at (100, 200). The quad covering the whole screen must touch
        // only those 2000 pixels.
        ASSERT_EQ(SetViewport(dev, Viewport{100, 200, 50, 40, 0, 1}), DEV_OK);
        MakeQuad(q, -10, -10, 900, 700, 0, 0, 1, 1, 0xFFFFFFFFu);
        ASSERT_EQ(Draw(t, q), DEV_OK);
        // The viewport is restored before the next loop pass and later tests, so it is not left at
        // 50 by 40.
        ASSERT_EQ(SetViewport(dev, Viewport{0, 0, 800, 600, 0, 1}), DEV_OK);
        screen = Screen();
        changed = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const bool inViewport = x >= 100 && x < 150 && y >= 200 && y < 240;
                changed += screen[size_t(y) * 800 + size_t(x)] != kBackground;
                if (!inViewport) {
                    ASSERT_EQ(screen[size_t(y) * 800 + size_t(x)], kBackground);
                }
            }
        }
        EXPECT_EQ(changed, size_t(50 * 40));
    }
}

//------------------------------------------------------------------------------------------------
// Colour arithmetic
//------------------------------------------------------------------------------------------------

TEST_F(DeviceTest, TintAndBlendFollowTheRoundedFormula)
{
    // A 4x4 A8R8G8B8 render target is used for cases where the destination alpha must also be
    // blended and kept.
    Texture* rt = MakeTexture(4, 4, nullptr, POOL_DEFAULT, USAGE_RENDERTARGET);
    struct Case {
        bool alphaTarget;     // A8R8G8B8 render target instead of the X8R8G8B8 back buffer
        // The expected values need the whole blended sum rounded once. In the last case alpha is
        // 127*127/255 + 128*128/255 = 63.25 + 64.25 = 127.5, which gives 0x80. Rounding each term
        // separately would give 63 + 64 = 0x7F.
        uint32_t texel, tint, dst, want;
    } cases[] = {
        {false, 0xFF808080u, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u},   // Opaque: a copy
        {false, 0xFF804020u, 0xFF808080u, 0xFF000000u, 0xFF402010u},   // 128*128/255 = 64.25
        {false, 0xFFFFFFFFu, 0x80FF0000u, 0xFF0000FFu, 0xFF80007Fu},   // Tint alpha 128
        {false, 0x40204060u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFC7CFD7u},   // (32*64+255*191)/255
        {false, 0x00FFFFFFu, 0xFFFFFFFFu, 0xFF123456u, 0xFF123456u},   // Clear: untouched
        {true, 0x80FFFFFFu, 0xFFFFFFFFu, 0x00000000u, 0x40808080u},    // Alpha blends too
        {true, 0xFF336699u, 0x7FFFFFFFu, 0x80000000u, 0x8019334Cu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.texel << " tint " << c.tint);
        // A 1x1 texture is used so every pixel of the 4x4 quad samples the same texel, whatever
        // the mapping.
        Texture* tex = MakeTexture(1, 1, [&](uint32_t, uint32_t) { return c.texel; });
        Vertex2D q[4];
        // In the tint-alpha-128 case the source is white times (255, 0, 0) at alpha 128, over
        // blue. Red is 255*128/255 = 128 (0x80), and blue is 255*127/255 = 127 (0x7F).
        MakeQuad(q, 0, 0, 4, 4, 0, 0, 1, 1, c.tint);
        std::vector<uint32_t> out;
        if (c.alphaTarget) {
            WritePixels(TextureSurface(rt, 0), [&](uint32_t, uint32_t) { return c.dst; });
            ASSERT_EQ(SetRenderTarget(dev, TextureSurface(rt, 0)), DEV_OK);
            ASSERT_EQ(Draw(tex, q), DEV_OK);
            // The back buffer is put back as the render target right after the draw, so later
            // cases and Screen see the normal target.
            ASSERT_EQ(SetRenderTarget(dev, GetBackBuffer(dev)), DEV_OK);
            out = ReadPixels(TextureSurface(rt, 0));
        } else {
            ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, c.dst, 1.0f, 0), DEV_OK);
            ASSERT_EQ(Draw(tex, q), DEV_OK);
            out = Screen();
        }
        // The back buffer is X8R8G8B8, so the expected values there carry 0xFF alpha whatever the
        // blend gives.
        EXPECT_EQ(out[0], c.want) << std::hex << out[0];
        // The opposite corner (3, 3) is indexed with the row width of the surface that was read: 4
        // for the render target and 800 for the screen.
        EXPECT_EQ(out[3 + 3 * (c.alphaTarget ? 4 : 800)], c.want);
    }
}

// The fast path (SSE rows, skipped multiplies and blends) must give the general rasteriser's
// pixels exactly, over combinations of tint, blend, scale, flip, addressing, filter, clipping.
TEST_F(DeviceTest, FastPathGivesTheGeneralRasterisersPixels)
{
    Lcg rng{12345};
    // Each texel takes two draws from the generator. The low two bits pick alpha 0, alpha 255 or a
    // random alpha, so the fast path's skips for clear and opaque texels are exercised often.
    auto randomTexels = [&](uint32_t, uint32_t) {
        const uint32_t r = rng.Next();
        const uint32_t pick = r & 3;   // Plenty of fully opaque and fully clear texels
        const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : (r >> 24);
        return alpha << 24 | (rng.Next() & 0xFFFFFF);
    };
    Texture* small = MakeTexture(16, 16, randomTexels);
    Texture* big = MakeTexture(37, 23, randomTexels);
    // The target is 200 by 120, so the "clipped" case, which reaches 190 by 130, crosses its right
    // and bottom edges.
    Texture* rt = MakeTexture(200, 120, nullptr, POOL_DEFAULT, USAGE_RENDERTARGET);

    struct Case {
        const char* name;
        Texture* tex;
        float l, t, r, b, u0, v0, u1, v1;
        uint32_t tint;
        bool blend;
        uint32_t address;
        // Cases that leave out the filter get point sampling.
        uint32_t filter = TEXF_POINT;
    } cases[] = {
        {"1:1 white", big, 3, 5, 40, 28, 0, 0, 1, 1, 0xFFFFFFFFu, true, TADDRESS_CLAMP},
        {"1:1 tinted", big, 3, 5, 40, 28, 0, 0, 1, 1, 0xC080FF40u, true, TADDRESS_CLAMP},
        {"1:1 opaque draw", big, 3, 5, 40, 28, 0, 0, 1, 1, 0x80FFFFFFu, false, TADDRESS_CLAMP},
        {"scaled water tile", small, 10, 10, 76, 42, 0, 0, 1, 1, 0xFFFFFFFFu, true, TADDRESS_CLAMP},
        {"scaled tinted", small, 10, 10, 76, 42, 0, 0, 1, 1, 0x9FFF8020u, true, TADDRESS_CLAMP},
        {"shrunk", big, 0, 0, 20, 9, 0, 0, 1, 1, 0xFFFFFFFFu, true, TADDRESS_CLAMP},
        {"flipped", big, 50, 50, 87, 73, 1, 1, 0, 0, 0xFFFFFFFFu, true, TADDRESS_CLAMP},
        {"wrapped", small, 0, 0, 64, 64, -0.5f, -1, 1.5f, 2, 0xFFFFFFFFu, true, TADDRESS_WRAP},
        {"mirrored", small, 0, 0, 64, 64, -0.5f, -1, 1.5f, 2, 0xFFFFFFFFu, true, TADDRESS_MIRROR},
        {"clamped out", small, 0, 0, 64, 64, -0.5f, -1, 1.5f, 2, 0xFF808080u, true, TADDRESS_CLAMP},
        {"clipped", big, -20, -7, 190, 130, 0, 0, 1, 1, 0xE0FFFFFFu, true, TADDRESS_CLAMP},
        {"bilinear magnified", small, 10, 10, 76, 42, 0, 0, 1, 1, 0xC0FF8040u, true, TADDRESS_CLAMP,
         TEXF_LINEAR},
        {"bilinear wrapped", small, 0, 0, 50, 70, -0.5f, -1, 1.5f, 2, 0xFFFFFFFFu, false,
         TADDRESS_WRAP, TEXF_LINEAR},
        {"bilinear shrunk", big, 5, 5, 25, 14, 0, 0, 1, 1, 0xFFFFFFFFu, true, TADDRESS_CLAMP,
         TEXF_LINEAR},
        {"no texture", nullptr, 7, 3, 99, 71, 0, 0, 1, 1, 0x80FF8040u, true, TADDRESS_CLAMP},
        {"no texture opaque", nullptr, 7, 3, 99, 71, 0, 0, 1, 1, 0x80FF8040u, false, TADDRESS_CLAMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blending, addressing and filtering are set for each case and not restored. Later tests
        // get a fresh fixture.
        SetRenderState(dev, RS_ALPHABLENDENABLE, c.blend);
        SetSamplerState(dev, 0, SAMP_ADDRESSU, c.address);
        SetSamplerState(dev, 0, SAMP_ADDRESSV, c.address);
        SetSamplerState(dev, 0, SAMP_MAGFILTER, c.filter);
        SetSamplerState(dev, 0, SAMP_MINFILTER, c.filter);
        Vertex2D q[4];
        MakeQuad(q, c.l, c.t, c.r, c.b, c.u0, c.v0, c.u1, c.v1, c.tint);
        std::vector<uint32_t> results[2];
        for (int fast = 0; fast < 2; ++fast) {
            // A fresh generator with the same seed gives both passes the same random background,
            // so blended pixels can be compared one for one.
            Lcg background{777};
            WritePixels(TextureSurface(rt, 0), [&](uint32_t, uint32_t) { return background.Next(); });
            ASSERT_EQ(SetRenderTarget(dev, TextureSurface(rt, 0)), DEV_OK);
            SetQuadFastPath(dev, fast == 1);
            const DrawCounters before = GetDrawCounters(dev);
            ASSERT_EQ(Draw(c.tex, q), DEV_OK);
            const DrawCounters after = GetDrawCounters(dev);
            // The counters show which path drew. The fast path counts one fast quad and no
            // triangles, and the general path counts two triangles. A case that silently fell back
            // would fail here even with equal pixels.
            EXPECT_EQ(after.fastQuads - before.fastQuads, uint64_t(fast));
            EXPECT_EQ(after.triangles - before.triangles, uint64_t(fast ? 0 : 2));
            results[fast] = ReadPixels(TextureSurface(rt, 0));
        }
        size_t differing = 0;
        for (size_t i = 0; i < results[0].size(); ++i)
            differing += results[0][i] != results[1][i];
        // Both passes must match in every pixel of the target, including those outside the quad.
        EXPECT_EQ(differing, 0u);
    }
    // The render target is set back to the back buffer at the end.
    SetRenderTarget(dev, GetBackBuffer(dev));
}

TEST_F(DeviceTest, BilinearSamplingMatchesPointAtOwnSizeAndBlendsWhenMagnified)
{
    // Texel 0 is opaque black and texel 1 is opaque white.
    Texture* t = MakeTexture(2, 1, [](uint32_t x, uint32_t) { return x ? 0xFFFFFFFFu : 0xFF000000u; });
    // Only the magnification filter becomes linear. The first quad is drawn at its own size and
    // the second is stretched to 4 pixels wide.
    SetSamplerState(dev, 0, SAMP_MAGFILTER, TEXF_LINEAR);
    Vertex2D q[4];
    MakeQuad(q, 0, 0, 2, 1, 0, 0, 1, 1, 0xFFFFFFFFu);
    ASSERT_EQ(Draw(t, q), DEV_OK);
    MakeQuad(q, 0, 1, 4, 2, 0, 0, 1, 1, 0xFFFFFFFFu);
    ASSERT_EQ(Draw(t, q), DEV_OK);
    const std::vector<uint32_t> s = Screen();
    // At its own size, linear sampling lands on texel centres and gives pure black and pure white,
    // as point sampling would.
    EXPECT_EQ(s[0], 0xFF000000u);
    EXPECT_EQ(s[1], 0xFFFFFFFFu);
    // Pixel 1 falls halfway between the texels, and 127.5 rounds to 0x80. Pixels 2 and 3 lie on or
    // past the white texel, and clamping keeps them white.
    const uint32_t magnified[4] = {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(s[800 + size_t(x)], magnified[x]) << "pixel " << x;
}

//------------------------------------------------------------------------------------------------
// The general rasteriser
//------------------------------------------------------------------------------------------------

TEST_F(DeviceTest, RotatedQuadFillsItsAreaOnceThroughTheTriangleRasteriser)
{
    // The screen is cleared to opaque black so the half-transparent white has a known result.
    ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, 0xFF000000u, 1.0f, 0), DEV_OK);
    // The 40 by 40 square is rotated 30 degrees about (400, 300). Its edges are not axis-aligned,
    // so the quad cannot take the fast path.
    const double angle = 30.0 * 3.14159265358979 / 180.0, half = 20.0;
    auto corner = [&](double cx, double cy) {
        return std::pair<float, float>{float(400 + cx * std::cos(angle) - cy * std::sin(angle)),
                                       float(300 + cx * std::sin(angle) + cy * std::cos(angle))};
    };
    const auto lb = corner(-half, half), lt = corner(-half, -half);
    const auto rb = corner(half, half), rt = corner(half, -half);
    Vertex2D q[4] = {{lb.first, lb.second, 0, 1, 0x80FFFFFFu, 0, 1},
                     {lt.first, lt.second, 0, 1, 0x80FFFFFFu, 0, 0},
                     {rb.first, rb.second, 0, 1, 0x80FFFFFFu, 1, 1},
                     {rt.first, rt.second, 0, 1, 0x80FFFFFFu, 1, 0}};
    const DrawCounters before = GetDrawCounters(dev);
    // With no texture the colour comes from the vertex alone, so the texture coordinates given
    // above play no part.
    ASSERT_EQ(Draw(nullptr, q), DEV_OK);
    EXPECT_EQ(GetDrawCounters(dev).triangles - before.triangles, 2u);
    EXPECT_EQ(GetDrawCounters(dev).fastQuads, before.fastQuads);

    size_t covered = 0;
    std::set<uint32_t> values;
    for (uint32_t p : Screen()) {
        if (p != 0xFF000000u) {
            ++covered;
            values.insert(p);
        }
    }
    // The area is 40*40 = 1600. The tolerance of 32 allows for rounding of pixels along the four
    // slanted edges.
    EXPECT_NEAR(double(covered), 1600.0, 32.0);
    // Half-transparent white over black, blended once: the shared diagonal is not drawn twice.
    EXPECT_EQ(values, std::set<uint32_t>{0xFF808080u});
}

TEST_F(DeviceTest, CullingFollowsTheWindingOnBothPaths)
{
    struct Case {
        uint32_t cullMode;
        // MakeQuad's order counts as clockwise on screen. Swapping vertices 1 and 2 gives the same
        // rectangle with the other winding.
        bool reversed;   // Counter-clockwise on screen
        bool drawn;
    } cases[] = {
        {CULL_CCW, false, true}, {CULL_CCW, true, false}, {CULL_NONE, true, true},
        {CULL_CW, false, false},
    };
    for (const Case& c : cases) {
        for (bool fast : {true, false}) {
            SCOPED_TRACE(testing::Message() << "cull " << c.cullMode << " reversed " << c.reversed
                                            << " fast " << fast);
            ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, kBackground, 1.0f, 0), DEV_OK);
            SetQuadFastPath(dev, fast);
            SetRenderState(dev, RS_CULLMODE, c.cullMode);
            Vertex2D q[4];
            MakeQuad(q, 10, 10, 20, 20, 0, 0, 1, 1, 0xFFFF0000u);
            // After the swap the strip is lb, rb, lt, rt, and both triangles still cover the same
            // 10 by 10 area.
            if (c.reversed)
                std::swap(q[1], q[2]);   // Same rectangle, other winding
            ASSERT_EQ(Draw(nullptr, q), DEV_OK);
            // Pixel (15, 15) is in the middle of the quad, away from every edge, so only culling
            // decides whether it changes.
            EXPECT_EQ(Screen()[15 * 800 + 15], c.drawn ? 0xFFFF0000u : kBackground);
        }
    }
}

TEST_F(DeviceTest, PointsAndLinesLightWholePixels)
{
    using Pixels = std::set<std::pair<int, int>>;
    // This builds the pixels from x0 to x1 inclusive on row y.
    auto span = [](int x0, int x1, int y) {
        Pixels p;
        for (int x = x0; x <= x1; ++x)
            p.insert({x, y});
        return p;
    };
    // The outline's two rows and two side pixels form the ring a 5 by 3 rectangle leaves. Corners
    // shared by adjacent lines appear once in a set.
    Pixels outline = span(10, 14, 20);
    for (const auto& p : span(10, 14, 22))
        outline.insert(p);
    outline.insert({10, 21});
    outline.insert({14, 21});

    struct Case {
        const char* name;
        PrimitiveType type;
        uint32_t count;
        std::vector<std::pair<float, float>> vertices;
        // RS_LASTPIXEL decides whether a line's end vertex is lit. "line without" stops at x = 14,
        // and "upwards" stops at y = 1.
        bool lastPixel;
        Pixels want;
    } cases[] = {
        {"point", PT_POINTLIST, 1, {{10, 20}}, true, {{10, 20}}},
        {"line with last pixel", PT_LINELIST, 1, {{10, 10}, {15, 10}}, true, span(10, 15, 10)},
        {"line without", PT_LINELIST, 1, {{10, 10}, {15, 10}}, false, span(10, 14, 10)},
        {"upwards", PT_LINELIST, 1, {{3, 3}, {3, 0}}, false, {{3, 3}, {3, 2}, {3, 1}}},
        {"diagonal", PT_LINELIST, 1, {{0, 0}, {4, 4}}, true,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"shallow", PT_LINELIST, 1, {{0, 0}, {5, 2}}, true,
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"rectangle outline", PT_LINESTRIP, 4, {{10, 20}, {14, 20}, {14, 22}, {10, 22}, {10, 20}},
         true, outline},
        {"one-pixel outline", PT_LINESTRIP, 4, {{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}}, true,
         {{7, 7}}},
        {"clipped", PT_LINELIST, 1, {{-1000, 5}, {2000, 5}}, true, span(0, 799, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, kBackground, 1.0f, 0), DEV_OK);
        SetRenderState(dev, RS_LASTPIXEL, c.lastPixel);
        std::vector<Vertex2D> v;
        for (const auto& [x, y] : c.vertices)
            v.push_back({x, y, 0, 1, 0xFFFFFF00u, 0, 0});
        // Stage 0 is unbound so the colour comes only from the vertices.
        SetTexture(dev, 0, nullptr);
        ASSERT_EQ(DrawPrimitiveUP(dev, c.type, c.count, v.data()), DEV_OK);
        const std::vector<uint32_t> s = Screen();
        Pixels lit;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (s[size_t(y) * 800 + size_t(x)] != kBackground) {
                    // Every lit pixel must be exactly the line colour, with no partial coverage or
                    // antialiasing at edges.
                    EXPECT_EQ(s[size_t(y) * 800 + size_t(x)], 0xFFFFFF00u);
                    lit.insert({x, y});
                }
        // Comparing whole sets catches both missing pixels and extra pixels, such as a doubled end
        // or a pixel clipped wrongly at x = 800.
        EXPECT_EQ(lit, c.want);
    }
}

//------------------------------------------------------------------------------------------------
// Render targets, surfaces, read-back
//------------------------------------------------------------------------------------------------

TEST_F(DeviceTest, RenderToSurfaceDrawsIntoATextureAndReadsBack)
{
    Texture* sprite = MakeTexture(16, 16, TexelAt);
    Texture* target = MakeTexture(64, 32, nullptr, POOL_DEFAULT, USAGE_RENDERTARGET);
    Surface* surface = TextureSurface(target, 0);
    RenderToSurface* rts = nullptr;
    ASSERT_EQ(CreateRenderToSurface(dev, 64, 32, FMT_A8R8G8B8, &rts), DEV_OK);

    // The device scene must be closed around the bracket, as the engine does.
    EXPECT_EQ(RenderToSurfaceBegin(rts, surface, nullptr), DEV_INVALIDCALL);
    // The fixture's scene is closed here. Drawing into the surface happens inside the
    // RenderToSurface bracket instead.
    ASSERT_EQ(EndScene(dev), DEV_OK);
    ASSERT_EQ(RenderToSurfaceBegin(rts, surface, nullptr), DEV_OK);
    // Begin makes the surface the render target and sizes the viewport to it, 64 by 32.
    EXPECT_EQ(GetRenderTarget(dev), surface);
    EXPECT_EQ(GetViewport(dev).width, 64u);
    EXPECT_EQ(GetViewport(dev).height, 32u);
    // The target is cleared to 0, which is transparent black, so the area around the sprite can
    // show through later.
    ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, 0, 1.0f, 0), DEV_OK);
    Vertex2D q[4];
    MakeQuad(q, 8, 4, 24, 20, 0, 0, 1, 1, 0xFFFFFFFFu);
    ASSERT_EQ(Draw(sprite, q), DEV_OK);
    // End restores the back buffer and its full viewport. A second End without a Begin is refused.
    ASSERT_EQ(RenderToSurfaceEnd(rts), DEV_OK);
    EXPECT_EQ(RenderToSurfaceEnd(rts), DEV_INVALIDCALL);
    EXPECT_EQ(GetRenderTarget(dev), GetBackBuffer(dev));
    EXPECT_EQ(GetViewport(dev).width, 800u);
    // The fixture's scene is reopened so later draws in this test are accepted.
    ASSERT_EQ(BeginScene(dev), DEV_OK);

    Surface* copy = nullptr;
    ASSERT_EQ(CreateOffscreenPlainSurface(dev, 64, 32, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy), DEV_OK);
    // Read-back copies the render target into a matching system-memory surface. The test never
    // locks the target directly.
    ASSERT_EQ(GetRenderTargetData(dev, surface, copy), DEV_OK);
    const std::vector<uint32_t> pixels = ReadPixels(copy);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 20;
            // The 16 by 16 sprite lands at (8..23, 4..19) and shows texel (x-8, y-4). Everything
            // else stays at the cleared 0.
            ASSERT_EQ(pixels[y * 64 + x], inside ? TexelAt(x - 8, y - 4) : 0u) << x << "," << y;
        }
    // Only render targets read back, and only into a matching system-memory surface.
    Texture* managed = MakeTexture(64, 32, nullptr);
    // A managed texture's surface cannot be read back this way or be set as the render target.
    EXPECT_EQ(GetRenderTargetData(dev, TextureSurface(managed, 0), copy), DEV_INVALIDCALL);
    EXPECT_EQ(SetRenderTarget(dev, TextureSurface(managed, 0)), DEV_INVALIDCALL);

    // The finished picture draws like any texture.
    MakeQuad(q, 100, 100, 164, 132, 0, 0, 1, 1, 0xFFFFFFFFu);
    ASSERT_EQ(Draw(target, q), DEV_OK);
    // Screen pixel (111, 106) maps to target pixel (11, 6), which holds sprite texel (3, 2).
    EXPECT_EQ(Screen()[size_t(104 + 2) * 800 + 108 + 3], TexelAt(3, 2));
    // Target pixel (0, 0) has alpha 0, so blending leaves the background.
    EXPECT_EQ(Screen()[size_t(100) * 800 + 100], kBackground);   // Transparent part

    // Back buffer capture, and a render target resets the viewport to its own size.
    Surface* screenCopy = nullptr;
    ASSERT_EQ(CreateOffscreenPlainSurface(dev, 800, 600, FMT_X8R8G8B8, POOL_SYSTEMMEM, &screenCopy),
              DEV_OK);
    ASSERT_EQ(GetRenderTargetData(dev, GetBackBuffer(dev), screenCopy), DEV_OK);
    // The copy of the back buffer must match Screen pixel for pixel.
    EXPECT_EQ(ReadPixels(screenCopy), Screen());
    // Setting a render target directly, not through RenderToSurface, also resizes the viewport to
    // that target.
    ASSERT_EQ(SetRenderTarget(dev, surface), DEV_OK);
    EXPECT_EQ(GetViewport(dev).width, 64u);
    ASSERT_EQ(SetRenderTarget(dev, GetBackBuffer(dev)), DEV_OK);
    EXPECT_EQ(GetViewport(dev).width, 800u);

    ReleaseSurface(copy);
    ReleaseSurface(screenCopy);
    ReleaseRenderToSurface(rts);
}

TEST_F(DeviceTest, SurfacesLockWithAPitchAndCopyWithoutFiltering)
{
    Texture* a = MakeTexture(20, 3, TexelAt);
    Surface* sa = TextureSurface(a, 0);
    LockedRect lr{};
    ASSERT_EQ(LockRect(sa, nullptr, &lr), DEV_OK);
    // The pitch is in bytes and is at least 20 texels times 4 bytes. The rows may be padded, so
    // indexing uses the pitch, not the width.
    EXPECT_GE(lr.pitch, 80);
    // A surface can be locked only once until it is unlocked, and an unlock without a lock is
    // refused.
    EXPECT_EQ(LockRect(sa, nullptr, &lr), DEV_INVALIDCALL);
    ASSERT_EQ(UnlockRect(sa), DEV_OK);
    EXPECT_EQ(UnlockRect(sa), DEV_INVALIDCALL);
    const Rect part{5, 1, 8, 3};
    ASSERT_EQ(LockRect(sa, &part, &lr), DEV_OK);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[0], TexelAt(5, 1));
    // Bits point at the rectangle's corner (5, 1). Moving pitch/4 texels down one row and 2 across
    // reaches (7, 2).
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[lr.pitch / 4 + 2], TexelAt(7, 2));
    UnlockRect(sa);
    const Rect outside{15, 0, 21, 1};
    // The right edge is exclusive, and 21 exceeds the width of 20, so the lock is refused.
    EXPECT_EQ(LockRect(sa, &outside, &lr), DEV_INVALIDCALL);

    Texture* b = MakeTexture(16, 4, [](uint32_t, uint32_t) { return 0x11111111u; });
    Surface* sb = TextureSurface(b, 0);
    const Rect from{2, 0, 6, 2}, to{10, 1, 14, 3};
    // The source (2..5, 0..1) lands at (10..13, 1..2). Destination pixel (x, y) therefore holds
    // source (x-8, y-1), and every other pixel keeps 0x11111111.
    ASSERT_EQ(CopySurfaceRect(sb, &to, sa, &from), DEV_OK);
    std::vector<uint32_t> pb = ReadPixels(sb);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 10 && x < 14 && y >= 1 && y < 3;
            ASSERT_EQ(pb[y * 16 + x], inside ? TexelAt(x - 8, y - 1) : 0x11111111u);
        }

    // A smaller source leaves the rest of the destination rectangle transparent black.
    const Rect small{0, 0, 2, 2}, big{0, 0, 4, 4};
    // A 2 by 2 source goes into a 4 by 4 destination. The copy does not stretch; the extra
    // destination pixels become 0.
    ASSERT_EQ(CopySurfaceRect(sb, &big, sa, &small), DEV_OK);
    pb = ReadPixels(sb);
    EXPECT_EQ(pb[1 * 16 + 1], TexelAt(1, 1));
    EXPECT_EQ(pb[1 * 16 + 2], 0u);
    EXPECT_EQ(pb[3 * 16 + 0], 0u);
    // Pixel (4, 0) is outside the destination rectangle and keeps the value written earlier.
    EXPECT_EQ(pb[0 * 16 + 4], 0x11111111u);

    // Overlapping copy within one surface moves the original pixels.
    const Rect left{0, 0, 10, 1}, shifted{3, 0, 13, 1};
    // The source and destination overlap within one row. Copying left to right would reread pixels
    // it had already overwritten; for example, destination 6 would get original pixel 0 by way of
    // pixel 3.
    ASSERT_EQ(CopySurfaceRect(sa, &shifted, sa, &left), DEV_OK);
    const std::vector<uint32_t> pa = ReadPixels(sa);
    for (uint32_t x = 3; x < 13; ++x)
        ASSERT_EQ(pa[x], TexelAt(x - 3, 0));

    // X8 pixels read as opaque; rectangles must lie inside.
    Surface* x8 = nullptr;
    ASSERT_EQ(CreateOffscreenPlainSurface(dev, 2, 1, FMT_X8R8G8B8, POOL_SYSTEMMEM, &x8), DEV_OK);
    WritePixels(x8, [](uint32_t, uint32_t) { return 0x00ABCDEFu; });
    const Rect one{0, 0, 1, 1};
    // The X8 source's 0x00 alpha byte becomes 0xFF in the A8R8G8B8 destination.
    ASSERT_EQ(CopySurfaceRect(sb, &one, x8, &one), DEV_OK);
    EXPECT_EQ(ReadPixels(sb)[0], 0xFFABCDEFu);
    const Rect tooWide{0, 0, 3, 1};
    // The x8 surface is only 2 wide, so a source rectangle 3 wide is refused. This holds even with
    // a null destination rectangle.
    EXPECT_EQ(CopySurfaceRect(sb, nullptr, x8, &tooWide), DEV_INVALIDCALL);
    ReleaseSurface(x8);
}

//------------------------------------------------------------------------------------------------
// Scenes, presenting, states
//------------------------------------------------------------------------------------------------

TEST_F(DeviceTest, SceneBracketIsStrict)
{
    // The fixture already opened a scene, so a second BeginScene is refused. Scenes do not nest.
    EXPECT_EQ(BeginScene(dev), DEV_INVALIDCALL);
    ASSERT_EQ(EndScene(dev), DEV_OK);
    EXPECT_EQ(EndScene(dev), DEV_INVALIDCALL);
    Vertex2D q[4];
    MakeQuad(q, 0, 0, 10, 10, 0, 0, 1, 1, 0xFFFFFFFFu);
    // A draw outside a scene is refused and leaves the back buffer as it was.
    EXPECT_EQ(Draw(nullptr, q), DEV_INVALIDCALL);
    EXPECT_EQ(Screen()[0], kBackground);
    ASSERT_EQ(BeginScene(dev), DEV_OK);
    // Replacing the vertex format set by ApplySpriteStates with this value makes the draw fail
    // even inside a scene.
    SetFVF(dev, 0x142);
    EXPECT_EQ(Draw(nullptr, q), DEV_INVALIDCALL);
}

TEST_F(DeviceTest, PresentKeepsTheLastFrame)
{
    struct Frames {
        int count = 0;
        uint32_t first = 0;
        int width = 0, height = 0;
    } seen;
    // The callback gets the presented pixels with a pitch in bytes. The pitch must equal w*4,
    // meaning rows are tightly packed.
    SetPresentCallback(dev, [](void* user, const uint32_t* pixels, int w, int h, int pitch) {
        auto* f = static_cast<Frames*>(user);
        ++f->count;
        f->first = pixels[0];
        f->width = w;
        f->height = h;
        EXPECT_EQ(pitch, w * 4);
    }, &seen);
    Surface* front = nullptr;
    ASSERT_EQ(CreateOffscreenPlainSurface(dev, 800, 600, FMT_A8R8G8B8, POOL_SYSTEMMEM, &front),
              DEV_OK);
    ASSERT_EQ(GetFrontBufferData(dev, front), DEV_OK);
    // Before any Present the front buffer reads as opaque black.
    EXPECT_EQ(ReadPixels(front)[0], 0xFF000000u);   // Nothing shown yet

    // This Clear runs after the scene is ended in neither order that matters. The clear colour's
    // alpha is 0x00, but the presented pixel must read 0xFFABCDEF because the back buffer has no
    // alpha.
    ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, 0x00ABCDEFu, 1.0f, 0), DEV_OK);
    ASSERT_EQ(EndScene(dev), DEV_OK);
    ASSERT_EQ(Present(dev), DEV_OK);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.first, 0xFFABCDEFu);
    EXPECT_EQ(seen.width, 800);
    EXPECT_EQ(seen.height, 600);

    ASSERT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, 0xFF000001u, 1.0f, 0), DEV_OK);
    // Clearing the back buffer again does not touch the front buffer. It keeps the last presented
    // frame until the next Present.
    ASSERT_EQ(GetFrontBufferData(dev, front), DEV_OK);
    EXPECT_EQ(ReadPixels(front)[599 * 800 + 799], 0xFFABCDEFu);
    ASSERT_EQ(Present(dev), DEV_OK);
    ASSERT_EQ(GetFrontBufferData(dev, front), DEV_OK);
    // The second Present needs no new scene. It copies the back buffer as it stands.
    EXPECT_EQ(ReadPixels(front)[0], 0xFF000001u);
    EXPECT_EQ(PresentCount(dev), 2u);
    ReleaseSurface(front);
}

TEST(DeviceStates, StartAtDirect3DDefaultsAndCountEveryWrite)
{
    // A new device without ApplySpriteStates shows the untouched defaults, unlike the fixture's
    // devices.
    Device* dev = CreateDevice(64, 64);
    ASSERT_NE(dev, nullptr);
    struct Default {
        uint32_t state, value;
    } renderDefaults[] = {
        {RS_ZENABLE, 1},      {RS_ZWRITEENABLE, 1},          {RS_LASTPIXEL, 1},
        {RS_SRCBLEND, BLEND_ONE}, {RS_DESTBLEND, BLEND_ZERO}, {RS_CULLMODE, CULL_CCW},
        {RS_ALPHABLENDENABLE, 0}, {RS_LIGHTING, 1},          {RS_TEXTUREFACTOR, 0xFFFFFFFFu},
        {RS_BLENDOP, BLENDOP_ADD}, {154, 0x3F800000u},       {168, 0xF},
    };
    for (const Default& d : renderDefaults)
        EXPECT_EQ(GetRenderState(dev, d.state), d.value) << "render state " << d.state;
    EXPECT_EQ(GetTextureStageState(dev, 0, TSS_COLOROP), uint32_t(TOP_MODULATE));
    EXPECT_EQ(GetTextureStageState(dev, 1, TSS_COLOROP), uint32_t(TOP_DISABLE));
    EXPECT_EQ(GetTextureStageState(dev, 0, TSS_ALPHAOP), uint32_t(TOP_SELECTARG1));
    EXPECT_EQ(GetTextureStageState(dev, 0, TSS_COLORARG2), uint32_t(TA_CURRENT));
    EXPECT_EQ(GetTextureStageState(dev, 1, TSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(GetSamplerState(dev, 1, SAMP_ADDRESSU), uint32_t(TADDRESS_WRAP));
    EXPECT_EQ(GetSamplerState(dev, 0, SAMP_MAGFILTER), uint32_t(TEXF_POINT));
    EXPECT_EQ(GetSamplerState(dev, 0, SAMP_MIPFILTER), uint32_t(TEXF_NONE));
    EXPECT_TRUE(IsDefinedRenderState(209));
    EXPECT_FALSE(IsDefinedRenderState(10));
    EXPECT_FALSE(IsDefinedRenderState(210));
    EXPECT_FALSE(IsDefinedTextureStageState(12));

    // Write counts begin at 0 on a new device and cover render, texture stage and sampler states
    // alike.
    EXPECT_EQ(DeviceStateWrites(dev), 0u);
    SetRenderState(dev, RS_ALPHABLENDENABLE, 1);
    SetRenderState(dev, RS_ALPHABLENDENABLE, 1);   // The device counts repeats: caches must not
    SetTextureStageState(dev, 1, TSS_ALPHAOP, TOP_MODULATE);
    SetSamplerState(dev, 1, SAMP_MINFILTER, TEXF_LINEAR);
    // Writes to an unknown state or stage are refused and are not counted. That leaves 2 + 1 + 1 =
    // 4 counted writes.
    EXPECT_EQ(SetRenderState(dev, 256, 1), DEV_INVALIDCALL);
    EXPECT_EQ(SetTextureStageState(dev, 2, TSS_COLOROP, 1), DEV_INVALIDCALL);
    EXPECT_EQ(SetSamplerState(dev, 0, 14, 1), DEV_INVALIDCALL);
    EXPECT_EQ(RenderStateWrites(dev, RS_ALPHABLENDENABLE), 2u);
    EXPECT_EQ(TextureStageStateWrites(dev, 1, TSS_ALPHAOP), 1u);
    EXPECT_EQ(SamplerStateWrites(dev, 1, SAMP_MINFILTER), 1u);
    EXPECT_EQ(DeviceStateWrites(dev), 4u);
    EXPECT_EQ(GetRenderState(dev, RS_ALPHABLENDENABLE), 1u);
    // Resetting the counts does not change state values. RS_ALPHABLENDENABLE stays 1 as read just
    // above.
    ResetStateWriteCounts(dev);
    EXPECT_EQ(DeviceStateWrites(dev), 0u);
    DestroyDevice(dev);
}

//------------------------------------------------------------------------------------------------
// Loss and reset
//------------------------------------------------------------------------------------------------

TEST_F(DeviceTest, MinimisingLosesTheDeviceUntilItIsReset)
{
    EXPECT_EQ(TestCooperativeLevel(dev), DEV_OK);
    SetDeviceWindowMinimised(dev, true);
    EXPECT_EQ(TestCooperativeLevel(dev), DEV_DEVICELOST);
    // A reset is refused while the window is still minimised.
    EXPECT_EQ(ResetDevice(dev, 0, 0), DEV_DEVICELOST);

    // While lost, drawing and presenting do nothing.
    Vertex2D q[4];
    MakeQuad(q, 0, 0, 10, 10, 0, 0, 1, 1, 0xFFFF0000u);
    // While the device is lost, Draw and Clear report success but change no pixels. Present
    // reports the loss and is not counted.
    EXPECT_EQ(Draw(nullptr, q), DEV_OK);
    EXPECT_EQ(Clear(dev, 0, nullptr, CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), DEV_OK);
    EXPECT_EQ(Screen()[0], kBackground);
    EXPECT_EQ(Present(dev), DEV_DEVICELOST);
    EXPECT_EQ(PresentCount(dev), 0u);

    SetDeviceWindowMinimised(dev, false);
    // Once the window is restored the device must still be reset. Until then Present keeps
    // failing.
    EXPECT_EQ(TestCooperativeLevel(dev), DEV_DEVICENOTRESET);
    EXPECT_EQ(Present(dev), DEV_DEVICELOST);
    ASSERT_EQ(ResetDevice(dev, 0, 0), DEV_OK);
    EXPECT_EQ(TestCooperativeLevel(dev), DEV_OK);
    EXPECT_EQ(Present(dev), DEV_OK);
}

TEST_F(DeviceTest, ResetDropsTheDefaultPoolAndKeepsTheRest)
{
    // The managed texture, the default-pool render target and the system-memory backup all start
    // with TexelAt contents. The backup copy is taken before the reset.
    Texture* managed = MakeTexture(8, 8, TexelAt);
    Texture* target = MakeTexture(8, 8, TexelAt, POOL_DEFAULT, USAGE_RENDERTARGET);
    Surface* backup = nullptr;
    ASSERT_EQ(CreateOffscreenPlainSurface(dev, 8, 8, FMT_A8R8G8B8, POOL_SYSTEMMEM, &backup), DEV_OK);
    ASSERT_EQ(CopySurfaceRect(backup, nullptr, TextureSurface(target, 0), nullptr), DEV_OK);
    ASSERT_EQ(SetRenderTarget(dev, TextureSurface(target, 0)), DEV_OK);
    SetTexture(dev, 0, managed);

    // Minimising and restoring loses the device, which ResetDevice then clears.
    SetDeviceWindowMinimised(dev, true);
    SetDeviceWindowMinimised(dev, false);
    ASSERT_EQ(ResetDevice(dev, 0, 0), DEV_OK);

    // Only the default-pool render target is lost. It cannot be locked or set as a render target
    // after the reset.
    EXPECT_TRUE(IsTextureLost(target));
    EXPECT_FALSE(IsTextureLost(managed));
    LockedRect lr{};
    EXPECT_EQ(LockRect(TextureSurface(target, 0), nullptr, &lr), DEV_INVALIDCALL);
    EXPECT_EQ(SetRenderTarget(dev, TextureSurface(target, 0)), DEV_INVALIDCALL);
    // Index 9 in an 8-wide surface is (1, 1). The managed texture and the system-memory backup
    // keep their contents.
    EXPECT_EQ(ReadPixels(TextureSurface(managed, 0))[9], TexelAt(1, 1));
    EXPECT_EQ(ReadPixels(backup)[9], TexelAt(1, 1));

    // Everything else is as on a new device: the caller replays its states.
    EXPECT_EQ(GetRenderTarget(dev), GetBackBuffer(dev));
    EXPECT_EQ(GetViewport(dev).width, 800u);
    // The reset also unbinds textures, clears the vertex format, returns render states to their
    // defaults and closes the scene. This is why the test calls BeginScene and ApplySpriteStates
    // before drawing.
    EXPECT_EQ(GetTexture(dev, 0), nullptr);
    EXPECT_EQ(GetFVF(dev), 0u);
    EXPECT_EQ(GetRenderState(dev, RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(EndScene(dev), DEV_INVALIDCALL);

    // Drawing with the lost texture is refused; a new one refilled from the backup works.
    ASSERT_EQ(BeginScene(dev), DEV_OK);
    ApplySpriteStates(dev);
    Vertex2D q[4];
    MakeQuad(q, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu);
    // Drawing with a lost texture is refused.
    EXPECT_EQ(Draw(target, q), DEV_INVALIDCALL);
    // A new default-pool texture is created and filled from the backup. This is how content
    // survives a reset.
    Texture* rebuilt = MakeTexture(8, 8, nullptr, POOL_DEFAULT, USAGE_RENDERTARGET);
    ASSERT_EQ(CopySurfaceRect(TextureSurface(rebuilt, 0), nullptr, backup, nullptr), DEV_OK);
    ASSERT_EQ(Draw(rebuilt, q), DEV_OK);
    // Screen pixel (1, 1) shows texel (1, 1) from the rebuilt texture.
    EXPECT_EQ(Screen()[800 + 1], TexelAt(1, 1));
    ReleaseSurface(backup);
}

}  // namespace
