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
// The program may choose another key for any button (SetPadButtonKey), as a game whose keys the
// player rebound does. Several pads act as one: a key is down while any pad holds it.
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

// The key each button sends, 0 for none. A is the left mouse button (whatever key it sends too).
uint8_t keyOfButton[PAD_BUTTON_COUNT] = {
    0, 27, 0, 0, 27, 0, 80, 0, 0, 0, 0, 38, 40, 37, 39,
};
static_assert(PAD_B == 1 && PAD_BACK == 4 && PAD_START == 6 && PAD_DPAD_UP == 11 &&
              PAD_DPAD_RIGHT == 14 && PAD_BUTTON_COUNT == 15, "keyOfButton is in this order");

// Which keys the pads hold down now.
void KeysHeldByPads(bool held[256])
{
    for (int code = 0; code < 256; code++)
        held[code] = false;
    for (const auto& [id, pad] : pads)
        for (int b = 0; b < PAD_BUTTON_COUNT; b++)
            if (pad.buttons[b] && keyOfButton[b] != 0)
                held[keyOfButton[b]] = true;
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
    bool keysBefore[256], keysNow[256];
    KeysHeldByPads(keysBefore);
    bool aBefore = AHeldByPads();
    change();
    KeysHeldByPads(keysNow);
    for (int code = 1; code < 256; code++)
        if (keysNow[code] != keysBefore[code])
            PostKeyMessage(keysNow[code], uint8_t(code), keysNow[code] ? 1u : 0xC0000001u);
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

void SetPadButtonKey(int button, int code)
{
    if (button < 0 || button >= PAD_BUTTON_COUNT || code < 0 || code > 255)
        return;
    ChangeButtons([&] { keyOfButton[button] = uint8_t(code); });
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
