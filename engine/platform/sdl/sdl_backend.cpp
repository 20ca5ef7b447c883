// The desktop backend on SDL2: the machine's clock, one window with a streamed frame, its
// events turned into window messages, the pointer, display modes and the fatal-error box.
//
// The engine draws every frame in software at its own size; here that frame is fitted to the
// window, whatever its size, keeping its shape with black bars (frame_fit.h). With a graphics
// card the frame goes into one streaming texture that the card scales: sharp at a whole-number
// scale, smooth otherwise. Without one the processor scales it to the nearest pixel straight
// into the window's own surface, so SDL only hands that surface over. Window positions are turned
// into frame pixels here by the same fit. Alt+Enter switches between window and full screen in
// any program. While the program wants the mouse held (CapturePointer), the window has the focus
// and the pointer is hidden, the mouse runs in relative mode, so movement never stops at an edge;
// the pointer position the engine sees is then kept here from the relative motion. Mouse and
// controller reading are in sdl_input.cpp, the key map in sdl_keymap.cpp.
#include "engine/platform/audio.h"
#include "engine/platform/frame_fit.h"
#include "engine/platform/input_shaping.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/sdl_keymap.h"

#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

//------------------------------------------------------------------------------------------------
// Clock
//------------------------------------------------------------------------------------------------

static uint64_t SdlCounterFrequency()
{
    return 1000000000ull;
}

static uint64_t SdlCounterNow()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

static uint32_t SdlMilliseconds()
{
    return uint32_t(SdlCounterNow() / 1000000ull);
}

static void SdlSleep(uint32_t milliseconds)
{
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = long(milliseconds % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

static void SdlRest(uint64_t nanoseconds)
{
    // How late the sleeps have woken lately (a running mean, in nanoseconds). An idle machine
    // wakes within a few tens of microseconds; a busy one later, and the margin grows with it,
    // though never past where the spin would cost more than the sleep saves.
    static double oversleep = 100000.0;
    const double margin = std::min(2.0 * oversleep + 100000.0, 1500000.0);
    if (double(nanoseconds) <= margin)
        return;
    uint64_t asked = nanoseconds - uint64_t(margin);
    uint64_t start = SdlCounterNow();
    timespec ts;
    ts.tv_sec = time_t(asked / 1000000000ull);
    ts.tv_nsec = long(asked % 1000000000ull);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    double late = double(SdlCounterNow() - start) - double(asked);
    oversleep += (std::clamp(late, 0.0, 2000000.0) - oversleep) / 16.0;
}

static int64_t SdlCalendarTime()
{
    return int64_t(time(nullptr));
}

//------------------------------------------------------------------------------------------------
// Window state
//------------------------------------------------------------------------------------------------

namespace {

bool videoStarted;              // this backend holds SDL's video subsystem
bool controllersStarted;        // ... and its game controller (and joystick) subsystem

SDL_Window* window;
SDL_Renderer* renderer;         // null without a graphics card: the processor scales
SDL_Texture* frameTexture;      // textureWidth x textureHeight ARGB, refilled by every Present
int textureWidth, textureHeight;
SDL_ScaleMode textureScaleMode;
FrameScaler surfaceScaler;      // the processor's scaling into the window surface
bool barsDirty;                 // the window surface's bars must be painted again
int clientWidth, clientHeight;  // the engine's frame size: the client space of messages
bool fullScreen;
int windowedWidth, windowedHeight;  // the window's size to go back to from full screen
SDL_Scancode swallowedKey;      // the Enter of an Alt+Enter, whose release is not the game's
bool captureWanted = true;      // the program lets the window hold the mouse (CapturePointer)
bool relativeMouse;             // SDL's relative mode is on (captured, focused, pointer hidden)
double motionCarryX, motionCarryY;  // the fraction of a frame pixel not yet moved
bool minimised;
bool focused = true;            // the window has the keyboard and mouse focus

bool pointerVisible = true;     // kept across windows, as the engine may hide it at any time
int pointerX, pointerY;         // the client position last reported (or set by WarpPointer)

// After a warp of the system pointer, SDL reports the jump as motion; that one event must not
// count as mouse movement, as a real mouse never made it.
bool warpPending;
int warpX, warpY;

// The icon outlives the window so that a window opened later gets it too.
std::vector<uint32_t> iconPixels;
int iconWidth, iconHeight;

std::string adapterName;

void ReportSdlError(const char* what)
{
    fprintf(stderr, "sdl: %s: %s\n", what, SDL_GetError());
}

bool StartVideo()
{
    if (videoStarted)
        return true;
    // SIGINT and SIGTERM are the engine's (WatchStopSignals): SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Without a display SDL settles for a driver that draws nowhere; a game nobody can see must
    // fail instead, unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (!asked || !*asked) &&
        (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display");
        return false;
    }
    videoStarted = true;
    return true;
}

void ApplyIcon()
{
    if (!window || iconPixels.empty())
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(iconPixels.data(), iconWidth, iconHeight, 32,
                                                    iconWidth * 4, 0x00FF0000, 0x0000FF00,
                                                    0x000000FF, 0xFF000000);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The window's output in pixels: what the renderer or the window surface holds, which a display
// of high density makes larger than the window's size in its own coordinates.
void WindowOutputSize(int* width, int* height)
{
    *width = *height = 0;
    if (!window)
        return;
    if (renderer) {
        SDL_GetRendererOutputSize(renderer, width, height);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        *width = surface->w;
        *height = surface->h;
    }
}

// How the frame lies in the output, as the engine's device draws it, and the output's pixels
// per window coordinate (mouse events come in window coordinates).
struct PointerMap {
    OutputFit fit;
    double pixelsPerPointX, pixelsPerPointY;
};

PointerMap PointerFit()
{
    int width = 0, height = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    WindowOutputSize(&outputWidth, &outputHeight);
    if (outputWidth <= 0 || outputHeight <= 0) {
        outputWidth = width;
        outputHeight = height;
    }
    PointerMap map;
    map.fit = FitOutput(clientWidth, clientHeight, outputWidth, outputHeight);
    map.pixelsPerPointX = width > 0 ? double(outputWidth) / width : 1.0;
    map.pixelsPerPointY = height > 0 ? double(outputHeight) / height : 1.0;
    return map;
}

// Moves the system pointer to a client position.
void WarpSystemPointer(int x, int y)
{
    PointerMap map = PointerFit();
    int px = 0, py = 0;
    // Aim at the middle of the pixel's square so that mapping back lands on the same pixel.
    LogicalToOutput(map.fit, x, y, &px, &py);
    SDL_WarpMouseInWindow(window, int(px / map.pixelsPerPointX), int(py / map.pixelsPerPointY));
    warpPending = true;
    warpX = x;
    warpY = y;
}

// Relative mode goes with a capture the program wants and a hidden pointer; a shown pointer must
// be free to move (to click the fatal-error box, say), and starts where the engine believes it is.
void ApplyPointerMode()
{
    if (!window)
        return;
    // Without the focus the mouse belongs to whatever the player went to.
    bool wantRelative = captureWanted && !pointerVisible && focused;
    if (wantRelative != relativeMouse) {
        if (wantRelative) {
            relativeMouse = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
        } else {
            SDL_SetRelativeMouseMode(SDL_FALSE);
            relativeMouse = false;
            WarpSystemPointer(pointerX, pointerY);
        }
    }
    SDL_ShowCursor(pointerVisible ? SDL_ENABLE : SDL_DISABLE);
}

void DestroyWindowParts()
{
    if (relativeMouse)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    relativeMouse = false;
    if (frameTexture)
        SDL_DestroyTexture(frameTexture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    frameTexture = nullptr;
    textureWidth = textureHeight = 0;
    renderer = nullptr;
    window = nullptr;
    surfaceScaler = FrameScaler{};
    clientWidth = clientHeight = 0;
    minimised = false;
    focused = true;
    warpPending = false;
    swallowedKey = SDL_SCANCODE_UNKNOWN;
    motionCarryX = motionCarryY = 0.0;
}

bool CreateFrameTexture(int width, int height)
{
    // The frame's alpha is never shown: taken as XRGB it is what windows hold, and the processor
    // copies it without converting.
    frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!frameTexture)
        return false;
    textureWidth = width;
    textureHeight = height;
    // The frame's alpha is whatever the engine last cleared with; it must not show through.
    SDL_SetTextureBlendMode(frameTexture, SDL_BLENDMODE_NONE);
    textureScaleMode = SDL_ScaleModeLinear;
    SDL_SetTextureScaleMode(frameTexture, textureScaleMode);
    return true;
}

// The window's first picture: black all over, bars included, before a frame arrives.
bool ShowBlack()
{
    if (renderer) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        return true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return false;
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window);
    return true;
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Window
//------------------------------------------------------------------------------------------------

static void SdlCloseWindow()
{
    DestroyWindowParts();
    sdl::CloseControllers();
    sdl::ResetMouse();
    if (controllersStarted)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    controllersStarted = videoStarted = false;
}

static bool SdlOpenWindow(int width, int height, bool full, const char* title)
{
    DestroyWindowParts();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    if (!StartVideo()) {
        ReportSdlError("cannot start video");
        return false;
    }
    // Controllers are optional: without joystick support the game still plays. They are read
    // whether or not the window has the focus, as the engine's controller devices always were.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!controllersStarted) {
        controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (controllersStarted)
            sdl::AttachPresentControllers();
    }

    // The close box must reach the engine as one close, not also as a quit of SDL's own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Switching away from the full-screen game minimises it, which pauses the game.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");

    fullScreen = full;
    clientWidth = width;
    clientHeight = height;
    windowedWidth = width;
    windowedHeight = height;
    // A full-screen window is made desktop-sized from the start: without a window manager to
    // honour the full-screen request it would otherwise stay at the frame's size while SDL
    // scales for the whole desktop.
    int windowWidth = width, windowHeight = height;
    SDL_DisplayMode desktop;
    if (full && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        windowWidth = desktop.w;
        windowHeight = desktop.h;
    }
    // At the display's own pixel density: the engine draws at the drawable's size.
    window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              windowWidth, windowHeight,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                  (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window) {
        ReportSdlError("cannot create the window");
        DestroyWindowParts();
        return false;
    }
    SDL_SetWindowMinimumSize(window, std::min(width, 160), std::min(height, 120));
    // SDL's own software renderer would copy the frame into a texture and stretch it from there
    // through general code; without a graphics card (or when SDL is asked for its software
    // renderer) the window surface takes the frame directly.
    const char* askedRenderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!askedRenderer || strcmp(askedRenderer, "software") != 0)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED |
                                                      (VsyncWanted() ? SDL_RENDERER_PRESENTVSYNC : 0));
    if ((renderer && !CreateFrameTexture(width, height)) || !ShowBlack()) {
        ReportSdlError("cannot create the renderer");
        DestroyWindowParts();
        return false;
    }

    // Keys are read by position; no input method should stand between them and the game.
    SDL_StopTextInput();
    ApplyIcon();
    sdl::ResetMouse();
    pointerX = std::min(pointerX, width - 1);
    pointerY = std::min(pointerY, height - 1);
    ApplyPointerMode();
    return true;
}

static void SdlSetTitle(const char* title)
{
    if (window && title)
        SDL_SetWindowTitle(window, title);
}

static void SdlSetIcon(const uint32_t* argb, int width, int height)
{
    if (!argb || width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return;
    iconPixels.assign(argb, argb + size_t(width) * size_t(height));
    iconWidth = width;
    iconHeight = height;
    ApplyIcon();
}

static void PresentWithCard(const uint32_t* pixels, int width, int height, int pitch)
{
    // The engine draws at the output's size: a frame of a new size gets a texture of its own.
    if (frameTexture && (width != textureWidth || height != textureHeight)) {
        SDL_DestroyTexture(frameTexture);
        frameTexture = nullptr;
    }
    if (!frameTexture && !CreateFrameTexture(width, height))
        return;
    SDL_Rect area = {0, 0, width, height};
    SDL_UpdateTexture(frameTexture, &area, pixels, pitch);
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0)
        return;
    FrameFit fit = FitFrame(width, height, outputWidth, outputHeight);
    SDL_ScaleMode mode = fit.factor > 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (mode != textureScaleMode && SDL_SetTextureScaleMode(frameTexture, mode) == 0)
        textureScaleMode = mode;
    // Only the bars need clearing: a frame that fills the output covers everything.
    if (fit.width != outputWidth || fit.height != outputHeight)
        SDL_RenderClear(renderer);
    SDL_Rect place = {fit.x, fit.y, fit.width, fit.height};
    SDL_RenderCopy(renderer, frameTexture, &area, &place);
    SDL_RenderPresent(renderer);
}

static void PresentBySurface(const uint32_t* pixels, int width, int height, int pitch)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return;
    const SDL_PixelFormat* format = surface->format;
    bool xrgb = format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000 &&
                format->Gmask == 0x0000FF00 && format->Bmask == 0x000000FF;
    bool resized = PrepareScaler(&surfaceScaler, width, height, surface->w, surface->h);
    const FrameFit& fit = surfaceScaler.fit;
    if (!xrgb) {
        // A desktop of another depth: SDL converts, at its own pace.
        SDL_Surface* frame = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(pixels), width, height,
                                                      32, pitch, 0x00FF0000, 0x0000FF00,
                                                      0x000000FF, 0);
        if (!frame)
            return;
        SDL_FillRect(surface, nullptr, 0);
        SDL_Rect place = {fit.x, fit.y, fit.width, fit.height};
        SDL_BlitScaled(frame, nullptr, surface, &place);
        SDL_FreeSurface(frame);
        SDL_UpdateWindowSurface(window);
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    uint32_t* output = static_cast<uint32_t*>(surface->pixels);
    bool wholeWindow = resized || barsDirty;
    if (wholeWindow)
        ClearBars(surfaceScaler, output, surface->pitch);
    barsDirty = false;
    ScaleFrame(surfaceScaler, pixels, pitch, output, surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_Rect place = {fit.x, fit.y, fit.width, fit.height};
    if (wholeWindow || fit.width <= 0)
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, &place, 1);
}

static void SdlPresent(const uint32_t* pixels, int width, int height, int pitch)
{
    // A frame of the output's size is shown as it is; one of another size (the frame before the
    // engine followed a resize) is scaled to fit.
    if (!window || !pixels || width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        pitch < width * 4)
        return;
    if (renderer)
        PresentWithCard(pixels, width, height, pitch);
    else
        PresentBySurface(pixels, width, height, pitch);
}

// Switches between window and full screen and tells the engine. The picture is presentation
// only: what the game plays is the same either way.
static void SwitchFullScreen()
{
    bool full = !fullScreen;
    if (full) {
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        // Placed over the whole display first, for a desktop without a window manager to do it.
        SDL_Rect bounds;
        int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
        }
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            ReportSdlError("cannot switch to full screen");
            return;
        }
    } else {
        if (SDL_SetWindowFullscreen(window, 0) != 0) {
            ReportSdlError("cannot switch to a window");
            return;
        }
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullScreen = full;
    barsDirty = true;
    ApplyPointerMode();
    if (!relativeMouse)
        WarpSystemPointer(pointerX, pointerY);
    PostMessage({WM_FULLSCREEN, full ? 1u : 0u, 0});
}

//------------------------------------------------------------------------------------------------
// Pointer
//------------------------------------------------------------------------------------------------

static void SdlShowPointer(bool visible)
{
    pointerVisible = visible;
    if (window)
        ApplyPointerMode();
    else if (videoStarted)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

static void SdlSetFullScreen(bool on)
{
    if (window && on != fullScreen)
        SwitchFullScreen();
}

static void SdlCapturePointer(bool on)
{
    captureWanted = on;
    ApplyPointerMode();
}

static void SdlWarpPointer(int x, int y)
{
    if (!window)
        return;
    pointerX = std::clamp(x, 0, clientWidth - 1);
    pointerY = std::clamp(y, 0, clientHeight - 1);
    if (!relativeMouse)
        WarpSystemPointer(pointerX, pointerY);
}

//------------------------------------------------------------------------------------------------
// Events
//------------------------------------------------------------------------------------------------

namespace {

void Post(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    PostMessage({message, wParam, lParam});
}

// Reports a new pointer position, clamped to the client area; a position that did not change
// is not reported again.
void MovePointer(int x, int y)
{
    x = std::clamp(x, 0, clientWidth - 1);
    y = std::clamp(y, 0, clientHeight - 1);
    if (x == pointerX && y == pointerY)
        return;
    pointerX = x;
    pointerY = y;
    Post(WM_MOUSEMOVE, 0, uint32_t(x) | (uint32_t(y) << 16));
}

void TakeKey(const SDL_KeyboardEvent& key)
{
    SDL_Scancode scancode = key.keysym.scancode;
    bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    if (key.type == SDL_KEYDOWN && enter && (key.keysym.mod & KMOD_ALT)) {
        if (!key.repeat)
            SwitchFullScreen();
        swallowedKey = scancode;
        return;
    }
    if (key.type == SDL_KEYUP && scancode == swallowedKey && swallowedKey != SDL_SCANCODE_UNKNOWN) {
        swallowedKey = SDL_SCANCODE_UNKNOWN;
        return;
    }
    uint8_t code = sdl::VirtualKeyFromScancode(key.keysym.scancode);
    if (code == 0)
        return;
    // lParam as Windows fills it: repeat count 1, bit 30 when the key was already down, bit 31
    // on release.
    if (key.type == SDL_KEYDOWN)
        PostKeyMessage(true, code, key.repeat ? 0x40000001u : 1u);
    else
        PostKeyMessage(false, code, 0xC0000001u);
}

void TakeMotion(const SDL_Event& event)
{
    PointerMap map = PointerFit();
    SDL_Event inFrame = event;
    SDL_MouseMotionEvent& motion = inFrame.motion;
    motion.xrel = MotionInFrame(event.motion.xrel, map.pixelsPerPointX, map.fit.scale,
                                &motionCarryX);
    motion.yrel = MotionInFrame(event.motion.yrel, map.pixelsPerPointY, map.fit.scale,
                                &motionCarryY);
    OutputToLogical(map.fit, clientWidth, clientHeight,
                    int(std::floor(event.motion.x * map.pixelsPerPointX)),
                    int(std::floor(event.motion.y * map.pixelsPerPointY)), &motion.x, &motion.y);
    if (warpPending && motion.x == warpX && motion.y == warpY)
        warpPending = false;
    else
        sdl::TakeMouseEvent(inFrame);
    if (relativeMouse) {
        int64_t dx = motion.xrel, dy = motion.yrel;
        ScaleMouseMotion(1, &dx, &dy);
        MovePointer(pointerX + int(dx), pointerY + int(dy));
    } else
        MovePointer(motion.x, motion.y);
}

void Minimise()
{
    minimised = true;
    sdl::ReleaseMouseButtons();
    WindowMinimised(true);
    Post(WM_ACTIVATE, 0 | (1u << 16), 0);
}

void ComeBack()
{
    minimised = false;
    WindowMinimised(false);
    Post(WM_ACTIVATE, 1, 0);
}

void TakeWindowEvent(const SDL_WindowEvent& event, bool& closePosted)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        if (!closePosted)
            Post(WM_CLOSE, 0, 0);
        closePosted = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!minimised)
            Minimise();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
        barsDirty = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (minimised)
            ComeBack();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused = true;
        ApplyPointerMode();
        if (minimised)
            ComeBack();
        else
            Post(WM_ACTIVATE, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Buttons released elsewhere never come back as events.
        sdl::ReleaseMouseButtons();
        focused = false;
        if (relativeMouse) {
            SDL_SetRelativeMouseMode(SDL_FALSE);
            relativeMouse = false;
        }
        if (!minimised)
            Post(WM_ACTIVATE, 0, 0);
        break;
    default:
        break;
    }
}

}  // namespace

// The sticks move the mouse once per frame step, and the pointer with it.
static void TakeStickMotion(uint32_t frame)
{
    int dx, dy;
    TakePadMotion(frame, &dx, &dy);
    if (dx == 0 && dy == 0)
        return;
    sdl::AddMouseMotion(dx, dy);
    MovePointer(pointerX + dx, pointerY + dy);
}

static void SdlPollEvents(uint32_t frame)
{
    if (!window)
        return;
    BeginFrameEvents(frame);
    bool closePosted = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            if (!closePosted)
                Post(WM_CLOSE, 0, 0);
            closePosted = true;
            break;
        case SDL_WINDOWEVENT:
            TakeWindowEvent(event.window, closePosted);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TakeKey(event.key);
            break;
        case SDL_TEXTINPUT:
            PostTypedText(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            TakeMotion(event);
            break;
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            sdl::TakeMouseEvent(event);
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            sdl::TakeControllerEvent(event);
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The renderer lost its textures; the next Present fills a new one.
            if (!renderer)
                break;
            if (frameTexture)
                SDL_DestroyTexture(frameTexture);
            frameTexture = nullptr;
            CreateFrameTexture(textureWidth, textureHeight);
            break;
        default:
            break;
        }
    }
    // The echo of a warp arrives with the next batch of events or not at all.
    warpPending = false;
    TakeStickMotion(frame);
}

static bool SdlReadMouse(MouseReading* reading)
{
    if (!window || !reading)
        return false;
    sdl::ReadMouse(reading);
    return true;
}

static int SdlListControllers(ControllerInfo* list, int max)
{
    if (!window)
        return 0;
    return sdl::ListControllers(list, max);
}

static bool SdlReadController(int i, ControllerState* state)
{
    if (!window)
        return false;
    return sdl::ReadController(i, state);
}

//------------------------------------------------------------------------------------------------
// Fatal-error box, display modes, adapter
//------------------------------------------------------------------------------------------------

static void SdlShowFatalBox(const char* caption, const char* text)
{
    caption = caption ? caption : "";
    text = text ? text : "";
    if (window) {
        // The box needs a pointer to be clicked.
        if (relativeMouse)
            SDL_SetRelativeMouseMode(SDL_FALSE);
        relativeMouse = false;
        SDL_ShowCursor(SDL_ENABLE);
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window) != 0) {
        fprintf(stderr, "%s: %s\n", caption, text);
        fflush(stderr);
    }
}

// Direct3D 9 format number of an SDL pixel format; 0 for formats Direct3D display modes never
// have.
static uint32_t D3DFormatOf(uint32_t format)
{
    int bits = SDL_BITSPERPIXEL(format);
    bool alpha = SDL_ISPIXELFORMAT_ALPHA(format);
    if (bits == 24 || bits == 32)
        return alpha ? 21 : 22;
    if (bits == 16 && SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_565)
        return 23;
    if ((bits == 15 || bits == 16) && SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_1555)
        return alpha ? 25 : 24;
    return 0;
}

static void SdlOutputSize(int* width, int* height)
{
    WindowOutputSize(width, height);
}

static bool SdlWindowPlace(WindowRect* place)
{
    if (!window || fullScreen || !place)
        return false;
    SDL_GetWindowPosition(window, &place->x, &place->y);
    SDL_GetWindowSize(window, &place->width, &place->height);
    return place->width > 0 && place->height > 0;
}

static void SdlSetWindowPlace(const WindowRect& want)
{
    if (!window || fullScreen)
        return;
    std::vector<WindowRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); i++) {
        SDL_Rect r;
        // The usable area leaves out panels and docks where the desktop tells.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            displays.push_back({r.x, r.y, r.w, r.h});
    }
    if (displays.empty())
        return;
    WindowRect place = PlaceOnDisplays(want, displays.data(), int(displays.size()));
    SDL_SetWindowSize(window, place.width, place.height);
    SDL_SetWindowPosition(window, place.x, place.y);
}

static int SdlListDisplayModes(DisplayMode* modes, int max)
{
    if (!modes || max <= 0 || !StartVideo())
        return 0;
    int available = SDL_GetNumDisplayModes(0);
    int count = 0;
    for (int i = 0; i < available && count < max; i++) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
            continue;
        uint32_t format = D3DFormatOf(mode.format);
        if (format == 0)
            continue;
        modes[count++] = {uint32_t(mode.w), uint32_t(mode.h),
                          uint32_t(std::max(mode.refresh_rate, 0)), format};
    }
    return count;
}

static const char* SdlAdapterName()
{
    const char* driver = videoStarted ? SDL_GetCurrentVideoDriver() : nullptr;
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        adapterName = std::string("SDL2 ") + info.name + " renderer";
    else
        adapterName = "SDL2";
    if (driver)
        adapterName += std::string(" on ") + driver;
    return adapterName.c_str();
}

//------------------------------------------------------------------------------------------------
// Audio output
//------------------------------------------------------------------------------------------------

static SDL_AudioDeviceID audioDevice;

static void SDLCALL MixCallback(void*, Uint8* stream, int length)
{
    MixAudio(reinterpret_cast<int16_t*>(stream), length / 4);
}

static bool SdlOpenAudio()
{
    if (audioDevice)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // SDL's dummy driver plays nowhere and keeps no time: a game with it is a game without sound.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioSpec want = {};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;   // about 12 ms: a bounce is heard with the frame that shows it
    want.callback = MixCallback;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to whatever the hardware wants.
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audioDevice) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

static void SdlCloseAudio()
{
    if (!audioDevice)
        return;
    SDL_CloseAudioDevice(audioDevice);
    audioDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

static int SdlListAudioDevices(char names[][128], int max)
{
    if (!audioDevice || !names)
        return 0;
    int available = SDL_GetNumAudioDevices(0);
    int count = 0;
    for (int i = 0; i < available && count < max; i++) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (!name)
            continue;
        snprintf(names[count++], 128, "%s", name);
    }
    return count;
}

static bool SdlTextInput(bool on)
{
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    return on;
}

extern const Backend sdlBackend = {
    "sdl",
    SdlCounterFrequency,
    SdlCounterNow,
    SdlMilliseconds,
    SdlSleep,
    SdlCalendarTime,
    SdlShowFatalBox,
    SdlOpenWindow,
    SdlCloseWindow,
    SdlSetTitle,
    SdlSetIcon,
    SdlShowPointer,
    SdlWarpPointer,
    SdlPollEvents,
    SdlReadMouse,
    SdlListControllers,
    SdlReadController,
    SdlPresent,
    SdlListDisplayModes,
    SdlAdapterName,
    SdlOpenAudio,
    SdlCloseAudio,
    SdlListAudioDevices,
    SdlRest,
    SdlTextInput,
    SdlCapturePointer,
    SdlSetFullScreen,
    SdlOutputSize,
    SdlWindowPlace,
    SdlSetWindowPlace,
};

}  // namespace plat
