// The software device against SDL2's own software renderer, on the same workloads in the same
// run: (1) 32 x 32 sprites with a tint and alpha blending, (2) a frame of the game's heavy layers
// (an opaque 800 x 600 backdrop, two rows of 13 translucent 66 x 32 water tiles stretched from
// 16 x 16 textures, an 800 x 400 translucent fog bank). Reports megapixels per second of each and
// the device / SDL ratio (above 1: the device is faster). The frame is also drawn at output
// scales (the logical 800 x 600 mapped into 1600 x 1200, 1920 x 1080 and 2560 x 1440, with 2x
// and 3x sources beside every picture), reported in milliseconds per frame.
#include "engine/platform/device/device.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "rate_reporter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kSpriteCount = 500;
constexpr uint32_t kSpriteTint = 0xC0FFB080u;   // Alpha 192, colour (255, 176, 128)

//------------------------------------------------------------------------------------------------
// The pictures, the same for both renderers
//------------------------------------------------------------------------------------------------

struct Picture {
    int w, h;
    std::vector<uint32_t> pixels;   // ARGB
};

Picture MakePicture(int w, int h, uint32_t (*texel)(int, int, int, int))
{
    Picture p{w, h, std::vector<uint32_t>(size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels[size_t(y) * w + x] = texel(x, y, w, h);
    return p;
}

uint32_t Argb(int a, int r, int g, int b)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A ball: opaque middle, soft rim, clear corners.
uint32_t BallTexel(int x, int y, int, int)
{
    const double d = std::hypot(x - 15.5, y - 15.5);
    const int a = d < 12 ? 255 : d < 16 ? int(255 * (16 - d) / 4) : 0;
    return Argb(a, 200 + x, 120 + 3 * y, 60);
}

uint32_t BackdropTexel(int x, int y, int, int h)
{
    return Argb(255, 255 - y * 120 / h, 120 + (x % 97), 90 + y * 100 / h);
}

uint32_t WaterTexel(int x, int y, int, int)
{
    return Argb(96 + ((x * 7 + y * 13) % 96), 40, 110 + 4 * y, 200 + 3 * x);
}

uint32_t FogTexel(int x, int y, int, int h)
{
    const int band = 160 - std::abs(2 * y - h) * 160 / h;   // Thickest in the middle
    const int ripple = int(20 * std::sin(x * 0.05) + 20);
    return Argb(std::max(0, band - ripple), 230, 235, 240);
}

struct Draw {
    int picture;              // Index into the picture list
    int x, y, w, h;           // Destination rectangle
    uint32_t tint;
};

struct Workload {
    std::vector<Picture> pictures;
    std::vector<Draw> draws;
    double pixelsPerRun = 0;
};

Workload SpriteWorkload()
{
    Workload w;
    w.pictures.push_back(MakePicture(32, 32, BallTexel));
    uint32_t seed = 1;
    for (int i = 0; i < kSpriteCount; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int x = int((seed >> 8) % (kScreenW - 32));
        const int y = int((seed >> 20) % (kScreenH - 32));
        w.draws.push_back({0, x, y, 32, 32, kSpriteTint});
    }
    w.pixelsPerRun = double(kSpriteCount) * 32 * 32;
    return w;
}

Workload FrameWorkload()
{
    Workload w;
    w.pictures.push_back(MakePicture(kScreenW, kScreenH, BackdropTexel));
    w.pictures.push_back(MakePicture(16, 16, WaterTexel));
    w.pictures.push_back(MakePicture(kScreenW, 400, FogTexel));
    w.draws.push_back({0, 0, 0, kScreenW, kScreenH, 0xFFFFFFFFu});
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 13; ++i)
            w.draws.push_back({1, i * 62 - 6, 440 + row * 40, 66, 32, 0xFFFFFFFFu});
    w.draws.push_back({2, 0, 100, kScreenW, 400, 0xFFFFFFFFu});
    for (const Draw& d : w.draws)
        w.pixelsPerRun += double(d.w) * d.h;
    // Tiles that hang over the left edge are partly clipped: count what is on screen.
    w.pixelsPerRun -= 2 * 6 * 32;
    return w;
}

//------------------------------------------------------------------------------------------------
// The two renderers
//------------------------------------------------------------------------------------------------

// A texture of the picture magnified n times (nearest), as a larger source would hold it.
plat::Texture* MakeTexture(plat::Device* dev, const Picture& p, int n)
{
    using namespace plat;
    Texture* t = nullptr;
    CreateTexture(dev, uint32_t(p.w * n), uint32_t(p.h * n), 0, FMT_A8R8G8B8, POOL_MANAGED, &t);
    LockedRect lr{};
    LockTextureRect(t, 0, nullptr, &lr);
    for (int y = 0; y < p.h * n; ++y)
        for (int x = 0; x < p.w * n; ++x)
            static_cast<uint32_t*>(lr.bits)[size_t(y) * (lr.pitch / 4) + x] =
                p.pixels[size_t(y / n) * p.w + x / n];
    UnlockTextureRect(t, 0);
    return t;
}

// Where the logical frame goes in an output: the largest scale that fits, centred.
struct Output {
    int width, height;
};

struct DeviceRenderer {
    plat::Device* dev = nullptr;
    std::vector<plat::Texture*> textures, sources;

    explicit DeviceRenderer(const Workload& w, Output out = {kScreenW, kScreenH})
    {
        using namespace plat;
        dev = CreateDevice(uint32_t(out.width), uint32_t(out.height));
        const float scale = std::min(float(out.width) / kScreenW, float(out.height) / kScreenH);
        SetOutputScale(dev, kScreenW, kScreenH, scale, (out.width - kScreenW * scale) / 2,
                       (out.height - kScreenH * scale) / 2);
        SetTextureStageState(dev, 0, TSS_COLORARG1, TA_TEXTURE);
        SetTextureStageState(dev, 0, TSS_COLORARG2, TA_DIFFUSE);
        SetTextureStageState(dev, 0, TSS_COLOROP, TOP_MODULATE);
        SetTextureStageState(dev, 0, TSS_ALPHAOP, TOP_MODULATE);
        SetTextureStageState(dev, 0, TSS_ALPHAARG1, TA_TEXTURE);
        SetSamplerState(dev, 0, SAMP_ADDRESSU, TADDRESS_CLAMP);
        SetSamplerState(dev, 0, SAMP_ADDRESSV, TADDRESS_CLAMP);
        SetRenderState(dev, RS_ALPHABLENDENABLE, 1);
        SetRenderState(dev, RS_SRCBLEND, BLEND_SRCALPHA);
        SetRenderState(dev, RS_DESTBLEND, BLEND_INVSRCALPHA);
        SetFVF(dev, FVF_VERTEX2D);
        for (const Picture& p : w.pictures) {
            Texture* t = MakeTexture(dev, p, 1);
            if (scale != 1.0f) {
                for (int n = 2; n <= 3; ++n) {
                    Texture* source = MakeTexture(dev, p, n);
                    AttachScaledSource(t, source);
                    sources.push_back(source);
                }
            }
            textures.push_back(t);
        }
        BeginScene(dev);
    }
    ~DeviceRenderer()
    {
        for (plat::Texture* t : textures)
            plat::ReleaseTexture(t);
        for (plat::Texture* t : sources)
            plat::ReleaseTexture(t);
        plat::DestroyDevice(dev);
    }
    void Run(const Workload& w)
    {
        for (const Draw& d : w.draws) {
            const float l = float(d.x), t = float(d.y), r = float(d.x + d.w), b = float(d.y + d.h);
            const plat::Vertex2D q[4] = {{l, b, 0, 1, d.tint, 0, 1},
                                         {l, t, 0, 1, d.tint, 0, 0},
                                         {r, b, 0, 1, d.tint, 1, 1},
                                         {r, t, 0, 1, d.tint, 1, 0}};
            plat::SetTexture(dev, 0, textures[size_t(d.picture)]);
            plat::DrawPrimitiveUP(dev, plat::PT_TRIANGLESTRIP, 2, q);
            plat::SetTexture(dev, 0, nullptr);
        }
    }
};

struct SdlRenderer {
    SDL_Surface* screen = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;

    explicit SdlRenderer(const Workload& w)
    {
        screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32,
                                                SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(screen);
        if (!renderer) {
            std::fprintf(stderr, "SDL software renderer: %s\n", SDL_GetError());
            return;
        }
        for (const Picture& p : w.pictures) {
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STATIC, p.w, p.h);
            SDL_UpdateTexture(t, nullptr, p.pixels.data(), p.w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            textures.push_back(t);
        }
    }
    ~SdlRenderer()
    {
        for (SDL_Texture* t : textures)
            SDL_DestroyTexture(t);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(screen);
    }
    void Run(const Workload& w)
    {
        for (const Draw& d : w.draws) {
            SDL_Texture* t = textures[size_t(d.picture)];
            SDL_SetTextureColorMod(t, Uint8(d.tint >> 16), Uint8(d.tint >> 8), Uint8(d.tint));
            SDL_SetTextureAlphaMod(t, Uint8(d.tint >> 24));
            const SDL_Rect dst{d.x, d.y, d.w, d.h};
            SDL_RenderCopy(renderer, t, nullptr, &dst);
        }
        SDL_RenderFlush(renderer);   // The software renderer queues; this does the drawing
    }
};

template <typename Renderer>
void RunWorkload(benchmark::State& state, const Workload& w)
{
    Renderer r(w);
    for (auto _ : state) {
        r.Run(w);
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(w.pixelsPerRun * double(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate);
}

const Workload& Sprites()
{
    static const Workload w = SpriteWorkload();
    return w;
}

const Workload& Frame()
{
    static const Workload w = FrameWorkload();
    return w;
}

void BM_Sprites_Device(benchmark::State& s) { RunWorkload<DeviceRenderer>(s, Sprites()); }
void BM_Sprites_SDL(benchmark::State& s) { RunWorkload<SdlRenderer>(s, Sprites()); }
void BM_Frame_Device(benchmark::State& s) { RunWorkload<DeviceRenderer>(s, Frame()); }
void BM_Frame_SDL(benchmark::State& s) { RunWorkload<SdlRenderer>(s, Frame()); }

// The frame at an output size; the rate stays in logical pixels, the time is what to read.
void BM_Frame_Device_Scaled(benchmark::State& state)
{
    const Output out{int(state.range(0)), int(state.range(1))};
    DeviceRenderer r(Frame(), out);
    // The first frame fits every picture to the scale once; it is timed apart.
    const auto start = std::chrono::steady_clock::now();
    r.Run(Frame());
    const std::chrono::duration<double, std::milli> fitting = std::chrono::steady_clock::now() - start;
    state.counters["first_frame_ms"] = fitting.count();
    // Memory beside the 1x pictures: the 2x and 3x sources, and the pictures fitted to the scale.
    const double scale = std::min(double(out.width) / kScreenW, double(out.height) / kScreenH);
    double sources = 0, fitted = 0;
    for (const Picture& p : Frame().pictures) {
        sources += 13.0 * p.w * p.h * 4;   // 2x and 3x: 4 + 9 times the picture
        fitted += std::round(p.w * scale) * std::round(p.h * scale) * 4;
    }
    state.counters["sources_MB"] = sources / 1048576;
    state.counters["fitted_MB"] = fitted / 1048576;
    for (auto _ : state) {
        r.Run(Frame());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Sprites_Device)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites_SDL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Device)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_SDL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Device_Scaled)
    ->Args({1600, 1200})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RateReporter reporter("Mpix/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"Sprites", "Frame"}) {
        const double device = reporter.Rate(std::string("BM_") + name + "_Device");
        const double sdl = reporter.Rate(std::string("BM_") + name + "_SDL");
        if (device > 0 && sdl > 0)
            std::printf("%-8s device %8.1f Mpix/s   SDL %8.1f Mpix/s   ratio %.2f\n", name, device,
                        sdl, device / sdl);
    }
    benchmark::Shutdown();
    return 0;
}
