// The headless backend's input: the script's events delivered at their frame steps as a
// desktop would post them, the window closed once the script is over, and the mouse and the
// scripted gamepads read back.
#include "engine/platform/frame_fit.h"
#include "engine/platform/headless/headless_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plat {

bool HeadlessOutputChosen()
{
    return headless.windowOpen && headless.outputWidth > 0 && headless.outputHeight > 0 &&
           headless.windowWidth > 0 && headless.windowHeight > 0;
}

static OutputFit HeadlessFit()
{
    return FitOutput(headless.windowWidth, headless.windowHeight, headless.outputWidth,
                     headless.outputHeight);
}

static HeadlessPad* FindPad(int number)
{
    for (HeadlessPad& pad : headless.pads)
        if (pad.number == number)
            return &pad;
    return nullptr;
}

static void DeliverPad(const ScriptEvent& event)
{
    HeadlessPad* pad = FindPad(event.a);
    switch (event.kind) {
    case ScriptEvent::PAD_CONNECT:
        if (!pad) {
            headless.pads.push_back({event.a, {}, {}});
            ControllersChanged();
        }
        break;
    case ScriptEvent::PAD_DISCONNECT:
        if (pad) {
            headless.pads.erase(headless.pads.begin() + (pad - headless.pads.data()));
            PadRemoved(event.a);
            ControllersChanged();
        }
        break;
    case ScriptEvent::PAD_BUTTON_DOWN:
    case ScriptEvent::PAD_BUTTON_UP: {
        // A pad that was never connected says nothing, as a real one would.
        if (!pad)
            break;
        bool down = event.kind == ScriptEvent::PAD_BUTTON_DOWN;
        pad->buttons[event.b] = down;
        PadButtonEvent(event.a, event.b, down);
        break;
    }
    case ScriptEvent::PAD_AXIS:
        if (!pad)
            break;
        pad->axes[event.b] = event.c;
        PadAxisEvent(event.a, event.b, event.c);
        break;
    default:
        break;
    }
}

static void Deliver(const ScriptEvent& event)
{
    switch (event.kind) {
    case ScriptEvent::KEY_DOWN:
        PostKeyMessage(true, uint8_t(event.a), 1);
        break;
    case ScriptEvent::KEY_UP:
        PostKeyMessage(false, uint8_t(event.a), 0xC0000001u);
        break;
    case ScriptEvent::KEY_PRESS:
        PostKeyMessage(true, uint8_t(event.a), 1);
        PostKeyMessage(false, uint8_t(event.a), 0xC0000001u);
        break;
    case ScriptEvent::MOUSE:
        headless.mouse.x += event.a;
        headless.mouse.y += event.b;
        headless.mouse.wheel += event.c;
        break;
    case ScriptEvent::PAD_CONNECT:
    case ScriptEvent::PAD_DISCONNECT:
    case ScriptEvent::PAD_BUTTON_DOWN:
    case ScriptEvent::PAD_BUTTON_UP:
    case ScriptEvent::PAD_AXIS:
        DeliverPad(event);
        break;
    case ScriptEvent::FOCUS_LOST:
        ReleaseButtons(FROM_MOUSE);
        PostMessage({WM_ACTIVATE, 0, 0});
        break;
    case ScriptEvent::FOCUS_GAINED:
        PostMessage({WM_ACTIVATE, 1, 0});
        break;
    case ScriptEvent::POINTER: {
        int x = event.a, y = event.b;
        if (HeadlessOutputChosen())
            OutputToLogical(HeadlessFit(), headless.windowWidth, headless.windowHeight, x, y, &x,
                            &y);
        PostMessage({WM_MOUSEMOVE, 0, uint32_t(x) | (uint32_t(y) << 16)});
        break;
    }
    case ScriptEvent::BUTTON_DOWN:
        ButtonEvent(event.a, true, FROM_MOUSE);
        break;
    case ScriptEvent::BUTTON_UP:
        ButtonEvent(event.a, false, FROM_MOUSE);
        break;
    case ScriptEvent::CLOSE:
        PostMessage({WM_CLOSE, 0, 0});
        break;
    case ScriptEvent::FULL_SCREEN:
        headless.fullScreen = !headless.fullScreen;
        PostMessage({WM_FULLSCREEN, headless.fullScreen ? 1u : 0u, 0});
        break;
    case ScriptEvent::HIDDEN:
        // As a browser tab hidden or being closed: the program may never run again.
        SuddenEndMayCome();
        break;
    case ScriptEvent::MINIMISE:
        if (!headless.minimised) {
            headless.minimised = true;
            WindowMinimised(true);
            PostMessage({WM_ACTIVATE, 0 | (1u << 16), 0});
        }
        break;
    case ScriptEvent::RESTORE:
        if (headless.minimised) {
            headless.minimised = false;
            WindowMinimised(false);
            PostMessage({WM_ACTIVATE, 1, 0});
        }
        break;
    case ScriptEvent::TEXT:
        PostTypedText(event.text.c_str());
        break;
    case ScriptEvent::END:
        break;
    }
}

void HeadlessPollEvents(uint32_t engineFrame)
{
    // Script frames count the frame steps since the script started, the first being frame 1.
    if (!headless.started) {
        headless.started = true;
        headless.firstFrame = engineFrame;
    }
    uint32_t frame = engineFrame - headless.firstFrame + 1;
    BeginFrameEvents(engineFrame);
    // While minimised no frame can pass, so the script skips ahead to its next frame: that is
    // what the user does next.
    if (headless.minimised && headless.next < headless.events.size() &&
        headless.events[headless.next].frame > frame)
        frame = headless.events[headless.next].frame;
    while (headless.next < headless.events.size() && headless.events[headless.next].frame <= frame)
        Deliver(headless.events[headless.next++]);
    // The sticks move the mouse once per frame step, as the frame's events left them.
    int dx, dy;
    TakePadMotion(engineFrame, &dx, &dy);
    headless.mouse.x += dx;
    headless.mouse.y += dy;

    if (headless.next == headless.events.size() && frame >= headless.endFrame) {
        if (headless.minimised)
            Deliver({frame, ScriptEvent::RESTORE, 0, 0, 0, {}});
        // The script is over: close the window once per frame step, which ends every loop in
        // turn until the program finishes. A program that never finishes is stopped.
        if (frame != headless.lastClosedFrame) {
            headless.lastClosedFrame = frame;
            PostMessage({WM_CLOSE, 0, 0});
        }
        if (frame > headless.endFrame + 100000) {
            fprintf(stderr, "vantrex: the headless script ended at frame %u but the program is "
                            "still running at frame %u\n", headless.endFrame, frame);
            exit(3);
        }
    }
}

// Output pixels of movement in frame pixels, the fraction carried to the next reading.
static int64_t MotionInFrame(int64_t moved, float scale, double* carry)
{
    double scaled = double(moved) / scale + *carry;
    double whole = std::trunc(scaled);
    *carry = scaled - whole;
    return int64_t(whole);
}

bool HeadlessReadMouse(MouseReading* reading)
{
    int64_t dx = headless.mouse.x, dy = headless.mouse.y;
    if (HeadlessOutputChosen()) {
        float scale = HeadlessFit().scale;
        dx = MotionInFrame(dx, scale, &headless.motionCarryX);
        dy = MotionInFrame(dy, scale, &headless.motionCarryY);
    }
    ScaleMouseMotion(0, &dx, &dy);
    *reading = headless.mouse;
    reading->x = int32_t(dx);
    reading->y = int32_t(dy);
    TakeButtons(reading->buttons);
    headless.mouse.x = headless.mouse.y = headless.mouse.wheel = 0;
    return true;
}

int HeadlessListControllers(ControllerInfo* list, int max)
{
    int count = 0;
    for (const HeadlessPad& pad : headless.pads) {
        if (count >= max)
            break;
        snprintf(list[count].name, sizeof list[count].name, "Headless pad %d", pad.number);
        list[count].deviceType = 0x15;
        count++;
    }
    return count;
}

// The hat's angle of each d-pad combination (up 1, right 2, down 4, left 8).
static uint32_t HatAngle(const HeadlessPad& pad)
{
    static const uint32_t angles[16] = {
        0xFFFFFFFFu, 0, 9000, 4500, 18000, 0xFFFFFFFFu, 13500, 0xFFFFFFFFu,
        27000, 31500, 0xFFFFFFFFu, 0xFFFFFFFFu, 22500, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    };
    int bits = (pad.buttons[PAD_DPAD_UP] ? 1 : 0) | (pad.buttons[PAD_DPAD_RIGHT] ? 2 : 0) |
               (pad.buttons[PAD_DPAD_DOWN] ? 4 : 0) | (pad.buttons[PAD_DPAD_LEFT] ? 8 : 0);
    return angles[bits];
}

bool HeadlessReadController(int i, ControllerState* state)
{
    if (i < 0 || size_t(i) >= headless.pads.size())
        return false;
    const HeadlessPad& pad = headless.pads[size_t(i)];
    *state = {};
    state->x = pad.axes[PAD_LEFTX] + 32768;
    state->y = pad.axes[PAD_LEFTY] + 32768;
    state->z = pad.axes[PAD_TRIGGERLEFT] + 32768;
    state->rx = pad.axes[PAD_RIGHTX] + 32768;
    state->ry = pad.axes[PAD_RIGHTY] + 32768;
    state->rz = pad.axes[PAD_TRIGGERRIGHT] + 32768;
    state->slider[0] = state->slider[1] = 32767;
    state->pov[0] = HatAngle(pad);
    state->pov[1] = state->pov[2] = state->pov[3] = 0xFFFFFFFFu;
    for (int b = 0; b < PAD_BUTTON_COUNT; b++)
        state->buttons[b] = pad.buttons[b] ? 0x80 : 0;
    return true;
}

}  // namespace plat
