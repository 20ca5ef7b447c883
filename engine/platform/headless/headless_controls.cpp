// The headless backend's controls: its start, with or without a script, and what tests and
// tools set and read of its window, input and screen (engine/platform/headless_control.h).
#include "engine/platform/headless/headless_state.h"
#include "engine/platform/headless_control.h"

#include <cstdlib>
#include <cstring>

namespace plat {

// 2005-03-07 12:00:00 UTC: any fixed moment will do, as long as every run sees the same one.
static const int64_t defaultCalendarStart = 1110196800;

// "1920x1080"; anything else leaves the output at the window's size.
static void ParseOutputSize(const char* text)
{
    char* end = nullptr;
    long width = strtol(text, &end, 10);
    if (!end || *end != 'x')
        return;
    long height = strtol(end + 1, &end, 10);
    if (*end || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return;
    headless.outputWidth = int(width);
    headless.outputHeight = int(height);
}

bool StartHeadless(const std::string& script, std::string* error)
{
    uint64_t clock = headless.clock;   // time never goes backwards, even across runs in one process
    headless = {};
    headless.clock = clock;
    headless.pointerShown = true;
    headless.pointerCaptured = true;
    const char* start = getenv("VANTREX_HEADLESS_TIME");
    headless.calendarStart = start && *start ? strtoll(start, nullptr, 10) : defaultCalendarStart;
    // A child process (a replay verified at another window size) is given its output so.
    const char* output = getenv("VANTREX_HEADLESS_OUTPUT");
    if (output && *output)
        ParseOutputSize(output);
    headless.displays = {{0, 0, 1920, 1080}};
    headless.modes = {
        {640, 480, 60, 22}, {800, 600, 60, 22}, {800, 600, 75, 22}, {1024, 768, 60, 22},
        {1280, 720, 60, 22}, {1920, 1080, 60, 22}, {800, 600, 60, 23},
    };
    ClearMessages();
    ResetKeyTaps();
    ResetButtons();
    ResetPads();
    ResetMouseScale();
    ClearTypedText();
    if (!LoadHeadlessScript(script, error))
        return false;
    SelectBackend(&headlessBackend);
    return true;
}

void StartHeadlessIdle()
{
    StartHeadless("", nullptr);
    headless.endFrame = UINT32_MAX;
    headless.noAudioDevice = true;
}

void HeadlessMouseInput(int dx, int dy, int buttons)
{
    headless.mouse.x += dx;
    headless.mouse.y += dy;
    for (int i = 0; i < 8; i++)
        headless.mouse.buttons[i] = (buttons >> i) & 1 ? 0x80 : 0;
}

void SetHeadlessTextInput(bool delivers)
{
    headless.deliversText = delivers;
}

void SetHeadlessOutputSize(int width, int height)
{
    bool valid = width > 0 && height > 0 && width <= 16384 && height <= 16384;
    headless.outputWidth = valid ? width : 0;
    headless.outputHeight = valid ? height : 0;
}

void SetHeadlessDisplays(const std::vector<WindowRect>& displays)
{
    headless.displays = displays;
}

std::vector<WindowRect> HeadlessPlacesGiven()
{
    return headless.placesGiven;
}

void SetHeadlessDisplayModes(const std::vector<DisplayMode>& modes)
{
    headless.modes = modes;
}

int HeadlessFramesPresented()
{
    return headless.framesPresented;
}

void KeepHeadlessFrame()
{
    if (!headless.presentedPixels)
        return;
    const int width = headless.frameWidth, height = headless.frameHeight;
    headless.lastFrame.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        memcpy(&headless.lastFrame[size_t(y) * width],
               reinterpret_cast<const uint8_t*>(headless.presentedPixels) +
                   size_t(y) * headless.presentedPitch,
               size_t(width) * 4);
    headless.presentedPixels = nullptr;
}

const std::vector<uint32_t>& HeadlessLastFrame(int* width, int* height)
{
    KeepHeadlessFrame();
    *width = headless.frameWidth;
    *height = headless.frameHeight;
    return headless.lastFrame;
}

bool HeadlessWindowOpen()
{
    return headless.windowOpen;
}

bool HeadlessPointerShown()
{
    return headless.pointerShown;
}

bool HeadlessPointerCaptured()
{
    return headless.pointerCaptured;
}

bool HeadlessFullScreen()
{
    return headless.fullScreen;
}

const std::string& HeadlessTitle()
{
    return headless.title;
}

int HeadlessIconWidth()
{
    return headless.iconWidth;
}

}  // namespace plat
