// The graphic mode: the window and the device made together, the device's start-up with its
// mode list and registries, the fixed 2D drawing state, the queries, and the engine's orderly
// shutdown.
#include "engine/internal.h"
#include "engine/vantrex.h"
#include "engine/platform/headless_control.h"
#include "engine/platform/frame_fit.h"

#include <vector>

namespace vx {

// The live device, or null before InitDevice succeeds and after ShutdownEngine; most calls in this
// file check it before use.
static plat::Device* device;
// The size and depth asked for at start; they stay fixed when the output is rescaled, and
// FollowOutputSize and VisibleArea measure against them.
static int requestedWidth, requestedHeight, requestedDepth;
static uint8_t windowedFlag;
static uint32_t fullScreenFormat, textureFormat;
static std::vector<plat::DisplayMode> modeList;
static VString videoCardName;
static uint32_t textureMemory;
// The last viewport the device accepted; ScreenWidth and ScreenHeight read it, and
// FollowOutputSize sets it back on the device after a reset.
static plat::Viewport viewport;
static int outputWidth, outputHeight;   // the output the device is fitted to
static bool wideViewport;               // SetWideViewport: draws may reach the bars

plat::Device* TheDevice()
{
    return device;
}

uint32_t TextureFormat()
{
    return textureFormat;
}

bool Windowed()
{
    return windowedFlag != 0;
}

// The order here decides which format a merged mode keeps: the first listed format of each depth
// wins.
static const uint32_t modeFormats[] = {plat::FMT_A8R8G8B8, plat::FMT_X8R8G8B8,
                                       plat::FMT_X1R5G5B5, plat::FMT_A1R5G5B5, plat::FMT_R5G6B5};

static int BitsPerPixel(uint32_t format)
{
    // Only the two 8-bit-per-channel formats count as 32; every other format counts as 16.
    return format == plat::FMT_A8R8G8B8 || format == plat::FMT_X8R8G8B8 ? 32 : 16;
}

// The monitor's modes, format by format; a mode that repeats an earlier one's size and depth
// only lifts that one's refresh rate.
static void BuildModeList()
{
    modeList.clear();
    // At most 256 modes are read; the platform fills up to that many and returns how many it
    // wrote.
    std::vector<plat::DisplayMode> reported(256);
    int count = plat::Current().ListDisplayModes(reported.data(), int(reported.size()));
    for (uint32_t format : modeFormats) {
        for (int i = 0; i < count; i++) {
            const plat::DisplayMode& mode = reported[i];
            if (mode.format != format)
                continue;
            bool merged = false;
            for (plat::DisplayMode& listed : modeList) {
                // Depth, not the exact format, decides a duplicate. For example, 800x600 A8R8G8B8
                // at 60 Hz followed by 800x600 X8R8G8B8 at 75 Hz gives one entry, still A8R8G8B8,
                // at 75 Hz.
                if (listed.width == mode.width && listed.height == mode.height &&
                    BitsPerPixel(listed.format) == BitsPerPixel(mode.format)) {
                    if (mode.refreshRate > listed.refreshRate)
                        listed.refreshRate = mode.refreshRate;
                    merged = true;
                    break;
                }
            }
            if (!merged)
                modeList.push_back(mode);
        }
    }
}

static uint32_t AvailableMemory()
{
    uint64_t bytes = plat::FreeMemory();
    // Free memory above 32 bits is reported as 0xFFFFFFFF rather than wrapping to a small number.
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(bytes);
}

static void PresentToWindow(void*, const uint32_t* pixels, int width, int height, int pitch)
{
    plat::Current().Present(pixels, width, height, pitch);
}

// Returns 0, or E_FAIL when no device can be made.
static uint32_t InitDevice(int width, int height, int depth, uint8_t windowed)
{
    // Starting again tears down any earlier device, registries and controllers first, so
    // InitDevice can be called more than once.
    ShutdownEngine();
    // Any depth other than 16 or 32 is quietly treated as 16.
    if (depth != 16 && depth != 32)
        depth = 16;
    requestedWidth = width;
    requestedHeight = height;
    requestedDepth = depth;
    windowedFlag = windowed;

    // The software device draws into an X8R8G8B8 back buffer and makes A8R8G8B8 textures.
    fullScreenFormat = plat::FMT_X8R8G8B8;
    // The mode list, card name and texture format are gathered even when the size below is
    // refused, so the queries still answer after a failed start.
    BuildModeList();
    videoCardName = plat::Current().AdapterName();
    textureFormat = plat::IsFormatSupported(plat::FMT_A8R8G8B8) ? uint32_t(plat::FMT_A8R8G8B8) : 0;

    if (width <= 0 || height <= 0)
        return 0x80004005u;
    device = plat::CreateDevice(uint32_t(width), uint32_t(height));
    if (!device)
        return 0x80004005u;
    // The output starts out unscaled at the requested size; FollowOutputSize compares later output
    // sizes with these.
    outputWidth = width;
    outputHeight = height;
    plat::SetPresentCallback(device, PresentToWindow, nullptr);
    plat::SetWideDrawing(device, wideViewport);
    plat::AttachWindowDevice(device);
    // The state cache is cleared before Setup2DView sets states through it, so each state is
    // actually sent to the new device.
    ResetStateCache();
    textureMemory = AvailableMemory();
    viewport = plat::GetViewport(device);

    CreateRegistries();
    SetDrawTarget(BACK_BUFFER);
    MoveMouse(width / 2, height / 2);
    OpenControllers();

    ResetTimer();
    // One frame step runs before returning: it handles waiting messages, reads input and opens a
    // scene, which CloseSceneAndShowBlack then closes.
    FrameStep();
    return 0;
}

static void CloseSceneAndShowBlack()
{
    if (SceneOpen()) {
        plat::EndScene(device);
        SceneOpen() = false;
    }
    // The target is cleared to colour 0 and presented, so the first frame shown is black.
    plat::Clear(device, 0, nullptr, plat::CLEAR_TARGET, 0, 1.0f, 0);
    plat::Present(device);
}

static int Setup2DView()
{
    // Vertices arrive already transformed, so the world, view and projection of a 2D view have
    // nothing to do here: these states alone decide how sprites look.
    SetTextureStageStateCached(0, plat::TSS_TEXCOORDINDEX, 0);
    SetTextureStageStateCached(0, plat::TSS_COLORARG1, plat::TA_TEXTURE);
    SetTextureStageStateCached(0, plat::TSS_COLORARG2, plat::TA_DIFFUSE);
    SetTextureStageStateCached(0, plat::TSS_COLOROP, plat::TOP_MODULATE);
    SetTextureStageStateCached(0, plat::TSS_ALPHAOP, plat::TOP_MODULATE);
    SetTextureStageStateCached(0, plat::TSS_ALPHAARG1, plat::TA_TEXTURE);

    SetSamplerStateCached(plat::SAMP_MINFILTER, plat::TEXF_POINT);
    SetSamplerStateCached(plat::SAMP_MAGFILTER, plat::TEXF_POINT);
    SetSamplerStateCached(plat::SAMP_MIPFILTER, plat::TEXF_NONE);
    SetSamplerStateCached(plat::SAMP_ADDRESSU, plat::TADDRESS_CLAMP);
    SetSamplerStateCached(plat::SAMP_ADDRESSV, plat::TADDRESS_CLAMP);

    SetRenderStateCached(plat::RS_DITHERENABLE, 0);
    SetRenderStateCached(plat::RS_ZENABLE, 0);
    SetRenderStateCached(plat::RS_LIGHTING, 0);
    SetRenderStateCached(plat::RS_ALPHABLENDENABLE, 1);
    SetRenderStateCached(plat::RS_DESTBLEND, plat::BLEND_INVSRCALPHA);
    SetRenderStateCached(plat::RS_SRCBLEND, plat::BLEND_SRCALPHA);

    CloseSceneAndShowBlack();
    return 0;
}

static uint8_t StartGraphicMode(int width, int height, int depth, int displayMode, uint8_t boxes,
                                bool view3D)
{
    // Only the full-screen and windowed modes are accepted; any other display mode value raises
    // the error.
    if (displayMode != FullScreenMode && displayMode != WindowedMode)
        RuntimeError("Could not set graphic mode");
    uint8_t windowed = displayMode != FullScreenMode ? 1 : 0;
    CreateDXWindow(width, height, displayMode, boxes);
    if (InitDevice(width, height, depth, windowed) != 0) {
        if (view3D)
            RuntimeError("Could not set graphic mode");
        RuntimeError(VString("Could not set graphic mode. This app requires a video card capable "
                             "to enter ") +
                     Str(width) + "x" + Str(height) + " " + Str(depth) +
                     " mode. Make also sure you have DirectX9.0 correctly installed.");
    }
    // A 3D start skips the fixed 2D states altogether and only shows the black frame.
    if (view3D)
        CloseSceneAndShowBlack();   // no 3D scene objects exist to set a camera for
    else
        Setup2DView();
    return 1;
}

uint8_t SetGraphicMode(int width, int height, int depth, int displayMode, uint8_t boxes)
{
    // The timer object lives for the whole start, window creation and device set-up included.
    StartTimer timer(START_WINDOW);
    return StartGraphicMode(width, height, depth, displayMode, boxes, false);
}

uint8_t SetGraphicMode3D(int width, int height, int depth, int displayMode, uint8_t boxes)
{
    return StartGraphicMode(width, height, depth, displayMode, boxes, true);
}

void SetDrawViewport(int x, int y, int width, int height)
{
    // Negative origins and empty sizes are ignored, as is any call before a device exists.
    if (!device || x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    plat::Viewport v = {uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height), 0.0f, 1.0f};
    // The stored viewport changes only when the device accepts it, so the screen size queries
    // never report a viewport that was refused.
    if (plat::SetViewport(device, v) == plat::DEV_OK)
        viewport = v;
}

bool OutputMapped()
{
    if (!device)
        return false;
    plat::SurfaceDesc desc;
    plat::GetSurfaceDesc(plat::GetBackBuffer(device), &desc);
    plat::OutputScale scale = plat::GetOutputScale(device);
    // The output is mapped when the back buffer's size differs from the logical size the scale
    // maps onto it.
    return desc.width != scale.logicalWidth || desc.height != scale.logicalHeight;
}

void FollowOutputSize(bool refit)
{
    const plat::Backend& backend = plat::Current();
    // Size changes are taken only between scenes and while drawing to the back buffer; the next
    // call made outside those times picks them up.
    if (!device || !backend.OutputSize || SceneOpen() || DrawingToImage())
        return;
    int width = 0, height = 0;
    backend.OutputSize(&width, &height);
    // Sizes that are zero, negative or above 16384 on a side are ignored.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return;
    bool unmapped = width == requestedWidth && height == requestedHeight;
    // A size already fitted is left alone unless refit is asked and the output differs from the
    // requested size. For example, with 640x480 requested and the output staying 1280x720, refit
    // still redoes the fit, while a 640x480 output is never refit.
    if (width == outputWidth && height == outputHeight && (!refit || unmapped))
        return;
    if (plat::TestCooperativeLevel(device) != plat::DEV_OK)
        return;   // the restore after the window comes back fits it
    // A pending screenshot is written first, so it comes from the back buffer as it was before the
    // reset.
    WritePendingScreenshot(true);
    plat::SurfaceDesc desc;
    plat::GetSurfaceDesc(plat::GetBackBuffer(device), &desc);
    if (int(desc.width) != width || int(desc.height) != height) {
        // A new back buffer goes with a reset, which takes render targets and fonts as a lost
        // device does; they come back from their copies the same way.
        ReleaseTargetImages();
        ReleaseFonts();
        plat::KeepHeadlessFrame();
        plat::Result reset = plat::ResetDevice(device, uint32_t(width), uint32_t(height));
        RestoreTargetImages();
        ReplayStateCache();
        // After a failed reset, outputWidth and outputHeight keep their old values, so the next
        // call sees a changed size and tries again.
        if (reset != plat::DEV_OK) {
            RecreateFonts();
            return;
        }
    }
    outputWidth = width;
    outputHeight = height;
    // The logical size is always the requested one; only the scale and offsets follow the output.
    plat::OutputFit fit = plat::FitOutput(requestedWidth, requestedHeight, width, height);
    if (fit.scale > 0.0f)
        plat::SetOutputScale(device, uint32_t(requestedWidth), uint32_t(requestedHeight),
                             fit.scale, float(fit.offsetX), float(fit.offsetY));
    // Setting the stored viewport again and reading it back keeps it in step with the reset
    // device.
    plat::SetViewport(device, viewport);
    viewport = plat::GetViewport(device);
    // Fonts and shown targets take the scale: glyph pages and sources at the output's size.
    RecreateFonts();
    RefitShownTargets();
    RefitLargerSources();
}

void VisibleArea(float* left, float* top, float* right, float* bottom)
{
    // Without a device or scale, the visible area is simply the requested size.
    float l = 0, t = 0, r = float(requestedWidth), b = float(requestedHeight);
    if (device) {
        plat::SurfaceDesc desc;
        plat::GetSurfaceDesc(plat::GetBackBuffer(device), &desc);
        plat::OutputScale m = plat::GetOutputScale(device);
        if (m.scale > 0.0f) {
            // This maps the back buffer's edges back into logical units. With scale 1.5, offsetX
            // 160 and a 1280-wide buffer, left is -160/1.5, about -106.7, and right is
            // (1280-160)/1.5, about 746.7, past a 640-wide logical screen.
            l = -m.offsetX / m.scale;
            t = -m.offsetY / m.scale;
            r = (float(desc.width) - m.offsetX) / m.scale;
            b = (float(desc.height) - m.offsetY) / m.scale;
        }
    }
    // Each output pointer may be null; only the ones given are written.
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
}

void SetWideViewport(bool on)
{
    // The flag is kept so that a device made later by InitDevice gets the same setting.
    wideViewport = on;
    if (device)
        plat::SetWideDrawing(device, on);
}

int ScreenWidth() { return int(viewport.width); }
int ScreenHeight() { return int(viewport.height); }
int ScreenDepth() { return requestedDepth; }
int GraphicModeCount() { return int(modeList.size()); }

static const plat::DisplayMode* Mode(int i)
{
    // Null for any index outside the list, so the mode queries below answer 0 for it.
    return i >= 0 && i < int(modeList.size()) ? &modeList[i] : nullptr;
}

int GraphicModeWidth(int i) { return Mode(i) ? int(Mode(i)->width) : 0; }
int GraphicModeHeight(int i) { return Mode(i) ? int(Mode(i)->height) : 0; }
int GraphicModeRefresh(int i) { return Mode(i) ? int(Mode(i)->refreshRate) : 0; }

int GraphicModeExists(int width, int height, int depth)
{
    for (const plat::DisplayMode& mode : modeList) {
        if (int(mode.width) != width || int(mode.height) != height)
            continue;
        // Depths other than 16 and 32 match no mode and give 0.
        if (depth == 32 && (mode.format == plat::FMT_A8R8G8B8 || mode.format == plat::FMT_X8R8G8B8))
            return 1;
        if (depth == 16 && (mode.format == plat::FMT_X1R5G5B5 || mode.format == plat::FMT_A1R5G5B5 ||
                            mode.format == plat::FMT_R5G6B5))
            return 1;
    }
    return 0;
}

VString VideoCardName() { return videoCardName; }
uint32_t TextureMemory() { return textureMemory; }

void ShutdownEngine()
{
    // Safe to call before any device exists: only the device teardown is guarded.
    FreeAllAnimations();
    modeList.clear();
    DestroyRegistries();
    CloseControllers();
    if (device) {
        // The screenshot is written and the window detached while the device still exists, before
        // it is destroyed.
        WritePendingScreenshot(true);
        plat::AttachWindowDevice(nullptr);
        plat::KeepHeadlessFrame();
        plat::DestroyDevice(device);
        device = nullptr;
    }
    SceneOpen() = false;
    ResetDrawTarget();
    CloseDebugLog();
    plat::RemoveTempFolder();
}

}  // namespace vx
