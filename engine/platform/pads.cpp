// Gamepads as the keyboard and mouse the engine already reads. A game steers, serves and
// pauses through keys and the mouse, so a pad is turned into exactly those: its key messages
// and mouse reading reach the engine the same way a keyboard's and a mouse's do.
//
//   A                  left mouse button (serve, fire, choose a menu item)
//   B, Back            Escape
//   Start              P (pause, and again to go on)
//   d-pad              the arrow keys
//   left stick         mouse movement, in proportion to the tilt past a dead zone
//
// Several pads act as one: a key is down while any pad holds it.
#include "engine/platform/input_shaping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace plat {

namespace {

// A stick at rest reads anywhere within this of the centre.
constexpr int kDeadZone = 8000;
// Pixels a frame at full tilt: a quick flick of the mouse, across the screen in half a second.
constexpr double kFullTiltPixels = 30.0;

struct Pad {
    bool buttons[PAD_BUTTON_COUNT];
    int axes[PAD_AXIS_COUNT];
};

std::map<int, Pad> pads;
double carriedX, carriedY;
bool motionTaken;        // the sticks' movement was taken in frame step motionFrame
uint32_t motionFrame;
uint32_t listVersion;

struct KeyOfButton {
    int button;
    uint8_t code;
};
constexpr KeyOfButton kKeys[] = {
    {PAD_B, 27}, {PAD_BACK, 27}, {PAD_START, 80}, {PAD_DPAD_UP, 38},
    {PAD_DPAD_DOWN, 40}, {PAD_DPAD_LEFT, 37}, {PAD_DPAD_RIGHT, 39},
};
constexpr uint8_t kMappedKeys[] = {27, 80, 38, 40, 37, 39};

bool KeyHeldByPads(uint8_t code)
{
    for (const auto& [id, pad] : pads)
        for (const KeyOfButton& k : kKeys)
            if (k.code == code && pad.buttons[k.button])
                return true;
    return false;
}

bool AHeldByPads()
{
    for (const auto& [id, pad] : pads)
        if (pad.buttons[PAD_A])
            return true;
    return false;
}

// Runs a change of the pads' buttons: posts the key messages and moves the button whose held
// state it changed.
template <typename Change>
void ChangeButtons(Change change)
{
    bool keysBefore[sizeof kMappedKeys];
    for (size_t i = 0; i < sizeof kMappedKeys; i++)
        keysBefore[i] = KeyHeldByPads(kMappedKeys[i]);
    bool aBefore = AHeldByPads();
    change();
    for (size_t i = 0; i < sizeof kMappedKeys; i++) {
        bool now = KeyHeldByPads(kMappedKeys[i]);
        if (now != keysBefore[i])
            PostKeyMessage(now, kMappedKeys[i], now ? 1u : 0xC0000001u);
    }
    bool aNow = AHeldByPads();
    if (aNow != aBefore)
        ButtonEvent(0, aNow, FROM_PAD);
}

// Pixels a frame for one stick axis.
double AxisSpeed(int value)
{
    int size = std::abs(value);
    if (size <= kDeadZone)
        return 0.0;
    double tilt = double(std::min(size, 32767) - kDeadZone) / double(32767 - kDeadZone);
    return (value < 0 ? -tilt : tilt) * kFullTiltPixels;
}

}  // namespace

void PadButtonEvent(int pad, int button, bool down)
{
    if (button < 0 || button >= PAD_BUTTON_COUNT)
        return;
    ChangeButtons([&] { pads[pad].buttons[button] = down; });
}

void PadAxisEvent(int pad, int axis, int value)
{
    if (axis < 0 || axis >= PAD_AXIS_COUNT)
        return;
    pads[pad].axes[axis] = value;
}

void PadRemoved(int pad)
{
    ChangeButtons([&] { pads.erase(pad); });
}

void TakePadMotion(uint32_t frame, int* dx, int* dy)
{
    *dx = *dy = 0;
    if (motionTaken && frame == motionFrame)
        return;
    motionTaken = true;
    motionFrame = frame;
    double x = carriedX, y = carriedY;
    for (const auto& [id, pad] : pads) {
        x += AxisSpeed(pad.axes[PAD_LEFTX]);
        y += AxisSpeed(pad.axes[PAD_LEFTY]);
    }
    double wholeX = std::trunc(x), wholeY = std::trunc(y);
    carriedX = x - wholeX;
    carriedY = y - wholeY;
    *dx = int(wholeX);
    *dy = int(wholeY);
}

void ResetPads()
{
    pads.clear();
    carriedX = carriedY = 0.0;
    motionTaken = false;
}

uint32_t ControllerListVersion()
{
    return listVersion;
}

void ControllersChanged()
{
    listVersion++;
}

}  // namespace plat
