// The browser backend, for the game built with Emscripten: the page's clock, one canvas as the
// window, the page's events as window messages, and waits that hand the browser its turn.
//
// The game keeps its own blocking loops; built with ASYNCIFY, a wait here (Sleep, Rest, and a
// Present that came without one) returns to the browser, which then paints the canvas, runs the
// event callbacks and the audio, and resumes the loop when the time is up. Each presented frame
// goes into the canvas with putImageData at the frame's own size; the page's style scales the
// canvas to fit, letterboxed. Events are in web_events.cpp, the key map in web_keymap.cpp, the
// gamepads in web_pads.cpp, the sound in web_audio.cpp.
#include "engine/platform/web/web_internal.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace plat::web {

PageWindow page;

// Emscripten starts its processes with a umask of 0777, which gives every file made without an
// explicit mode (the player's files among them) no permissions at all, so that the page cannot
// read them back after a reload. The usual desktop mask is set before main instead.
static const mode_t startMask = umask(022);

}  // namespace plat::web

namespace plat {

using web::page;

//------------------------------------------------------------------------------------------------
// Clock and waits
//------------------------------------------------------------------------------------------------

// Whether the browser has had its turn since the last frame was presented, and when that was.
static bool yielded = true;
static double lastPresent;

// A turn for the browser with no delay asked: a message posted to the page itself comes back
// as soon as the browser has done what it had waiting. A zero timeout would not do: a timeout set
// from a timeout's callback, as every wait here is, is held to at least 4 ms from the fifth on.
EM_ASYNC_JS(void, TakeTurnAtOnce, (), {
    await new Promise(function(resolve) {
        if (!Module.turnChannel) {
            Module.turnChannel = new MessageChannel();
            Module.turnChannel.port1.onmessage = function() { Module.turnResolve(); };
        }
        Module.turnResolve = resolve;
        Module.turnChannel.port2.postMessage(0);
    });
});

static void Yield(uint32_t milliseconds)
{
    if (milliseconds == 0)
        TakeTurnAtOnce();
    else
        emscripten_sleep(milliseconds);
    yielded = true;
}

static uint64_t WebCounterFrequency()
{
    return 1000000000ull;
}

static uint64_t WebCounterNow()
{
    // performance.now() in milliseconds; it never goes backwards.
    return uint64_t(emscripten_get_now() * 1e6);
}

static uint32_t WebMilliseconds()
{
    return uint32_t(uint64_t(emscripten_get_now()));
}

static void WebSleep(uint32_t milliseconds)
{
    Yield(milliseconds);
}

static void WebRest(uint64_t nanoseconds)
{
    // How late the browser's timers have woken lately (a running mean, in nanoseconds). They
    // are coarser than the desktop's: a few milliseconds late is common.
    static double oversleep = 1000000.0;
    const double margin = std::min(oversleep + 500000.0, 6000000.0);
    if (double(nanoseconds) <= margin + 1000000.0) {
        // Too short to sleep: the browser still gets its turn here, out of the wait, rather
        // than at the next Present, where it would come on top of the frame.
        if (!yielded)
            Yield(0);
        return;
    }
    uint32_t asked = uint32_t((double(nanoseconds) - margin) / 1e6);
    uint64_t start = WebCounterNow();
    Yield(asked);
    double late = double(WebCounterNow() - start) - double(asked) * 1e6;
    oversleep += (std::clamp(late, 0.0, 8000000.0) - oversleep) / 16.0;
}

static int64_t WebCalendarTime()
{
    return int64_t(time(nullptr));
}

//------------------------------------------------------------------------------------------------
// The canvas
//------------------------------------------------------------------------------------------------

// The frame in the canvas's byte order (R, G, B, A), refilled by every Present.
static std::vector<uint32_t> canvasPixels;

EM_JS(void, PutCanvasFrame, (const uint8_t* rgba, int width, int height), {
    var canvas = document.getElementById('canvas');
    if (!canvas)
        return;
    if (canvas.width != width || canvas.height != height) {
        canvas.width = width;
        canvas.height = height;
    }
    if (!Module.canvasContext)
        Module.canvasContext = canvas.getContext('2d', {alpha: false});
    var image = Module.canvasImage;
    if (!image || image.width != width || image.height != height)
        image = Module.canvasImage = Module.canvasContext.createImageData(width, height);
    image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    Module.canvasContext.putImageData(image, 0, 0);
    Module.framesPresented = (Module.framesPresented || 0) + 1;
});

EM_JS(void, ShowPageTitle, (const char* title), {
    document.title = UTF8ToString(title);
});

EM_JS(void, ShowPageError, (const char* caption, const char* text), {
    var box = document.getElementById('error');
    if (box) {
        box.textContent = UTF8ToString(caption) + ': ' + UTF8ToString(text);
        box.style.display = 'block';
    }
});

static bool WebOpenWindow(int width, int height, bool, const char* title)
{
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return false;
    page.open = true;
    page.width = width;
    page.height = height;
    page.locked = false;
    page.pointerX = std::min(page.pointerX, width - 1);
    page.pointerY = std::min(page.pointerY, height - 1);
    // Start black, before the first frame arrives.
    canvasPixels.assign(size_t(width) * size_t(height), 0xFF000000u);
    PutCanvasFrame(reinterpret_cast<const uint8_t*>(canvasPixels.data()), width, height);
    if (title)
        ShowPageTitle(title);
    web::ListenToPage();
    web::ApplyPointerMode();
    return true;
}

static void WebCloseWindow()
{
    if (page.locked)
        emscripten_exit_pointerlock();
    page.open = false;
    page.locked = false;
}

static void WebSetTitle(const char* title)
{
    if (title)
        ShowPageTitle(title);
}

// The page's icon is the one in its folder; the game's pictures of it are for desktops.
static void WebSetIcon(const uint32_t*, int, int)
{
}

void web::CanvasOutputSize(int* width, int* height)
{
    *width = *height = 0;
    if (!page.open)
        return;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(cssWidth > 0 && cssHeight > 0 && ratio > 0)) {
        *width = page.width;
        *height = page.height;
        return;
    }
    *width = std::clamp(int(std::lround(cssWidth * ratio)), 1, 4096);
    *height = std::clamp(int(std::lround(cssHeight * ratio)), 1, 4096);
}

static void WebOutputSize(int* width, int* height)
{
    web::CanvasOutputSize(width, height);
}

static void WebPresent(const uint32_t* pixels, int width, int height, int pitch)
{
    if (!page.open || !pixels || width <= 0 || height <= 0 || pitch < width * 4)
        return;
    canvasPixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(pitch));
        uint32_t* out = &canvasPixels[size_t(y) * size_t(width)];
        // ARGB words to R, G, B, A bytes, the alpha opaque: the frame's own is never shown.
        for (int x = 0; x < width; x++) {
            uint32_t p = row[x];
            out[x] = 0xFF000000u | ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
        }
    }
    PutCanvasFrame(reinterpret_cast<const uint8_t*>(canvasPixels.data()), width, height);
    // The canvas is painted only when the browser has its turn: a loop that presents without
    // waiting for its frame (the pause screen) gives it one here, held to 60 frames a second
    // as a desktop's display would hold it.
    if (!yielded) {
        double left = 1000.0 / 60.0 - (emscripten_get_now() - lastPresent);
        Yield(uint32_t(std::clamp(left, 0.0, 17.0)));
    }
    yielded = false;
    lastPresent = emscripten_get_now();
}

//------------------------------------------------------------------------------------------------
// Pointer, events, controllers
//------------------------------------------------------------------------------------------------

EM_JS(void, ShowPagePointer, (bool visible), {
    var canvas = document.getElementById('canvas');
    if (canvas)
        canvas.style.cursor = visible ? 'default' : 'none';
});

static void WebShowPointer(bool visible)
{
    page.pointerVisible = visible;
    ShowPagePointer(visible);
    web::ApplyPointerMode();
}

// A page cannot move the system pointer; the position the engine sees moves all the same.
static void WebWarpPointer(int x, int y)
{
    if (!page.open)
        return;
    page.pointerX = std::clamp(x, 0, page.width - 1);
    page.pointerY = std::clamp(y, 0, page.height - 1);
}

static void WebPollEvents(uint32_t frame)
{
    if (!page.open)
        return;
    web::TakePageEvents(frame);
    web::RunSilentAudio();
}

static bool WebReadMouse(MouseReading* reading)
{
    if (!page.open || !reading)
        return false;
    web::TakeMouse(reading);
    return true;
}

static int WebListControllers(ControllerInfo* list, int max)
{
    return list && max > 0 ? web::ListPagePads(list, max) : 0;
}

static bool WebReadController(int i, ControllerState* state)
{
    return web::ReadPagePad(i, state);
}

//------------------------------------------------------------------------------------------------
// Fatal-error box, display modes, adapter, text input
//------------------------------------------------------------------------------------------------

static void WebShowFatalBox(const char* caption, const char* text)
{
    caption = caption ? caption : "";
    text = text ? text : "";
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
    if (page.locked)
        emscripten_exit_pointerlock();
    ShowPageError(caption, text);
}

// The canvas takes any size; these are the sizes a game of this kind asks for.
static int WebListDisplayModes(DisplayMode* modes, int max)
{
    static const DisplayMode offered[] = {
        {640, 480, 60, 22}, {800, 600, 60, 22}, {1024, 768, 60, 22}, {1280, 720, 60, 22},
    };
    int count = 0;
    for (const DisplayMode& mode : offered)
        if (count < max)
            modes[count++] = mode;
    return count;
}

static const char* WebAdapterName()
{
    return "Vantrex web canvas";
}

// Typed characters come with every key press in a browser.
static bool WebTextInput(bool on)
{
    return on;
}

bool WebOpenAudio();
void WebCloseAudio();
int WebListAudioDevices(char names[][128], int max);

extern const Backend webBackend = {
    "web",
    WebCounterFrequency,
    WebCounterNow,
    WebMilliseconds,
    WebSleep,
    WebCalendarTime,
    WebShowFatalBox,
    WebOpenWindow,
    WebCloseWindow,
    WebSetTitle,
    WebSetIcon,
    WebShowPointer,
    WebWarpPointer,
    WebPollEvents,
    WebReadMouse,
    WebListControllers,
    WebReadController,
    WebPresent,
    WebListDisplayModes,
    WebAdapterName,
    WebOpenAudio,
    WebCloseAudio,
    WebListAudioDevices,
    WebRest,
    WebTextInput,
    // The page holds the mouse whenever the game hides the pointer and the player has clicked
    // into it; there is no window to let the mouse leave by.
    nullptr,
    nullptr,   // the page is as large as the browser makes it
    WebOutputSize,
    nullptr,   // the page places the canvas: no window place to keep or to set
    nullptr,
};

}  // namespace plat
