// The page's events: keys, mouse, wheel, focus, the tab's visibility and the pointer lock; the
// gamepads' sticks as mouse movement (the pads themselves are read in web_pads.cpp).
//
// The browser calls back whenever it gets an event, which is while the game's loop waits for its
// next frame. The callbacks only queue what happened; PollEvents turns the queue into window
// messages in order, inside the frame step, as the other backends do with their events. While
// the pointer is locked the page moves the pointer the engine sees from the relative motion, as
// SDL's relative mode does on the desktop; unlocked, the pointer is where the mouse is over the
// canvas, scaled from the canvas's size on the page to the frame's.
#include "engine/platform/input_shaping.h"
#include "engine/platform/frame_fit.h"
#include "engine/platform/web/web_internal.h"
#include "engine/platform/web/web_keymap.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace plat::web {

namespace {

struct PageEvent {
    enum Kind { KEY, TEXT, MOTION, POSITION, BUTTON, WHEEL, FOCUS, VISIBLE, LOCK } kind;
    int a, b;                   // KEY: code, repeat; MOTION: dx, dy; POSITION: x, y;
                                // BUTTON: slot; WHEEL: Windows wheel units
    bool on;                    // KEY, BUTTON: down; FOCUS, VISIBLE, LOCK: gained
    char text[8];               // TEXT: one character, UTF-8
};

std::vector<PageEvent> queued;
bool listening;

// Movement and wheel gathered since the last reading.
int64_t countedX, countedY, countedWheel;
// The fraction of a frame pixel of locked movement not yet moved.
double motionCarryX, motionCarryY;

void Queue(PageEvent event)
{
    // A page left alone in a background tab must not grow without end.
    if (queued.size() < 4096)
        queued.push_back(event);
}

// One character typed: the key's name when it is a single UTF-8 character.
bool IsOneCharacter(const char* key)
{
    size_t length = strlen(key);
    if (length == 0 || length > 4)
        return false;
    unsigned char first = static_cast<unsigned char>(key[0]);
    size_t expected = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3
                                                      : first >= 0xC0 ? 2 : 0;
    return expected == length;
}

// Keys the browser keeps for itself (web_keymap.h says which). Everything else is the game's,
// Space and the arrows included, which would otherwise scroll the page.
bool BrowserKeeps(const EmscriptenKeyboardEvent* key)
{
    return BrowserKeepsKey(key->code, key->ctrlKey, key->metaKey);
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* key, void*)
{
    WakeAudio();
    uint8_t code = VirtualKeyFromCode(key->code);
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (code != 0)
        Queue({PageEvent::KEY, code, key->repeat ? 1 : 0, down, {}});
    if (down && !key->ctrlKey && !key->metaKey && IsOneCharacter(key->key)) {
        PageEvent text = {PageEvent::TEXT, 0, 0, true, {}};
        memcpy(text.text, key->key, strlen(key->key) + 1);
        Queue(text);
    }
    return code != 0 && !BrowserKeeps(key);
}

// The button's slot in a reading: 0 left, 1 right, 2 middle; -1 for others.
int ButtonSlot(unsigned short button)
{
    switch (button) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    case 4: return 4;
    default: return -1;
    }
}

EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* mouse, void*)
{
    bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (down) {
        WakeAudio();
        ApplyPointerMode();
    }
    int slot = ButtonSlot(mouse->button);
    if (slot >= 0)
        Queue({PageEvent::BUTTON, slot, 0, down, {}});
    return true;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* mouse, void*)
{
    // Page pixels to the canvas's own (the output's), then to the frame as the device draws it
    // there: movement is divided by the output scale, the fraction carried, as on the desktop.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    int outputWidth = 0, outputHeight = 0;
    CanvasOutputSize(&outputWidth, &outputHeight);
    const bool sized = cssWidth > 0 && cssHeight > 0 && outputWidth > 0 && outputHeight > 0;
    if (mouse->movementX != 0 || mouse->movementY != 0) {
        int dx = int(mouse->movementX), dy = int(mouse->movementY);
        if (sized) {
            OutputFit fit = FitOutput(page.width, page.height, outputWidth, outputHeight);
            dx = MotionInFrame(dx, outputWidth / cssWidth, fit.scale, &motionCarryX);
            dy = MotionInFrame(dy, outputHeight / cssHeight, fit.scale, &motionCarryY);
        }
        if (dx != 0 || dy != 0)
            Queue({PageEvent::MOTION, dx, dy, false, {}});
    }
    if (!page.locked) {
        if (sized) {
            OutputFit fit = FitOutput(page.width, page.height, outputWidth, outputHeight);
            int x = 0, y = 0;
            OutputToLogical(fit, page.width, page.height,
                            int(std::floor(mouse->targetX * outputWidth / cssWidth)),
                            int(std::floor(mouse->targetY * outputHeight / cssHeight)), &x, &y);
            Queue({PageEvent::POSITION, x, y, false, {}});
        }
    }
    return false;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* wheel, void*)
{
    // One notch is 120 Windows wheel units, away from the player positive; browsers report
    // pixels or lines downwards, in amounts that differ between them, so each event is a notch.
    if (wheel->deltaY != 0)
        Queue({PageEvent::WHEEL, wheel->deltaY < 0 ? 120 : -120, 0, false, {}});
    return true;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*)
{
    Queue({PageEvent::FOCUS, 0, 0, type == EMSCRIPTEN_EVENT_FOCUS, {}});
    return false;
}

// A hidden page may be closed or dropped without the game's loop running again (a closing tab is
// hidden first), so the program keeps what it must at once, not at the next frame step.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* change, void*)
{
    if (change->hidden)
        SuddenEndMayCome();
    Queue({PageEvent::VISIBLE, 0, 0, !change->hidden, {}});
    return false;
}

const char* OnLeavingPage(int, const void*, void*)
{
    SuddenEndMayCome();
    return nullptr;   // no question to the player: what matters is kept
}

EM_BOOL OnPointerLock(int, const EmscriptenPointerlockChangeEvent* change, void*)
{
    Queue({PageEvent::LOCK, 0, 0, change->isActive != 0, {}});
    return false;
}

void Post(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    PostMessage({message, wParam, lParam});
}

// Reports a new pointer position, clamped to the client area; an unchanged one is not reported.
void MovePointer(int x, int y)
{
    x = std::clamp(x, 0, page.width - 1);
    y = std::clamp(y, 0, page.height - 1);
    if (x == page.pointerX && y == page.pointerY)
        return;
    page.pointerX = x;
    page.pointerY = y;
    Post(WM_MOUSEMOVE, 0, uint32_t(x) | (uint32_t(y) << 16));
}

void Take(const PageEvent& event)
{
    switch (event.kind) {
    case PageEvent::KEY:
        // lParam as Windows fills it: repeat count 1, bit 30 when already down, bit 31 on release.
        if (event.on)
            PostKeyMessage(true, uint8_t(event.a), event.b ? 0x40000001u : 1u);
        else
            PostKeyMessage(false, uint8_t(event.a), 0xC0000001u);
        break;
    case PageEvent::TEXT:
        PostTypedText(event.text);
        break;
    case PageEvent::MOTION:
        countedX += event.a;
        countedY += event.b;
        if (page.locked) {
            int64_t dx = event.a, dy = event.b;
            ScaleMouseMotion(1, &dx, &dy);
            MovePointer(page.pointerX + int(dx), page.pointerY + int(dy));
        }
        break;
    case PageEvent::POSITION:
        MovePointer(event.a, event.b);
        break;
    case PageEvent::BUTTON:
        ButtonEvent(event.a, event.on, FROM_MOUSE);
        break;
    case PageEvent::WHEEL:
        countedWheel += event.a;
        break;
    case PageEvent::FOCUS:
        if (!event.on)
            ReleaseButtons(FROM_MOUSE);   // buttons released elsewhere never come back
        if (!page.minimised)
            Post(WM_ACTIVATE, event.on ? 1 : 0, 0);
        break;
    case PageEvent::VISIBLE:
        if (!event.on && !page.minimised) {
            page.minimised = true;
            ReleaseButtons(FROM_MOUSE);
            WindowMinimised(true);
            Post(WM_ACTIVATE, 0 | (1u << 16), 0);
        } else if (event.on && page.minimised) {
            page.minimised = false;
            WindowMinimised(false);
            Post(WM_ACTIVATE, 1, 0);
        }
        break;
    case PageEvent::LOCK:
        // Losing the lock (Escape, or the player switching away) is losing the game's focus: the
        // game pauses, and the click that locks again brings it back.
        if (page.locked != event.on) {
            page.locked = event.on;
            if (!page.minimised)
                Post(WM_ACTIVATE, event.on ? 1 : 0, 0);
        }
        break;
    }
}

}  // namespace

void ListenToPage()
{
    if (listening)
        return;
    listening = true;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_keydown_callback(window, nullptr, true, OnKey);
    emscripten_set_keyup_callback(window, nullptr, true, OnKey);
    emscripten_set_mousedown_callback(kCanvas, nullptr, true, OnMouseButton);
    emscripten_set_mouseup_callback(window, nullptr, true, OnMouseButton);
    emscripten_set_mousemove_callback(kCanvas, nullptr, true, OnMouseMove);
    emscripten_set_wheel_callback(kCanvas, nullptr, true, OnWheel);
    emscripten_set_blur_callback(window, nullptr, true, OnFocus);
    emscripten_set_focus_callback(window, nullptr, true, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, true, OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, OnLeavingPage);
    emscripten_set_pointerlockchange_callback(document, nullptr, true, OnPointerLock);
}

void ApplyPointerMode()
{
    if (!page.open)
        return;
    if (!page.pointerVisible && !page.locked)
        emscripten_request_pointerlock(kCanvas, true);
    else if (page.pointerVisible && page.locked)
        emscripten_exit_pointerlock();
}

void TakePageEvents(uint32_t frame)
{
    BeginFrameEvents(frame);
    // Taken whole first: a message posted on the way must not see the queue change under it.
    std::vector<PageEvent> events;
    events.swap(queued);
    for (const PageEvent& event : events)
        Take(event);
    // The pads after the page's own events; their sticks move the mouse and the pointer once a
    // frame step, as they do on the desktop.
    TakePagePads(frame);
    int dx, dy;
    TakePadMotion(frame, &dx, &dy);
    if (dx != 0 || dy != 0) {
        countedX += dx;
        countedY += dy;
        MovePointer(page.pointerX + dx, page.pointerY + dy);
    }
}

void TakeMouse(MouseReading* reading)
{
    ScaleMouseMotion(0, &countedX, &countedY);
    auto clamp32 = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    reading->x = clamp32(countedX);
    reading->y = clamp32(countedY);
    reading->wheel = clamp32(countedWheel);
    TakeButtons(reading->buttons);
    countedX = countedY = countedWheel = 0;
}

}  // namespace plat::web
