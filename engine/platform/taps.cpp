// Taps that fall between two frame steps. The engine polls: a key or button that goes down and
// comes up again before the next step would leave no trace in the key table or the button mask.
// Here every key and button shows at most one change per step; a change that would undo one
// the engine has not yet seen waits for the next step, so a tap is held for exactly one step and
// two quick taps are two.
#include "engine/platform/input_shaping.h"

#include <deque>

namespace plat {

//------------------------------------------------------------------------------------------------
// Keys
//------------------------------------------------------------------------------------------------

namespace {

struct KeyEvent {
    bool down;
    uint8_t code;
    uint32_t lParam;
};

// Key messages that wait for a later step. Once one waits, every later one queues behind it, so
// the key queue still receives the codes in the order they were typed.
std::deque<KeyEvent> heldBack;
constexpr size_t kMaxHeldBack = 1024;

bool keyLevel[256];          // as the last posted message left the key
uint32_t keyChangedIn[256];  // the step number of the key's last posted change; 0 never
uint32_t stepNumber = 1;     // counts BeginFrameEvents calls with a new frame
uint32_t currentFrame;
bool frameSeen;

bool IsChange(const KeyEvent& e)
{
    return e.down != keyLevel[e.code];
}

bool MustWait(const KeyEvent& e)
{
    return IsChange(e) && keyChangedIn[e.code] == stepNumber;
}

void Post(const KeyEvent& e)
{
    if (IsChange(e)) {
        keyLevel[e.code] = e.down;
        keyChangedIn[e.code] = stepNumber;
    }
    PostMessage({e.down ? WM_KEYDOWN : WM_KEYUP, e.code, e.lParam});
}

}  // namespace

void BeginFrameEvents(uint32_t frame)
{
    if (frameSeen && frame == currentFrame)
        return;
    frameSeen = true;
    currentFrame = frame;
    stepNumber++;
    while (!heldBack.empty() && !MustWait(heldBack.front())) {
        Post(heldBack.front());
        heldBack.pop_front();
    }
}

void PostKeyMessage(bool down, uint8_t code, uint32_t lParam)
{
    KeyEvent e = {down, code, lParam};
    // A flood too long to spread over the steps goes through as it comes: a tap lost or out of
    // order is better than a key that never comes up.
    if (heldBack.size() >= kMaxHeldBack || (heldBack.empty() && !MustWait(e)))
        Post(e);
    else
        heldBack.push_back(e);
}

bool KeyLevel(uint8_t code)
{
    return keyLevel[code];
}

void ResetKeyTaps()
{
    heldBack.clear();
    for (int i = 0; i < 256; i++) {
        keyLevel[i] = false;
        keyChangedIn[i] = 0;
    }
    stepNumber = 1;
    frameSeen = false;
}

//------------------------------------------------------------------------------------------------
// Mouse buttons
//------------------------------------------------------------------------------------------------

namespace {

struct Button {
    bool held[2];        // by source
    bool level;          // held by either source, after every event so far
    bool shown;          // as the last reading reported it
    uint8_t pending;     // changes between shown and level not yet reported
};

Button buttons[8];

// Changes alternate, so their count is all that needs keeping; a burst beyond this is cut by
// whole taps.
constexpr uint8_t kMaxPending = 8;

void SetLevel(Button& b)
{
    bool level = b.held[FROM_MOUSE] || b.held[FROM_PAD];
    if (level == b.level)
        return;
    b.level = level;
    b.pending = uint8_t(b.pending + 1);
    if (b.pending > kMaxPending)
        b.pending = uint8_t(b.pending - 2);
}

}  // namespace

void ButtonEvent(int slot, bool down, ButtonSource source)
{
    if (slot < 0 || slot >= 8)
        return;
    buttons[slot].held[source] = down;
    SetLevel(buttons[slot]);
}

void ReleaseButtons(ButtonSource source)
{
    for (int slot = 0; slot < 8; slot++)
        ButtonEvent(slot, false, source);
}

void TakeButtons(uint8_t bytes[8])
{
    for (int slot = 0; slot < 8; slot++) {
        Button& b = buttons[slot];
        if (b.pending > 0) {
            b.shown = !b.shown;
            b.pending--;
        }
        bytes[slot] = b.shown ? 0x80 : 0;
    }
}

void ResetButtons()
{
    for (Button& b : buttons)
        b = {};
}

}  // namespace plat
