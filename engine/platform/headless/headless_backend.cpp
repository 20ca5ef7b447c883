// The headless backend: the engine's whole platform in memory, for tests and scripted runs.
// Time is virtual (it moves when read or slept), input comes from a script keyed by frame step,
// and presented frames are kept for inspection instead of shown.
#include "engine/platform/headless/headless.h"
#include "engine/platform/audio/audio_out.h"
#include "engine/platform/input_shaping.h"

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
                MINIMISE, RESTORE, FOCUS_LOST, FOCUS_GAINED, PAD_CONNECT, PAD_DISCONNECT,
                PAD_BUTTON_DOWN, PAD_BUTTON_UP, PAD_AXIS, TEXT, FULL_SCREEN, HIDDEN, END } kind;
    int a, b, c;
    std::string text;            // TEXT: what the keyboard layout typed, UTF-8
};

// A scripted gamepad, also listed for the engine's joystick queries.
struct HeadlessPad {
    int number;              // as the script names it
    bool buttons[PAD_BUTTON_COUNT];
    int axes[PAD_AXIS_COUNT];
};

static const char* const padButtonNames[PAD_BUTTON_COUNT] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
};
static const char* const padAxisNames[PAD_AXIS_COUNT] = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};

static int FindName(const char* const* names, int count, const std::string& word)
{
    for (int i = 0; i < count; i++)
        if (word == names[i])
            return i;
    return -1;
}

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
    bool pointerCaptured;        // the program lets the window hold the mouse
    bool fullScreen;             // as opened, then as the script's Alt+Enter left it
    std::string title;
    int iconWidth;               // width of the icon last set, 0 for none
    bool deliversText;           // text input on answers that typed text will come
    MouseReading mouse;          // movement gathered since the last reading
    std::vector<HeadlessPad> pads;   // in the order they were connected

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
    } else if (command == "pad") {
        if (!(in >> event->a >> word) || event->a < 0 || event->a > 15) {
            *error = "expected: pad 0..15 connect|disconnect|button|axis ...";
            return false;
        }
        if (word == "connect") {
            event->kind = ScriptEvent::PAD_CONNECT;
        } else if (word == "disconnect") {
            event->kind = ScriptEvent::PAD_DISCONNECT;
        } else if (word == "button") {
            std::string name, state;
            if (!(in >> name >> state) ||
                (event->b = FindName(padButtonNames, PAD_BUTTON_COUNT, name)) < 0 ||
                (state != "down" && state != "up")) {
                *error = "expected: pad N button a|b|x|y|back|guide|start|leftstick|rightstick|"
                         "leftshoulder|rightshoulder|dpup|dpdown|dpleft|dpright down|up";
                return false;
            }
            event->kind = state == "down" ? ScriptEvent::PAD_BUTTON_DOWN : ScriptEvent::PAD_BUTTON_UP;
        } else if (word == "axis") {
            std::string name;
            if (!(in >> name >> event->c) ||
                (event->b = FindName(padAxisNames, PAD_AXIS_COUNT, name)) < 0 ||
                event->c < -32768 || event->c > 32767) {
                *error = "expected: pad N axis leftx|lefty|rightx|righty|lefttrigger|righttrigger "
                         "-32768..32767";
                return false;
            }
            event->kind = ScriptEvent::PAD_AXIS;
        } else {
            *error = "expected: pad N connect|disconnect|button|axis";
            return false;
        }
    } else if (command == "focus") {
        if (!(in >> word) || (word != "lost" && word != "gained")) {
            *error = "expected: focus lost|gained";
            return false;
        }
        event->kind = word == "lost" ? ScriptEvent::FOCUS_LOST : ScriptEvent::FOCUS_GAINED;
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
    } else if (command == "fullscreen") {
        event->kind = ScriptEvent::FULL_SCREEN;
    } else if (command == "hidden") {
        event->kind = ScriptEvent::HIDDEN;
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

static HeadlessPad* FindPad(int number)
{
    for (HeadlessPad& pad : hl.pads)
        if (pad.number == number)
            return &pad;
    return nullptr;
}

static void DeliverPad(const ScriptEvent& event)
{
    HeadlessPad* pad = FindPad(event.a);
    switch (event.kind) {
    case ScriptEvent::PAD_CONNECT:
        if (!pad) {
            hl.pads.push_back({event.a, {}, {}});
            ControllersChanged();
        }
        break;
    case ScriptEvent::PAD_DISCONNECT:
        if (pad) {
            hl.pads.erase(hl.pads.begin() + (pad - hl.pads.data()));
            PadRemoved(event.a);
            ControllersChanged();
        }
        break;
    case ScriptEvent::PAD_BUTTON_DOWN:
    case ScriptEvent::PAD_BUTTON_UP: {
        // A pad that was never connected says nothing, as a real one would.
        if (!pad)
            break;
        bool down = event.kind == ScriptEvent::PAD_BUTTON_DOWN;
        pad->buttons[event.b] = down;
        PadButtonEvent(event.a, event.b, down);
        break;
    }
    case ScriptEvent::PAD_AXIS:
        if (!pad)
            break;
        pad->axes[event.b] = event.c;
        PadAxisEvent(event.a, event.b, event.c);
        break;
    default:
        break;
    }
}

static void Deliver(const ScriptEvent& event)
{
    switch (event.kind) {
    case ScriptEvent::KEY_DOWN:
        PostKeyMessage(true, uint8_t(event.a), 1);
        break;
    case ScriptEvent::KEY_UP:
        PostKeyMessage(false, uint8_t(event.a), 0xC0000001u);
        break;
    case ScriptEvent::KEY_PRESS:
        PostKeyMessage(true, uint8_t(event.a), 1);
        PostKeyMessage(false, uint8_t(event.a), 0xC0000001u);
        break;
    case ScriptEvent::MOUSE:
        hl.mouse.x += event.a;
        hl.mouse.y += event.b;
        hl.mouse.wheel += event.c;
        break;
    case ScriptEvent::PAD_CONNECT:
    case ScriptEvent::PAD_DISCONNECT:
    case ScriptEvent::PAD_BUTTON_DOWN:
    case ScriptEvent::PAD_BUTTON_UP:
    case ScriptEvent::PAD_AXIS:
        DeliverPad(event);
        break;
    case ScriptEvent::FOCUS_LOST:
        ReleaseButtons(FROM_MOUSE);
        PostMessage({WM_ACTIVATE, 0, 0});
        break;
    case ScriptEvent::FOCUS_GAINED:
        PostMessage({WM_ACTIVATE, 1, 0});
        break;
    case ScriptEvent::POINTER:
        PostMessage({WM_MOUSEMOVE, 0, uint32_t(event.a) | (uint32_t(event.b) << 16)});
        break;
    case ScriptEvent::BUTTON_DOWN:
        ButtonEvent(event.a, true, FROM_MOUSE);
        break;
    case ScriptEvent::BUTTON_UP:
        ButtonEvent(event.a, false, FROM_MOUSE);
        break;
    case ScriptEvent::CLOSE:
        PostMessage({WM_CLOSE, 0, 0});
        break;
    case ScriptEvent::FULL_SCREEN:
        hl.fullScreen = !hl.fullScreen;
        PostMessage({WM_FULLSCREEN, hl.fullScreen ? 1u : 0u, 0});
        break;
    case ScriptEvent::HIDDEN:
        // As a browser tab hidden or being closed: the program may never run again.
        SuddenEndMayCome();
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

static bool HeadlessOpenWindow(int, int, bool fullScreen, const char* title)
{
    hl.windowOpen = true;
    hl.fullScreen = fullScreen;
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

static void HeadlessCapturePointer(bool on)
{
    hl.pointerCaptured = on;
}

static void HeadlessPollEvents(uint32_t engineFrame)
{
    // Script frames count the frame steps since the script started, the first being frame 1.
    if (!hl.started) {
        hl.started = true;
        hl.firstFrame = engineFrame;
    }
    uint32_t frame = engineFrame - hl.firstFrame + 1;
    BeginFrameEvents(engineFrame);
    // While minimised no frame can pass, so the script skips ahead to its next frame: that is
    // what the user does next.
    if (hl.minimised && hl.next < hl.events.size() && hl.events[hl.next].frame > frame)
        frame = hl.events[hl.next].frame;
    while (hl.next < hl.events.size() && hl.events[hl.next].frame <= frame)
        Deliver(hl.events[hl.next++]);
    // The sticks move the mouse once per frame step, as the frame's events left them.
    int dx, dy;
    TakePadMotion(engineFrame, &dx, &dy);
    hl.mouse.x += dx;
    hl.mouse.y += dy;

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
    int64_t dx = hl.mouse.x, dy = hl.mouse.y;
    ScaleMouseMotion(0, &dx, &dy);
    *reading = hl.mouse;
    reading->x = int32_t(dx);
    reading->y = int32_t(dy);
    TakeButtons(reading->buttons);
    hl.mouse.x = hl.mouse.y = hl.mouse.wheel = 0;
    return true;
}

static int HeadlessListControllers(ControllerInfo* list, int max)
{
    int count = 0;
    for (const HeadlessPad& pad : hl.pads) {
        if (count >= max)
            break;
        snprintf(list[count].name, sizeof list[count].name, "Headless pad %d", pad.number);
        list[count].deviceType = 0x15;
        count++;
    }
    return count;
}

// The hat's angle of each d-pad combination (up 1, right 2, down 4, left 8).
static uint32_t HatAngle(const HeadlessPad& pad)
{
    static const uint32_t angles[16] = {
        0xFFFFFFFFu, 0, 9000, 4500, 18000, 0xFFFFFFFFu, 13500, 0xFFFFFFFFu,
        27000, 31500, 0xFFFFFFFFu, 0xFFFFFFFFu, 22500, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    };
    int bits = (pad.buttons[PAD_DPAD_UP] ? 1 : 0) | (pad.buttons[PAD_DPAD_RIGHT] ? 2 : 0) |
               (pad.buttons[PAD_DPAD_DOWN] ? 4 : 0) | (pad.buttons[PAD_DPAD_LEFT] ? 8 : 0);
    return angles[bits];
}

static bool HeadlessReadController(int i, ControllerState* state)
{
    if (i < 0 || size_t(i) >= hl.pads.size())
        return false;
    const HeadlessPad& pad = hl.pads[size_t(i)];
    *state = {};
    state->x = pad.axes[PAD_LEFTX] + 32768;
    state->y = pad.axes[PAD_LEFTY] + 32768;
    state->z = pad.axes[PAD_TRIGGERLEFT] + 32768;
    state->rx = pad.axes[PAD_RIGHTX] + 32768;
    state->ry = pad.axes[PAD_RIGHTY] + 32768;
    state->rz = pad.axes[PAD_TRIGGERRIGHT] + 32768;
    state->slider[0] = state->slider[1] = 32767;
    state->pov[0] = HatAngle(pad);
    state->pov[1] = state->pov[2] = state->pov[3] = 0xFFFFFFFFu;
    for (int b = 0; b < PAD_BUTTON_COUNT; b++)
        state->buttons[b] = pad.buttons[b] ? 0x80 : 0;
    return true;
}

static void HeadlessRest(uint64_t)
{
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
    HeadlessRest,
    HeadlessTextInput,
    HeadlessCapturePointer,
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
    hl.pointerCaptured = true;
    const char* start = getenv("VANTREX_HEADLESS_TIME");
    hl.calendarStart = start && *start ? strtoll(start, nullptr, 10) : defaultCalendarStart;
    hl.modes = {
        {640, 480, 60, 22}, {800, 600, 60, 22}, {800, 600, 75, 22}, {1024, 768, 60, 22},
        {1280, 720, 60, 22}, {1920, 1080, 60, 22}, {800, 600, 60, 23},
    };
    ClearMessages();
    ResetKeyTaps();
    ResetButtons();
    ResetPads();
    ResetMouseScale();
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

bool HeadlessPointerCaptured()
{
    return hl.pointerCaptured;
}

bool HeadlessFullScreen()
{
    return hl.fullScreen;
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
