// The input half of the SDL backend, shared by the two files of it: the event loop of
// sdl_backend.cpp feeds mouse events in, the backend table reads the mouse and the controllers.
#pragma once

#include "engine/platform/platform.h"

#include <SDL.h>

namespace plat::sdl {

// Counts a mouse motion, wheel or button event into the next reading; other events are ignored.
void TakeMouseEvent(const SDL_Event& event);
// Adds movement that did not come from the mouse (a gamepad's stick) to the next reading.
void AddMouseMotion(int dx, int dy);
// Releases every held button (the window lost the focus, so their releases will not come).
void ReleaseMouseButtons();
// Forgets everything counted since the last reading and every held button.
void ResetMouse();
// Fills the reading with what was counted since the previous call, then starts counting anew.
void ReadMouse(MouseReading* reading);

// Opens the controllers attached now; later ones come with SDL's device events.
void AttachPresentControllers();
void AttachController(int deviceIndex);
void DetachController(SDL_JoystickID id);
// Follows a controller's device, button and axis events; other events are ignored.
void TakeControllerEvent(const SDL_Event& event);
// Lists the open controllers (at most max) in the order they were attached.
int ListControllers(ControllerInfo* list, int max);
// Reads controller i of the list. False when there is none or it is no longer attached.
bool ReadController(int i, ControllerState* state);
// Closes every controller.
void CloseControllers();

}  // namespace plat::sdl
