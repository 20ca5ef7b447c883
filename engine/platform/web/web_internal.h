// What the web backend's files share: the page's window state, its events and its audio.
#pragma once

#include "engine/platform/platform.h"

#include <cstdint>

namespace plat::web {

// The canvas the game draws on, as html5.h finds it.
constexpr const char* kCanvas = "#canvas";

struct PageWindow {
    bool open;
    int width, height;          // the engine's frame size: the client space of messages
    bool pointerVisible = true; // the engine's choice; hidden means play with a locked mouse
    bool locked;                // the page holds the pointer lock
    bool minimised;             // the tab is hidden
    int pointerX, pointerY;     // the client position last reported
};
extern PageWindow page;

// The canvas's size on the page times the device pixel ratio: the pixels it shows, which the
// frame is drawn at (the page's size when the canvas is not laid out yet).
void CanvasOutputSize(int* width, int* height);

// Registers the page's event callbacks (once); they queue what happens for PollEvents.
void ListenToPage();
// Turns what the page queued since the previous call into window messages and mouse movement.
void TakePageEvents(uint32_t frame);
// The mouse since the previous reading.
void TakeMouse(MouseReading* reading);
// Asks for the pointer lock, or lets it go, as the engine's pointer choice says. Asking only
// works inside a click's or a key's handler, so a hidden pointer is locked on the next click.
void ApplyPointerMode();

// Reads the page's gamepads, once a frame step however often it is called: a pad the browser
// lays out the standard way plays as a desktop game controller does, through the pad layer.
void TakePagePads(uint32_t frame);
// The gamepads as the engine's joysticks: listed in the page's order, read as last taken.
int ListPagePads(ControllerInfo* list, int max);
bool ReadPagePad(int i, ControllerState* state);

// Starts the page's audio if it was asked for and the browser still holds it back: browsers let
// sound start only from a click's or a key's handler.
void WakeAudio();
// Until then runs the mixer through the time gone by, into nothing (once a frame step).
void RunSilentAudio();

}  // namespace plat::web
