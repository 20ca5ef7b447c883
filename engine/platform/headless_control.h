// The choice of backend and the headless backend's controls, beside the platform seam.
//
// The process's backend is the one with a real window unless the headless one is started: by
// the VANTREX_HEADLESS test hook, by a program that runs without a window (vx::RunHeadless, the
// robot player) or by a test. The headless backend has no window, a virtual clock, scripted
// input, presented frames kept in memory and a virtual audio device that plays in virtual time
// and keeps what it mixed; tests and tools set and read all of that through this face. Engine
// modules, tools and tests include this header, never one from headless/.
#pragma once

#include "engine/platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

//------------------------------------------------------------------------------------------------
// Choosing the backend
//------------------------------------------------------------------------------------------------

// Makes the given backend the one Current answers from now on (backend.cpp).
void SelectBackend(const Backend* backend);

// Makes the headless backend the current one, playing the given script (see the README's testing
// section for its format). The window, the input, the display modes, the message queue and the
// typed text start afresh; the clock and the audio device go on (time never goes backwards).
// False, with "line N: reason" in error when error is given, when a line is bad; the current
// backend does not change then.
bool StartHeadless(const std::string& script, std::string* error);
// Makes the headless backend the current one with no script and no audio device: the window is
// never closed by the backend, so a program runs on its own input until it ends by itself.
void StartHeadlessIdle();

//------------------------------------------------------------------------------------------------
// The virtual clock
//------------------------------------------------------------------------------------------------

// The counter has 1e9 ticks per second and moves forward by HEADLESS_READ_STEP ticks on every
// reading, so a loop that waits by reading the clock always gets there.
constexpr uint64_t HEADLESS_READ_STEP = 10000;

//------------------------------------------------------------------------------------------------
// Input
//------------------------------------------------------------------------------------------------

// Input from a program that plays by itself (a test's or a tool's robot player): movement added
// to what the next mouse reading gives, and the buttons held from now on (bit 0 left).
void HeadlessMouseInput(int dx, int dy, int buttons);
// Whether text input, when turned on, answers that typed text will come (as a desktop does) or
// not (the default: text entry goes by key codes). Script text lines are posted either way.
void SetHeadlessTextInput(bool delivers);

//------------------------------------------------------------------------------------------------
// The display and the window
//------------------------------------------------------------------------------------------------

// The size of the window's output in pixels from now on, as a desktop's high-density display or
// a resized window gives it (0 x 0: the window's own size, the default). The engine follows it at
// its next frame step. VANTREX_HEADLESS_OUTPUT ("1920x1080") sets it at the start.
void SetHeadlessOutputSize(int width, int height);
// Replaces the list of display modes the headless monitor reports (until the next start).
// The desktop's displays the window is placed on (one of 1920 x 1080 at the origin at start).
void SetHeadlessDisplays(const std::vector<WindowRect>& displays);
// Every place the engine asked the window to take (SetWindowPlace), as it asked.
std::vector<WindowRect> HeadlessPlacesGiven();
void SetHeadlessDisplayModes(const std::vector<DisplayMode>& modes);
// How many frames have been presented since the start.
int HeadlessFramesPresented();
// The last presented frame (ARGB, rows top down, width x height), empty before the first.
const std::vector<uint32_t>& HeadlessLastFrame(int* width, int* height);
// Presenting keeps only the device's pointer to the frame (valid until its next Present, Reset
// or end), so a frame nobody reads costs no copy: the engine calls this before it resets or ends
// the device, and the frame is copied then if it has not been already. Nothing when no headless
// frame waits.
void KeepHeadlessFrame();
// True while a window is open.
bool HeadlessWindowOpen();
// Whether the program shows the pointer over the window.
bool HeadlessPointerShown();
// Whether the program lets the window hold the mouse (CapturePointer).
bool HeadlessPointerCaptured();
// Whether the window is full screen: as it was opened, then as the script's Alt+Enter left it.
bool HeadlessFullScreen();
// The window's title as last set.
const std::string& HeadlessTitle();
// The width of the window's icon, 0 before one is set.
int HeadlessIconWidth();

//------------------------------------------------------------------------------------------------
// The virtual audio device
//------------------------------------------------------------------------------------------------

// Whether the next OpenAudio finds a device (it does unless told otherwise, until the next
// StartHeadless), so the engine's no-device path can be run too.
void SetHeadlessAudioDevice(bool present);
// The mixed output since the last clear (at most the latest 30 s): interleaved left, right
// samples at 44100 frames per second, one frame for every 1/44100 s of virtual time.
std::vector<int16_t> HeadlessAudioCapture();
// Forgets the mixed output so far.
void ClearHeadlessAudioCapture();

}  // namespace plat
