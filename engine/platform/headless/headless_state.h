// What the headless backend's files share: the parsed script, the virtual clock and window, the
// scripted input and the presented frame, in one record that StartHeadless resets. Nothing
// outside headless/ includes this; tests and tools use engine/platform/headless_control.h.
#pragma once

#include "engine/platform/input_shaping.h"
#include "engine/platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// One line of the script (see the README's testing section).
struct ScriptEvent {
    uint32_t frame;
    enum Kind { KEY_DOWN, KEY_UP, KEY_PRESS, MOUSE, POINTER, BUTTON_DOWN, BUTTON_UP, CLOSE,
                MINIMISE, RESTORE, FOCUS_LOST, FOCUS_GAINED, PAD_CONNECT, PAD_DISCONNECT,
                PAD_BUTTON_DOWN, PAD_BUTTON_UP, PAD_AXIS, TEXT, FULL_SCREEN, HIDDEN, END } kind;
    int a, b, c;
    std::string text;            // TEXT: what the keyboard layout typed, UTF-8
};

// A scripted gamepad, also listed for the engine's joystick queries.
struct HeadlessPad {
    int number;              // as the script names it
    bool buttons[PAD_BUTTON_COUNT];
    int axes[PAD_AXIS_COUNT];
};

struct HeadlessState {
    std::vector<ScriptEvent> events;
    size_t next;                 // first event not yet delivered
    uint32_t endFrame;           // from this frame step on, the window is closed at every step
    uint32_t lastClosedFrame;
    bool started;                // the first poll has fixed firstFrame
    uint32_t firstFrame;         // the engine's frame step that is the script's frame 1

    uint64_t clock;              // virtual nanoseconds
    int64_t calendarStart;

    bool windowOpen;
    int windowWidth, windowHeight;   // as opened, or as SetWindowPlace left it
    int windowX, windowY;            // the window's place on the desktop
    std::vector<WindowRect> displays;    // the desktop's displays, the first the primary
    std::vector<WindowRect> placesGiven; // each SetWindowPlace's request, as given
    int outputWidth, outputHeight;   // as a test set it; 0: the window's size
    double motionCarryX, motionCarryY;   // the fraction of a frame pixel not yet moved
    bool minimised;
    bool pointerShown;
    bool pointerCaptured;        // the program lets the window hold the mouse
    bool fullScreen;             // as opened, then as the script's Alt+Enter left it
    std::string title;
    int iconWidth;               // width of the icon last set, 0 for none
    bool deliversText;           // text input on answers that typed text will come
    MouseReading mouse;          // movement gathered since the last reading
    std::vector<HeadlessPad> pads;   // in the order they were connected

    std::vector<DisplayMode> modes;
    bool noAudioDevice;          // the next OpenAudio finds no device
    int framesPresented;
    std::vector<uint32_t> lastFrame;
    int frameWidth, frameHeight;
    // The device's presented pixels, valid until its next Present, Reset or end: copied into
    // lastFrame only when a test reads it or the engine is about to let them go.
    const uint32_t* presentedPixels;
    int presentedPitch;
};

extern HeadlessState headless;

extern const Backend headlessBackend;

// The script (headless_script.cpp): replaces the events and sets the end frame. False, with the
// line and the reason in error (when given), on a bad line.
bool LoadHeadlessScript(const std::string& script, std::string* error);

// Input (headless_events.cpp): the script's events delivered by frame step, the mouse and pads
// read back. The backend table's entries of the same names.
void HeadlessPollEvents(uint32_t engineFrame);
bool HeadlessReadMouse(MouseReading* reading);
// Whether a test gave the window an output of its own size: pointer positions are then output
// pixels and movement output pixels, mapped to the frame as the device draws it there.
bool HeadlessOutputChosen();
int HeadlessListControllers(ControllerInfo* list, int max);
bool HeadlessReadController(int i, ControllerState* state);

// The virtual audio device (headless_audio.cpp). AdvanceHeadlessAudio mixes up to the clock;
// every move of the clock calls it.
void AdvanceHeadlessAudio();
bool HeadlessOpenAudio();
void HeadlessCloseAudio();
int HeadlessListAudioDevices(char names[][128], int max);

}  // namespace plat
