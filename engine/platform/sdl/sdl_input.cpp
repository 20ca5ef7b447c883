// Mouse and controller reading for the SDL backend.
//
// The engine reads the mouse the way a DirectInput device reports it: movement and wheel since
// the previous reading, and the buttons held at the moment of reading. Here the event loop
// counts SDL's mouse events between two readings. Controllers go through SDL's joystick API,
// and their values are put into the ranges the engine's joystick queries expect.
#include "engine/platform/sdl/sdl_input.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace plat::sdl {

//------------------------------------------------------------------------------------------------
// Mouse
//------------------------------------------------------------------------------------------------

namespace {

// Counted since the previous reading; 64 bits so that a long wait between readings cannot
// overflow before the reading clamps it.
int64_t countedX, countedY, countedWheel;
// Bit i set while engine button i is held.
uint8_t heldButtons;

// Engine button slot of each SDL button number (left 0, right 1, middle 2, then the two side
// buttons); -1 for numbers the engine has no slot for.
int ButtonSlot(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

int32_t Clamp32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void TakeMouseEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        countedX += event.motion.xrel;
        countedY += event.motion.yrel;
        break;
    case SDL_MOUSEWHEEL: {
        // One notch is 120 in Windows' wheel units; away from the user is positive in both.
        int64_t notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        countedWheel += notches * 120;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int slot = ButtonSlot(event.button.button);
        if (slot < 0)
            break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            heldButtons = uint8_t(heldButtons | (1u << slot));
        else
            heldButtons = uint8_t(heldButtons & ~(1u << slot));
        break;
    }
    default:
        break;
    }
}

void ReleaseMouseButtons()
{
    heldButtons = 0;
}

void ResetMouse()
{
    countedX = countedY = countedWheel = 0;
    heldButtons = 0;
}

void ReadMouse(MouseReading* reading)
{
    reading->x = Clamp32(countedX);
    reading->y = Clamp32(countedY);
    reading->wheel = Clamp32(countedWheel);
    for (int i = 0; i < 8; i++)
        reading->buttons[i] = (heldButtons >> i) & 1 ? 0x80 : 0;
    countedX = countedY = countedWheel = 0;
}

//------------------------------------------------------------------------------------------------
// Controllers
//------------------------------------------------------------------------------------------------

namespace {

std::vector<SDL_Joystick*> joysticks;

// DirectInput 8 device type bytes, which the engine's JoyType compares against.
uint8_t DeviceType(SDL_JoystickType type)
{
    switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER: return 0x15;
    case SDL_JOYSTICK_TYPE_WHEEL: return 0x16;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK: return 0x17;
    default: return 0x14;
    }
}

// SDL's signed axis range moved onto 0..65535.
int32_t AxisValue(int16_t value)
{
    return int32_t(value) + 32768;
}

// An axis the device does not have reads as centred.
constexpr int32_t kAxisCentre = 32767;
constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

// Point-of-view value, in hundredths of a degree clockwise from north, for each combination of
// SDL's hat bits (up 1, right 2, down 4, left 8); impossible combinations read as centred.
constexpr uint32_t kHatAngle[16] = {
    kHatCentred, 0,           9000,        4500,         // -, U, R, UR
    18000,       kHatCentred, 13500,       kHatCentred,  // D, UD, RD, URD
    27000,       31500,       kHatCentred, kHatCentred,  // L, UL, RL, URL
    22500,       kHatCentred, kHatCentred, kHatCentred,  // DL, UDL, RDL, URDL
};

}  // namespace

void CloseControllers()
{
    for (SDL_Joystick* joystick : joysticks)
        SDL_JoystickClose(joystick);
    joysticks.clear();
}

int ListControllers(ControllerInfo* list, int max)
{
    CloseControllers();
    if (!list || max <= 0 || !SDL_WasInit(SDL_INIT_JOYSTICK))
        return 0;
    int attached = SDL_NumJoysticks();
    for (int i = 0; i < attached && int(joysticks.size()) < max; i++) {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        if (!joystick)
            continue;
        ControllerInfo& info = list[joysticks.size()];
        const char* name = SDL_JoystickName(joystick);
        snprintf(info.name, sizeof info.name, "%s", name ? name : "");
        info.deviceType = DeviceType(SDL_JoystickGetType(joystick));
        joysticks.push_back(joystick);
    }
    return int(joysticks.size());
}

bool ReadController(int i, ControllerState* state)
{
    if (!state || i < 0 || i >= int(joysticks.size()))
        return false;
    SDL_Joystick* joystick = joysticks[size_t(i)];
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick))
        return false;

    *state = {};
    int32_t* axes[] = {&state->x,  &state->y,  &state->z,         &state->rx,
                       &state->ry, &state->rz, &state->slider[0], &state->slider[1]};
    int axisCount = SDL_JoystickNumAxes(joystick);
    for (int a = 0; a < 8; a++)
        *axes[a] = a < axisCount ? AxisValue(SDL_JoystickGetAxis(joystick, a)) : kAxisCentre;

    int hatCount = SDL_JoystickNumHats(joystick);
    for (int h = 0; h < 4; h++)
        state->pov[h] = h < hatCount ? kHatAngle[SDL_JoystickGetHat(joystick, h) & 15]
                                     : kHatCentred;

    int buttonCount = std::min(SDL_JoystickNumButtons(joystick), 128);
    for (int b = 0; b < buttonCount; b++)
        state->buttons[b] = SDL_JoystickGetButton(joystick, b) ? 0x80 : 0;
    return true;
}

}  // namespace plat::sdl
