// The page's gamepads, through the browser's Gamepad API, read once a frame step.
//
// A pad the browser lays out in its standard way (an Xbox-like pad: the face buttons, shoulders,
// triggers, two sticks, a d-pad) plays as a game controller does on the desktop: its buttons and
// sticks go to the engine's pad layer, which turns them into keys and mouse. Any other pad is
// listed and read as a plain joystick only, as SDL does with a device it has no mapping for.
// Browsers show a page its gamepads only after a button was pressed on one while the page was
// open.
#include "engine/platform/input_shaping.h"
#include "engine/platform/web/web_internal.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plat::web {

namespace {

constexpr int kMaxPads = 4;
// Axes and buttons a reading holds at most.
constexpr int kReadingSlots = 64;

struct PagePad {
    bool connected;
    bool standard;           // laid out the standard way: a game controller
    char name[64];
    bool buttons[PAD_BUTTON_COUNT];
    int axes[PAD_AXIS_COUNT];
    EmscriptenGamepadEvent reading;
};
PagePad pagePads[kMaxPads];

// The standard layout's buttons by index, as the engine's pad buttons; the triggers (6, 7) are
// read as axes instead.
constexpr int kStandardButtons[] = {
    PAD_A,        PAD_B,           PAD_X,         PAD_Y,          PAD_LEFTSHOULDER, PAD_RIGHTSHOULDER,
    -1,           -1,              PAD_BACK,      PAD_START,      PAD_LEFTSTICK,    PAD_RIGHTSTICK,
    PAD_DPAD_UP,  PAD_DPAD_DOWN,   PAD_DPAD_LEFT, PAD_DPAD_RIGHT, PAD_GUIDE,
};
constexpr int kStandardButtonCount = int(sizeof kStandardButtons / sizeof kStandardButtons[0]);
constexpr int kLeftTrigger = 6, kRightTrigger = 7;
constexpr int kDpadUp = 12;

// A browser axis (-1 .. 1) or trigger (0 .. 1) in the pad layer's range.
int PadValue(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// The engine's pad state a standard reading gives.
void StandardState(const EmscriptenGamepadEvent& r, bool* buttons, int* axes)
{
    for (int b = 0; b < PAD_BUTTON_COUNT; b++)
        buttons[b] = false;
    for (int i = 0; i < std::min(r.numButtons, kStandardButtonCount); i++)
        if (kStandardButtons[i] >= 0)
            buttons[kStandardButtons[i]] = r.digitalButton[i] != 0;
    constexpr int kStickAxes[] = {PAD_LEFTX, PAD_LEFTY, PAD_RIGHTX, PAD_RIGHTY};
    for (int a = 0; a < PAD_AXIS_COUNT; a++)
        axes[a] = 0;
    for (int i = 0; i < std::min(r.numAxes, 4); i++)
        axes[kStickAxes[i]] = PadValue(r.axis[i]);
    if (r.numButtons > kRightTrigger) {
        axes[PAD_TRIGGERLEFT] = PadValue(r.analogButton[kLeftTrigger]);
        axes[PAD_TRIGGERRIGHT] = PadValue(r.analogButton[kRightTrigger]);
    }
}

void Disconnect(int index)
{
    PagePad& pad = pagePads[index];
    if (!pad.connected)
        return;
    if (pad.standard)
        PadRemoved(index);
    pad = {};
    ControllersChanged();
}

void Connect(int index, const EmscriptenGamepadEvent& r)
{
    PagePad& pad = pagePads[index];
    pad = {};
    pad.connected = true;
    pad.standard = strcmp(r.mapping, "standard") == 0;
    snprintf(pad.name, sizeof pad.name, "%s", r.id);
    ControllersChanged();
}

// The connected pads in index order: the list the engine numbers its joysticks by.
PagePad* ListedPad(int i)
{
    for (PagePad& pad : pagePads)
        if (pad.connected && i-- == 0)
            return &pad;
    return nullptr;
}

}  // namespace

void TakePagePads(uint32_t frame)
{
    static bool taken;
    static uint32_t takenFrame;
    if (taken && frame == takenFrame)
        return;
    taken = true;
    takenFrame = frame;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    int count = std::min(emscripten_get_num_gamepads(), kMaxPads);
    for (int index = 0; index < kMaxPads; index++) {
        EmscriptenGamepadEvent r;
        bool present = index < count &&
                       emscripten_get_gamepad_status(index, &r) == EMSCRIPTEN_RESULT_SUCCESS &&
                       r.connected;
        PagePad& pad = pagePads[index];
        if (!present) {
            Disconnect(index);
            continue;
        }
        // Another pad in the same place (unplugged and another plugged in between readings).
        if (pad.connected && strncmp(pad.name, r.id, sizeof pad.name - 1) != 0)
            Disconnect(index);
        if (!pad.connected)
            Connect(index, r);
        pad.reading = r;
        if (!pad.standard)
            continue;
        bool buttons[PAD_BUTTON_COUNT];
        int axes[PAD_AXIS_COUNT];
        StandardState(r, buttons, axes);
        for (int a = 0; a < PAD_AXIS_COUNT; a++)
            if (axes[a] != pad.axes[a]) {
                pad.axes[a] = axes[a];
                PadAxisEvent(index, a, axes[a]);
            }
        for (int b = 0; b < PAD_BUTTON_COUNT; b++)
            if (buttons[b] != pad.buttons[b]) {
                pad.buttons[b] = buttons[b];
                PadButtonEvent(index, b, buttons[b]);
            }
    }
}

int ListPagePads(ControllerInfo* list, int max)
{
    int count = 0;
    for (PagePad* pad; count < max && (pad = ListedPad(count)) != nullptr; count++) {
        snprintf(list[count].name, sizeof list[count].name, "%s", pad->name);
        list[count].deviceType = pad->standard ? 0x15 : 0x14;
    }
    return count;
}

bool ReadPagePad(int i, ControllerState* state)
{
    const PagePad* pad = ListedPad(i);
    if (!pad || !state)
        return false;
    const EmscriptenGamepadEvent& r = pad->reading;
    *state = {};
    // Axes on 0 .. 65535, centred at 32767, in the order x, y, z, rx, ry, rz, the two sliders.
    int32_t* axes[] = {&state->x,  &state->y,  &state->z,         &state->rx,
                       &state->ry, &state->rz, &state->slider[0], &state->slider[1]};
    for (int a = 0; a < 8; a++) {
        double v = a < std::min(r.numAxes, kReadingSlots) && std::isfinite(r.axis[a]) ? std::clamp(r.axis[a], -1.0, 1.0) : 0.0;
        *axes[a] = int32_t(std::lround((v + 1.0) * 32767.5));
    }
    for (int b = 0; b < std::min(r.numButtons, kReadingSlots); b++)
        state->buttons[b] = r.digitalButton[b] ? 0x80 : 0;
    // A standard pad's d-pad is also its point of view, as a desktop driver reports it.
    for (uint32_t& pov : state->pov)
        pov = 0xFFFFFFFFu;
    if (pad->standard && r.numButtons > kDpadUp + 3) {
        int up = r.digitalButton[kDpadUp], down = r.digitalButton[kDpadUp + 1];
        int left = r.digitalButton[kDpadUp + 2], right = r.digitalButton[kDpadUp + 3];
        int dx = right - left, dy = down - up;   // -1, 0 or 1 each
        if (dx != 0 || dy != 0) {
            double degrees = std::atan2(double(dx), double(-dy)) * 180.0 / M_PI;
            state->pov[0] = uint32_t(std::lround((degrees < 0 ? degrees + 360.0 : degrees) * 100.0));
        }
    }
    return true;
}

}  // namespace plat::web
