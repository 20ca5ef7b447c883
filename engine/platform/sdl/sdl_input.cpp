// Mouse and controller reading for the SDL backend.
//
// The engine reads the mouse the way a DirectInput device reports it: movement and wheel since
// the previous reading, and the buttons held at the moment of reading. Here the event loop
// counts SDL's mouse events between two readings; a click that comes and goes between two
// readings is still reported once (taps.cpp). Controllers come and go with SDL's device events;
// those SDL knows a gamepad layout for are opened as game controllers, whose buttons and left
// stick also play the game (pads.cpp). For the engine's joystick queries every controller is
// read as a joystick, its values put into the ranges those queries expect.
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/input_shaping.h"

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
        ButtonEvent(slot, event.type == SDL_MOUSEBUTTONDOWN, FROM_MOUSE);
        break;
    }
    default:
        break;
    }
}

void AddMouseMotion(int dx, int dy)
{
    countedX += dx;
    countedY += dy;
}

void ReleaseMouseButtons()
{
    ReleaseButtons(FROM_MOUSE);
}

void ResetMouse()
{
    countedX = countedY = countedWheel = 0;
    ResetButtons();
    ResetKeyTaps();
    ResetMouseScale();
}

void ReadMouse(MouseReading* reading)
{
    ScaleMouseMotion(0, &countedX, &countedY);
    reading->x = Clamp32(countedX);
    reading->y = Clamp32(countedY);
    reading->wheel = Clamp32(countedWheel);
    TakeButtons(reading->buttons);
    countedX = countedY = countedWheel = 0;
}

//------------------------------------------------------------------------------------------------
// Controllers
//------------------------------------------------------------------------------------------------

namespace {

struct Controller {
    SDL_JoystickID id;
    SDL_Joystick* joystick;          // always; owned by controller when there is one
    SDL_GameController* controller;  // null when SDL knows no gamepad layout for the device
};

std::vector<Controller> controllers;   // in the order they were attached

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

void Close(const Controller& c)
{
    PadRemoved(int(c.id));
    if (c.controller)
        SDL_GameControllerClose(c.controller);
    else
        SDL_JoystickClose(c.joystick);
}

}  // namespace

void AttachController(int deviceIndex)
{
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Controller& c : controllers)
        if (c.id == id)
            return;
    Controller c = {};
    if (SDL_IsGameController(deviceIndex)) {
        c.controller = SDL_GameControllerOpen(deviceIndex);
        if (c.controller)
            c.joystick = SDL_GameControllerGetJoystick(c.controller);
    }
    if (!c.joystick)
        c.joystick = SDL_JoystickOpen(deviceIndex);
    if (!c.joystick)
        return;
    c.id = SDL_JoystickInstanceID(c.joystick);
    controllers.push_back(c);
    ControllersChanged();
}

void DetachController(SDL_JoystickID id)
{
    for (size_t i = 0; i < controllers.size(); i++)
        if (controllers[i].id == id) {
            Close(controllers[i]);
            controllers.erase(controllers.begin() + ptrdiff_t(i));
            ControllersChanged();
            return;
        }
}

void AttachPresentControllers()
{
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return;
    int attached = SDL_NumJoysticks();
    for (int i = 0; i < attached; i++)
        AttachController(i);
}

void TakeControllerEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
        AttachController(event.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        DetachController(event.jdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        PadButtonEvent(int(event.cbutton.which), event.cbutton.button,
                       event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        PadAxisEvent(int(event.caxis.which), event.caxis.axis, event.caxis.value);
        break;
    default:
        break;
    }
}

void CloseControllers()
{
    for (const Controller& c : controllers)
        Close(c);
    if (!controllers.empty())
        ControllersChanged();
    controllers.clear();
    ResetPads();
}

int ListControllers(ControllerInfo* list, int max)
{
    if (!list || max <= 0)
        return 0;
    int count = 0;
    for (const Controller& c : controllers) {
        if (count >= max)
            break;
        ControllerInfo& info = list[count++];
        const char* name = c.controller ? SDL_GameControllerName(c.controller)
                                        : SDL_JoystickName(c.joystick);
        snprintf(info.name, sizeof info.name, "%s", name ? name : "");
        // A device with a gamepad layout is a gamepad, whatever type its driver reports.
        info.deviceType = c.controller ? 0x15 : DeviceType(SDL_JoystickGetType(c.joystick));
    }
    return count;
}

bool ReadController(int i, ControllerState* state)
{
    if (!state || i < 0 || i >= int(controllers.size()))
        return false;
    SDL_Joystick* joystick = controllers[size_t(i)].joystick;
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
