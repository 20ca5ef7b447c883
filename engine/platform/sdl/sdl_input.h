// The input half of the SDL backend, shared by the two files of it: the event loop of
// sdl_backend.cpp feeds mouse events in, the backend table reads the mouse and the controllers.
#pragma once

#include "engine/platform/platform.h"

#include <SDL.h>

namespace plat::sdl {

// Counts a mouse motion, wheel or button event into the next reading; other events are ignored.
void TakeMouseEvent(const SDL_Event& event);
// Releases every held button (the window lost the focus, so their releases will not come).
void ReleaseMouseButtons();
// Forgets everything counted since the last reading and every held button.
void ResetMouse();
// Fills the reading with what was counted since the previous call, then starts counting anew.
void ReadMouse(MouseReading* reading);

// Opens the attached joysticks (at most max, closing those opened before) and lists them.
int ListControllers(ControllerInfo* list, int max);
// Reads joystick i of the last list. False when there is none or it is no longer attached.
bool ReadController(int i, ControllerState* state);
// Closes every joystick opened by ListControllers.
void CloseControllers();

}  // namespace plat::sdl
