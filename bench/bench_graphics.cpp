// The engine's image paths, measured headless: ImagesOverlap on its rejection path and on a
// full 16 x 16 pixel walk, and DrawImage sprites per second beside the same sprites sent to the
// device directly (the device benchmark's sprite workload: 32 x 32, tinted, alpha-blended).
#include "engine/graphics/image.h"
#include "engine/platform/headless_control.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

// Matches the device benchmark's sprite count of 500, so the sprites-per-second figures can be set
// beside its sprite workload.
constexpr int kSprites = 500;
// Packs alpha 192 and colour (255, 176, 128): the same tint and alpha the constructor sets on the
// ball, so the direct device draws match what DrawImage is asked to draw.
constexpr uint32_t kTint = 0xC0FFB080u;

// Holds the image handles that every benchmark shares; the images are made only after the headless
// platform, an 800 x 600 graphic mode and one frame step exist.
struct Engine {
    int ball = 0, solid = 0, clear = 0;
    Engine()
    {
        std::string error;
        plat::StartHeadless("100000000 end\n", &error);
        vx::SetGraphicMode(800, 600, 32, vx::FullScreenMode, vx::NoWindowBoxes);
        vx::FrameStep();
        // The ball is opaque within radius 12, and its alpha falls linearly to 0 at radius 16; for
        // example, at distance 14 alpha is 255 * 2 / 4 = 127.
        ball = Image(32, [](int x, int y) {
            double d = std::hypot(x - 15.5, y - 15.5);
            int a = d < 12 ? 255 : d < 16 ? int(255 * (16 - d) / 4) : 0;
            return uint32_t(a) << 24 | 0xC08040u;
        });
        vx::SetImageTint(ball, 255, 176, 128);
        vx::SetImageAlpha(ball, 192);
        // solid is opaque black throughout and clear has zero alpha throughout: the pair that both
        // overlap benchmarks test.
        solid = Image(16, [](int, int) { return 0xFF000000u; });
        clear = Image(16, [](int, int) { return 0x00FFFFFFu; });
    }
    // Fills a size x size image texel by texel between LockPixels and UnlockPixels; the writes go
    // through the lock, so the unlock comes after the last one.
    static int Image(int size, uint32_t (*texel)(int, int))
    {
        int handle = vx::CreateBlankImage(size, size, 1);
        vx::LockPixels(handle);
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                vx::WriteLockedPixel(x, y, texel(x, y), handle);
        vx::UnlockPixels(handle);
        return handle;
    }
};

Engine& TheEngine()
{
    // A function-local static: the engine starts on the first benchmark that asks for it and is
    // reused by the rest of the run.
    static Engine engine;
    return engine;
}

// 768 and 568 are the screen size less 32, so every 32 x 32 sprite lies wholly on screen; for
// example, sprite 10 lands at (202, 42).
int SpriteX(int i) { return (i * 97) % 768; }
int SpriteY(int i) { return (i * 61) % 568; }

void BM_Overlap_Rejected(benchmark::State& state)
{
    Engine& e = TheEngine();
    // The images are 16 wide and start 200 apart on x, so their rectangles never meet and the call
    // takes its rejection path.
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::ImagesOverlap(e.solid, 100, 100, 0, e.clear, 300, 100, 0));
}

void BM_Overlap_FullWalk(benchmark::State& state)
{
    // Same place, one image clear: every one of the 256 pixel pairs is looked at.
    Engine& e = TheEngine();
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::ImagesOverlap(e.solid, 100, 100, 0, e.clear, 100, 100, 0));
}

void BM_Sprites_DrawImage(benchmark::State& state)
{
    Engine& e = TheEngine();
    for (auto _ : state) {
        for (int i = 0; i < kSprites; i++)
            vx::DrawImage(e.ball, SpriteX(i), SpriteY(i), 0);
        benchmark::ClobberMemory();
    }
    state.counters["sprites/s"] =
        benchmark::Counter(double(kSprites) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Sprites_DeviceDirect(benchmark::State& state)
{
    Engine& e = TheEngine();
    plat::Device* device = vx::TheDevice();
    plat::Texture* texture = vx::ImageOf(e.ball)->frames[0];
    for (auto _ : state) {
        for (int i = 0; i < kSprites; i++) {
            float l = float(SpriteX(i)), t = float(SpriteY(i)), r = l + 32, b = t + 32;
            // The corners go bottom-left, top-left, bottom-right, top-right, so the two-triangle
            // strip covers the 32 x 32 quad.
            const plat::Vertex2D q[4] = {{l, b, 0, 1, kTint, 0, 1}, {l, t, 0, 1, kTint, 0, 0},
                                         {r, b, 0, 1, kTint, 1, 1}, {r, t, 0, 1, kTint, 1, 0}};
            // The texture is bound before each sprite and unbound after it, so every sprite pays
            // its own bind and unbind.
            plat::SetTexture(device, 0, texture);
            plat::DrawPrimitiveUP(device, plat::PT_TRIANGLESTRIP, 2, q);
            plat::SetTexture(device, 0, nullptr);
        }
        // Forces the drawn pixels to count as written, so the loop cannot be dropped as having no
        // effect.
        benchmark::ClobberMemory();
    }
    state.counters["sprites/s"] =
        benchmark::Counter(double(kSprites) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Overlap_Rejected);
BENCHMARK(BM_Overlap_FullWalk);
BENCHMARK(BM_Sprites_DrawImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites_DeviceDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
