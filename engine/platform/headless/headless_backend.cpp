// The headless backend: the engine's whole platform in memory, for tests and scripted runs.
// Time is virtual (it moves when read or slept), input comes from a script keyed by frame step
// (headless_script.cpp, headless_events.cpp), sound plays on a virtual device
// (headless_audio.cpp), and presented frames are kept for inspection instead of shown. This
// file holds the clock, the window and the screen, and the table that puts them together.
#include "engine/platform/headless/headless_state.h"
#include "engine/platform/headless_control.h"

#include <cstdio>
#include <cstring>

namespace plat {

HeadlessState headless;

static uint64_t HeadlessCounterFrequency()
{
    return 1000000000ull;
}

static uint64_t HeadlessCounterNow()
{
    headless.clock += HEADLESS_READ_STEP;
    AdvanceHeadlessAudio();
    return headless.clock;
}

static uint32_t HeadlessMilliseconds()
{
    headless.clock += HEADLESS_READ_STEP;
    AdvanceHeadlessAudio();
    return uint32_t(headless.clock / 1000000ull);
}

static void HeadlessSleep(uint32_t milliseconds)
{
    headless.clock += uint64_t(milliseconds) * 1000000ull;
    AdvanceHeadlessAudio();
}

static int64_t HeadlessCalendarTime()
{
    return headless.calendarStart + int64_t(headless.clock / 1000000000ull);
}

static void HeadlessShowFatalBox(const char* caption, const char* text)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
}

static bool HeadlessOpenWindow(int width, int height, bool fullScreen, const char* title)
{
    headless.windowOpen = true;
    headless.windowWidth = width;
    headless.windowHeight = height;
    // Opened centred on the first display, as the desktop backend opens it.
    if (!headless.displays.empty()) {
        const WindowRect& d = headless.displays[0];
        headless.windowX = d.x + (d.width - width) / 2;
        headless.windowY = d.y + (d.height - height) / 2;
    }
    headless.fullScreen = fullScreen;
    headless.minimised = false;
    headless.title = title ? title : "";
    return true;
}

static void HeadlessCloseWindow()
{
    headless.windowOpen = false;
}

static void HeadlessSetTitle(const char* title)
{
    headless.title = title ? title : "";
}

static void HeadlessSetIcon(const uint32_t*, int width, int)
{
    headless.iconWidth = width;
}

static void HeadlessShowPointer(bool visible)
{
    headless.pointerShown = visible;
}

static void HeadlessWarpPointer(int, int)
{
}

static void HeadlessSetFullScreen(bool on)
{
    if (on == headless.fullScreen)
        return;
    headless.fullScreen = on;
    PostMessage({WM_FULLSCREEN, on ? 1u : 0u, 0});
}

static void HeadlessCapturePointer(bool on)
{
    headless.pointerCaptured = on;
}

static void HeadlessRest(uint64_t)
{
}

// Scripts drive text entry with key codes, as the engine's own table reads them; a script's text
// lines are posted all the same, for a test that plays the desktop's part.
static bool HeadlessTextInput(bool on)
{
    return on && headless.deliversText;
}

static void HeadlessPresent(const uint32_t* pixels, int width, int height, int pitch)
{
    headless.frameWidth = width;
    headless.frameHeight = height;
    headless.presentedPixels = pixels;
    headless.presentedPitch = pitch;
    headless.framesPresented++;
}

static void HeadlessOutputSize(int* width, int* height)
{
    *width = *height = 0;
    if (!headless.windowOpen)
        return;
    bool chosen = headless.outputWidth > 0 && headless.outputHeight > 0;
    *width = chosen ? headless.outputWidth : headless.windowWidth;
    *height = chosen ? headless.outputHeight : headless.windowHeight;
}

static bool HeadlessWindowPlace(WindowRect* place)
{
    if (!headless.windowOpen || headless.fullScreen || !place)
        return false;
    *place = {headless.windowX, headless.windowY, headless.windowWidth, headless.windowHeight};
    return true;
}

// The window takes the place as a desktop would; the client size becomes the output's size
// unless a test chose one.
static void HeadlessSetWindowPlace(const WindowRect& want)
{
    if (!headless.windowOpen || headless.fullScreen)
        return;
    WindowRect place = PlaceOnDisplays(want, headless.displays.data(), int(headless.displays.size()));
    headless.windowX = place.x;
    headless.windowY = place.y;
    headless.windowWidth = place.width;
    headless.windowHeight = place.height;
    headless.placesGiven.push_back(want);
}

static int HeadlessListDisplayModes(DisplayMode* modes, int max)
{
    int count = 0;
    for (const DisplayMode& mode : headless.modes)
        if (count < max)
            modes[count++] = mode;
    return count;
}

static const char* HeadlessAdapterName()
{
    return "Vantrex headless device";
}

const Backend headlessBackend = {
    "headless",
    HeadlessCounterFrequency,
    HeadlessCounterNow,
    HeadlessMilliseconds,
    HeadlessSleep,
    HeadlessCalendarTime,
    HeadlessShowFatalBox,
    HeadlessOpenWindow,
    HeadlessCloseWindow,
    HeadlessSetTitle,
    HeadlessSetIcon,
    HeadlessShowPointer,
    HeadlessWarpPointer,
    HeadlessPollEvents,
    HeadlessReadMouse,
    HeadlessListControllers,
    HeadlessReadController,
    HeadlessPresent,
    HeadlessListDisplayModes,
    HeadlessAdapterName,
    HeadlessOpenAudio,
    HeadlessCloseAudio,
    HeadlessListAudioDevices,
    HeadlessRest,
    HeadlessTextInput,
    HeadlessCapturePointer,
    HeadlessSetFullScreen,
    HeadlessOutputSize,
    HeadlessWindowPlace,
    HeadlessSetWindowPlace,
};

}  // namespace plat
