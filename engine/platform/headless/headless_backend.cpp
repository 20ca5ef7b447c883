// The headless backend: the engine's whole platform in memory, for tests and scripted runs.
// Time is virtual (it moves when read or slept), input comes from a script keyed by frame step,
// and presented frames are kept for inspection instead of shown.
#include "engine/platform/headless/headless.h"
#include "engine/platform/audio/audio_out.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace plat {

// 2005-03-07 12:00:00 UTC: any fixed moment will do, as long as every run sees the same one.
static const int64_t defaultCalendarStart = 1110196800;

struct ScriptEvent {
    uint32_t frame;
    enum Kind { KEY_DOWN, KEY_UP, KEY_PRESS, MOUSE, POINTER, BUTTON_DOWN, BUTTON_UP, CLOSE,
                MINIMISE, RESTORE, TEXT, END } kind;
    int a, b, c;
    std::string text;            // TEXT: what the keyboard layout typed, UTF-8
};

static struct {
    std::vector<ScriptEvent> events;
    size_t next;                 // first event not yet delivered
    uint32_t endFrame;           // from this frame step on, the window is closed at every step
    uint32_t lastClosedFrame;
    bool started;                // the first poll has fixed firstFrame
    uint32_t firstFrame;         // the engine's frame step that is the script's frame 1

    uint64_t clock;              // virtual nanoseconds
    int64_t calendarStart;

    bool windowOpen;
    bool minimised;
    bool pointerShown;
    std::string title;
    int iconWidth;               // width of the icon last set, 0 for none
    bool deliversText;           // text input on answers that typed text will come
    MouseReading mouse;          // movement gathered since the last reading, buttons held

    std::vector<DisplayMode> modes;
    bool noAudioDevice;          // the next OpenAudio finds no device
    int framesPresented;
    std::vector<uint32_t> lastFrame;
    int frameWidth, frameHeight;
} hl;

//------------------------------------------------------------------------------------------------
// Script
//------------------------------------------------------------------------------------------------

static bool ParseLine(const std::string& line, ScriptEvent* event, std::string* error)
{
    std::istringstream in(line);
    long frame;
    std::string command, word;
    if (!(in >> frame) || frame < 0 || !(in >> command)) {
        *error = "expected: FRAME COMMAND [ARGUMENTS]";
        return false;
    }
    event->frame = uint32_t(frame);
    event->a = event->b = event->c = 0;
    if (command == "key") {
        if (!(in >> word >> event->a) || event->a < 0 || event->a > 255) {
            *error = "expected: key down|up|press CODE (0..255)";
            return false;
        }
        if (word == "down")
            event->kind = ScriptEvent::KEY_DOWN;
        else if (word == "up")
            event->kind = ScriptEvent::KEY_UP;
        else if (word == "press")
            event->kind = ScriptEvent::KEY_PRESS;
        else {
            *error = "expected: key down|up|press CODE";
            return false;
        }
    } else if (command == "mouse") {
        if (!(in >> event->a >> event->b)) {
            *error = "expected: mouse DX DY [WHEEL]";
            return false;
        }
        in >> event->c;
        event->kind = ScriptEvent::MOUSE;
    } else if (command == "pointer") {
        if (!(in >> event->a >> event->b) || event->a < 0 || event->b < 0 || event->a > 65535 ||
            event->b > 65535) {
            *error = "expected: pointer X Y";
            return false;
        }
        event->kind = ScriptEvent::POINTER;
    } else if (command == "button") {
        if (!(in >> event->a >> word) || event->a < 0 || event->a > 7 ||
            (word != "down" && word != "up")) {
            *error = "expected: button 0..7 down|up";
            return false;
        }
        event->kind = word == "down" ? ScriptEvent::BUTTON_DOWN : ScriptEvent::BUTTON_UP;
    } else if (command == "text") {
        // The rest of the line after one space, as typed: spaces in it are text too.
        std::string rest;
        std::getline(in, rest);
        if (rest.size() < 2 || rest[0] != ' ') {
            *error = "expected: text CHARACTERS";
            return false;
        }
        event->text = rest.substr(1);
        event->kind = ScriptEvent::TEXT;
        return true;
    } else if (command == "close") {
        event->kind = ScriptEvent::CLOSE;
    } else if (command == "minimise") {
        event->kind = ScriptEvent::MINIMISE;
    } else if (command == "restore") {
        event->kind = ScriptEvent::RESTORE;
    } else if (command == "end") {
        event->kind = ScriptEvent::END;
    } else {
        *error = "unknown command '" + command + "'";
        return false;
    }
    if (in >> word) {
        *error = "unexpected '" + word + "'";
        return false;
    }
    return true;
}

static bool LoadScript(const std::string& script, std::string* error)
{
    hl.events.clear();
    hl.next = 0;
    hl.lastClosedFrame = UINT32_MAX;
    bool explicitEnd = false;
    uint32_t lastFrame = 0;
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        number++;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        ScriptEvent event;
        std::string reason;
        if (!ParseLine(line, &event, &reason)) {
            if (error)
                *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        if (event.frame < lastFrame) {
            if (error)
                *error = "line " + std::to_string(number) + ": frames must not go backwards";
            return false;
        }
        lastFrame = event.frame;
        if (event.kind == ScriptEvent::END) {
            if (!explicitEnd)
                hl.endFrame = event.frame;
            explicitEnd = true;
            continue;
        }
        hl.events.push_back(event);
    }
    // Without an explicit end, the run ends right after the last scripted frame.
    if (!explicitEnd)
        hl.endFrame = hl.events.empty() ? 0 : lastFrame + 1;
    return true;
}

static void Deliver(const ScriptEvent& event)
{
    switch (event.kind) {
    case ScriptEvent::KEY_DOWN:
        PostMessage({WM_KEYDOWN, uint32_t(event.a), 0});
        break;
    case ScriptEvent::KEY_UP:
        PostMessage({WM_KEYUP, uint32_t(event.a), 0});
        break;
    case ScriptEvent::KEY_PRESS:
        PostMessage({WM_KEYDOWN, uint32_t(event.a), 0});
        PostMessage({WM_KEYUP, uint32_t(event.a), 0});
        break;
    case ScriptEvent::MOUSE:
        hl.mouse.x += event.a;
        hl.mouse.y += event.b;
        hl.mouse.wheel += event.c;
        break;
    case ScriptEvent::POINTER:
        PostMessage({WM_MOUSEMOVE, 0, uint32_t(event.a) | (uint32_t(event.b) << 16)});
        break;
    case ScriptEvent::BUTTON_DOWN:
        hl.mouse.buttons[event.a] = 0x80;
        break;
    case ScriptEvent::BUTTON_UP:
        hl.mouse.buttons[event.a] = 0;
        break;
    case ScriptEvent::CLOSE:
        PostMessage({WM_CLOSE, 0, 0});
        break;
    case ScriptEvent::MINIMISE:
        if (!hl.minimised) {
            hl.minimised = true;
            WindowMinimised(true);
            PostMessage({WM_ACTIVATE, 0 | (1u << 16), 0});
        }
        break;
    case ScriptEvent::RESTORE:
        if (hl.minimised) {
            hl.minimised = false;
            WindowMinimised(false);
            PostMessage({WM_ACTIVATE, 1, 0});
        }
        break;
    case ScriptEvent::TEXT:
        PostTypedText(event.text.c_str());
        break;
    case ScriptEvent::END:
        break;
    }
}

//------------------------------------------------------------------------------------------------
// Virtual audio device
//------------------------------------------------------------------------------------------------

// The device plays in virtual time: whenever the clock moves, the mixer is run for the output
// frames that the elapsed time holds, so a sound stops playing when its length has passed. The
// most recent output is kept for tests. This state outlives StartHeadless, like the clock.
constexpr size_t kCaptureFrames = size_t(30) * kMixRate;

static struct {
    bool open;
    uint64_t framesMixed;         // output frames since the clock's zero, mixed or skipped
    std::vector<int16_t> capture; // interleaved left, right; up to 2 x kCaptureFrames frames
} audio;

static uint64_t OutputFramesAt(uint64_t nanoseconds)
{
    uint64_t seconds = nanoseconds / 1000000000ull, rest = nanoseconds % 1000000000ull;
    return seconds * kMixRate + rest * kMixRate / 1000000000ull;
}

static void Capture(const int16_t* samples, size_t frames, bool silent)
{
    if (frames > kCaptureFrames)
        frames = kCaptureFrames;
    // Trimmed back to the latest kCaptureFrames only once it holds twice that, so a long run
    // does not move the whole capture for every few frames.
    if (audio.capture.size() + 2 * frames > 4 * kCaptureFrames) {
        size_t keep = std::min(audio.capture.size(), 2 * kCaptureFrames);
        audio.capture.erase(audio.capture.begin(), audio.capture.end() - keep);
    }
    if (silent)
        audio.capture.insert(audio.capture.end(), 2 * frames, int16_t(0));
    else
        audio.capture.insert(audio.capture.end(), samples, samples + 2 * frames);
}

static void AdvanceAudio()
{
    if (!audio.open)
        return;
    uint64_t target = OutputFramesAt(hl.clock);
    int16_t block[2 * 1024];
    while (audio.framesMixed < target) {
        int frames = int(std::min<uint64_t>(target - audio.framesMixed, 1024));
        bool sounding = MixAudio(block, frames);
        audio.framesMixed += uint64_t(frames);
        if (!sounding) {
            // Nothing plays, and nothing can start before the clock stops moving: the rest of a
            // long sleep is silence, and need not be mixed.
            uint64_t silence = uint64_t(frames) + target - audio.framesMixed;
            Capture(nullptr, size_t(std::min<uint64_t>(silence, kCaptureFrames)), true);
            audio.framesMixed = target;
            break;
        }
        Capture(block, size_t(frames), false);
    }
}

static bool HeadlessOpenAudio()
{
    if (hl.noAudioDevice)
        return false;
    audio.open = true;
    audio.framesMixed = OutputFramesAt(hl.clock);
    return true;
}

static void HeadlessCloseAudio()
{
    AdvanceAudio();
    audio.open = false;
}

static int HeadlessListAudioDevices(char names[][128], int max)
{
    if (!audio.open || max < 1)
        return 0;
    snprintf(names[0], 128, "%s", "Vantrex headless audio");
    return 1;
}

// Scripts drive text entry with key codes, as the engine's own table reads them; a script's text
// lines are posted all the same, for a test that plays the desktop's part.
static bool HeadlessTextInput(bool on)
{
    return on && hl.deliversText;
}

//------------------------------------------------------------------------------------------------
// The backend table
//------------------------------------------------------------------------------------------------

static uint64_t HeadlessCounterFrequency()
{
    return 1000000000ull;
}

static uint64_t HeadlessCounterNow()
{
    hl.clock += HEADLESS_READ_STEP;
    AdvanceAudio();
    return hl.clock;
}

static uint32_t HeadlessMilliseconds()
{
    hl.clock += HEADLESS_READ_STEP;
    AdvanceAudio();
    return uint32_t(hl.clock / 1000000ull);
}

static void HeadlessSleep(uint32_t milliseconds)
{
    hl.clock += uint64_t(milliseconds) * 1000000ull;
    AdvanceAudio();
}

static int64_t HeadlessCalendarTime()
{
    return hl.calendarStart + int64_t(hl.clock / 1000000000ull);
}

static void HeadlessShowFatalBox(const char* caption, const char* text)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
}

static bool HeadlessOpenWindow(int, int, bool, const char* title)
{
    hl.windowOpen = true;
    hl.minimised = false;
    hl.title = title ? title : "";
    return true;
}

static void HeadlessCloseWindow()
{
    hl.windowOpen = false;
}

static void HeadlessSetTitle(const char* title)
{
    hl.title = title ? title : "";
}

static void HeadlessSetIcon(const uint32_t*, int width, int)
{
    hl.iconWidth = width;
}

static void HeadlessShowPointer(bool visible)
{
    hl.pointerShown = visible;
}

static void HeadlessWarpPointer(int, int)
{
}

static void HeadlessPollEvents(uint32_t engineFrame)
{
    // Script frames count the frame steps since the script started, the first being frame 1.
    if (!hl.started) {
        hl.started = true;
        hl.firstFrame = engineFrame;
    }
    uint32_t frame = engineFrame - hl.firstFrame + 1;
    // While minimised no frame can pass, so the script skips ahead to its next frame: that is
    // what the user does next.
    if (hl.minimised && hl.next < hl.events.size() && hl.events[hl.next].frame > frame)
        frame = hl.events[hl.next].frame;
    while (hl.next < hl.events.size() && hl.events[hl.next].frame <= frame)
        Deliver(hl.events[hl.next++]);

    if (hl.next == hl.events.size() && frame >= hl.endFrame) {
        if (hl.minimised)
            Deliver({frame, ScriptEvent::RESTORE, 0, 0, 0, {}});
        // The script is over: close the window once per frame step, which ends every loop in
        // turn until the program finishes. A program that never finishes is stopped.
        if (frame != hl.lastClosedFrame) {
            hl.lastClosedFrame = frame;
            PostMessage({WM_CLOSE, 0, 0});
        }
        if (frame > hl.endFrame + 100000) {
            fprintf(stderr, "vantrex: the headless script ended at frame %u but the program is "
                            "still running at frame %u\n", hl.endFrame, frame);
            exit(3);
        }
    }
}

static bool HeadlessReadMouse(MouseReading* reading)
{
    *reading = hl.mouse;
    hl.mouse.x = hl.mouse.y = hl.mouse.wheel = 0;
    return true;
}

static int HeadlessListControllers(ControllerInfo*, int)
{
    return 0;
}

static bool HeadlessReadController(int, ControllerState*)
{
    return false;
}

static void HeadlessPresent(const uint32_t* pixels, int width, int height, int pitch)
{
    hl.frameWidth = width;
    hl.frameHeight = height;
    hl.lastFrame.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        memcpy(&hl.lastFrame[size_t(y) * width],
               reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * pitch, size_t(width) * 4);
    hl.framesPresented++;
}

static int HeadlessListDisplayModes(DisplayMode* modes, int max)
{
    int count = 0;
    for (const DisplayMode& mode : hl.modes)
        if (count < max)
            modes[count++] = mode;
    return count;
}

static const char* HeadlessAdapterName()
{
    return "Vantrex headless device";
}

extern const Backend headlessBackend = {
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
    HeadlessTextInput,
};

//------------------------------------------------------------------------------------------------
// Controls
//------------------------------------------------------------------------------------------------

void SelectBackend(const Backend* backend);

bool StartHeadless(const std::string& script, std::string* error)
{
    uint64_t clock = hl.clock;   // time never goes backwards, even across runs in one process
    hl = {};
    hl.clock = clock;
    hl.pointerShown = true;
    const char* start = getenv("VANTREX_HEADLESS_TIME");
    hl.calendarStart = start && *start ? strtoll(start, nullptr, 10) : defaultCalendarStart;
    hl.modes = {
        {640, 480, 60, 22}, {800, 600, 60, 22}, {800, 600, 75, 22}, {1024, 768, 60, 22},
        {1280, 720, 60, 22}, {1920, 1080, 60, 22}, {800, 600, 60, 23},
    };
    ClearMessages();
    ClearTypedText();
    if (!LoadScript(script, error))
        return false;
    SelectBackend(&headlessBackend);
    return true;
}

void StartHeadlessIdle()
{
    StartHeadless("", nullptr);
    hl.endFrame = UINT32_MAX;
    hl.noAudioDevice = true;
}

void HeadlessMouseInput(int dx, int dy, int buttons)
{
    hl.mouse.x += dx;
    hl.mouse.y += dy;
    for (int i = 0; i < 8; i++)
        hl.mouse.buttons[i] = (buttons >> i) & 1 ? 0x80 : 0;
}

void SetHeadlessTextInput(bool delivers)
{
    hl.deliversText = delivers;
}

void SetHeadlessDisplayModes(const std::vector<DisplayMode>& modes)
{
    hl.modes = modes;
}

int HeadlessFramesPresented()
{
    return hl.framesPresented;
}

const std::vector<uint32_t>& HeadlessLastFrame(int* width, int* height)
{
    *width = hl.frameWidth;
    *height = hl.frameHeight;
    return hl.lastFrame;
}

bool HeadlessWindowOpen()
{
    return hl.windowOpen;
}

bool HeadlessPointerShown()
{
    return hl.pointerShown;
}

const std::string& HeadlessTitle()
{
    return hl.title;
}

int HeadlessIconWidth()
{
    return hl.iconWidth;
}

void SetHeadlessAudioDevice(bool present)
{
    hl.noAudioDevice = !present;
}

std::vector<int16_t> HeadlessAudioCapture()
{
    size_t keep = std::min(audio.capture.size(), 2 * kCaptureFrames);
    return std::vector<int16_t>(audio.capture.end() - keep, audio.capture.end());
}

void ClearHeadlessAudioCapture()
{
    audio.capture.clear();
}

}  // namespace plat
