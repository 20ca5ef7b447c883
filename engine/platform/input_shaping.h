// What every backend does to raw input before the engine sees it: taps that fall between two
// frame steps are stretched over one, mouse movement is scaled by the player's sensitivity, and
// gamepads are turned into the keys and mouse the engine already reads. Backends call these;
// engine modules never do (the engine only sets the player's choices through platform.h).
#pragma once

#include "engine/platform/platform.h"

#include <cstdint>

namespace plat {

//------------------------------------------------------------------------------------------------
// Taps (taps.cpp)
//------------------------------------------------------------------------------------------------

// Starts the events of a frame step (the frame number the engine passes to PollEvents): key
// messages held back from the previous step are posted, in order, as far as the one-change-per-
// step rule lets them. Calling it again for the same frame does nothing.
void BeginFrameEvents(uint32_t frame);
// Posts a key message, unless it would undo a change of the same key made in this frame step, in
// which case it (and every key message after it, to keep their order) waits for the next step.
void PostKeyMessage(bool down, uint8_t code, uint32_t lParam);
// Forgets held-back key messages and every key's state (a new window, a new script).
void ResetKeyTaps();

// Mouse buttons as the reading reports them. Two sources press a button: the mouse itself and a
// gamepad; the button is down while either holds it.
enum ButtonSource { FROM_MOUSE = 0, FROM_PAD = 1 };
void ButtonEvent(int slot, bool down, ButtonSource source);
// Lets go of every button a source holds (the focus went elsewhere, a pad was pulled out).
void ReleaseButtons(ButtonSource source);
// Fills the eight button bytes of a reading: each button shows at most one change since the
// previous reading, the rest wait, so a click between two readings is held for one.
void TakeButtons(uint8_t buttons[8]);
void ResetButtons();

//------------------------------------------------------------------------------------------------
// Mouse sensitivity (mouse_scale.cpp)
//------------------------------------------------------------------------------------------------

// Scales relative movement by the sensitivity. Each channel keeps the fraction left over, so a
// slow hand's one-pixel moves still add up. Channel 0 is the reading, channel 1 the pointer a
// relative-mode window moves itself.
void ScaleMouseMotion(int channel, int64_t* dx, int64_t* dy);
void ResetMouseScale();

//------------------------------------------------------------------------------------------------
// Gamepads (pads.cpp)
//------------------------------------------------------------------------------------------------

// The buttons and axes of a gamepad in the common layout, in SDL's game controller order.
enum PadButton { PAD_A, PAD_B, PAD_X, PAD_Y, PAD_BACK, PAD_GUIDE, PAD_START, PAD_LEFTSTICK,
                 PAD_RIGHTSTICK, PAD_LEFTSHOULDER, PAD_RIGHTSHOULDER, PAD_DPAD_UP, PAD_DPAD_DOWN,
                 PAD_DPAD_LEFT, PAD_DPAD_RIGHT, PAD_BUTTON_COUNT };
enum PadAxis { PAD_LEFTX, PAD_LEFTY, PAD_RIGHTX, PAD_RIGHTY, PAD_TRIGGERLEFT, PAD_TRIGGERRIGHT,
               PAD_AXIS_COUNT };

// Events of the pad with the given id (any number a backend keeps per device). Buttons become key
// messages or the left mouse button, the left stick becomes movement (see pads.cpp).
void PadButtonEvent(int pad, int button, bool down);
void PadAxisEvent(int pad, int axis, int value);   // -32768 .. 32767
void PadRemoved(int pad);
// The movement the sticks make in one frame step, fractions carried to the next; a second call in
// the same frame step (the engine's frame number) gives none.
void TakePadMotion(uint32_t frame, int* dx, int* dy);
void ResetPads();

// Backends call this whenever a controller comes or goes (see ControllerListVersion).
void ControllersChanged();

}  // namespace plat
