// The headless backend's own controls, for tests and for the VANTREX_HEADLESS test hook: no
// window, a virtual clock, scripted input, presented frames kept in memory, and a virtual audio
// device that plays in virtual time and keeps what it mixed.
#pragma once

#include "engine/platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Makes the headless backend the current one, playing the given script (see the README's
// testing section for its format). Returns false, with a reason in error, when a line is bad.
bool StartHeadless(const std::string& script, std::string* error);
// Makes the headless backend the current one with no script and no audio device: the window is
// never closed by the backend, so a program runs on its own input until it ends by itself.
void StartHeadlessIdle();

// Virtual clock: the counter has 1e9 ticks per second and moves forward by HEADLESS_READ_STEP ticks on
// every reading, so a loop that waits by reading the clock always gets there.
constexpr uint64_t HEADLESS_READ_STEP = 10000;

// Input from a program that plays by itself (a test's or a tool's robot player): movement added
// to what the next mouse reading gives, and the buttons held from now on (bit 0 left).
void HeadlessMouseInput(int dx, int dy, int buttons);

// Whether text input, when turned on, answers that typed text will come (as a desktop does) or
// not (the default: text entry goes by key codes). Script text lines are posted either way.
void SetHeadlessTextInput(bool delivers);

// The display modes the headless monitor reports (replaces the default list).
void SetHeadlessDisplayModes(const std::vector<DisplayMode>& modes);

// What has been presented so far.
int HeadlessFramesPresented();
// The last presented frame (ARGB, rows top down, width x height), empty before the first.
const std::vector<uint32_t>& HeadlessLastFrame(int* width, int* height);

// True while a window is open, and whether the pointer is shown and what the title says.
bool HeadlessWindowOpen();
bool HeadlessPointerShown();
bool HeadlessPointerCaptured();   // the program lets the window hold the mouse (CapturePointer)
bool HeadlessFullScreen();        // opened full screen, or switched there by the script
const std::string& HeadlessTitle();
int HeadlessIconWidth();        // width of the window's icon, 0 before one is set

// Audio: the virtual device opens unless told that there is none (until the next StartHeadless),
// so the engine's no-device path can be run too.
void SetHeadlessAudioDevice(bool present);
// The mixed output since the last clear (at most the latest 30 s): interleaved left, right
// samples at 44100 frames per second, one frame for every 1/44100 s of virtual time.
std::vector<int16_t> HeadlessAudioCapture();
void ClearHeadlessAudioCapture();

}  // namespace plat
