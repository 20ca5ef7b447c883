// Polled input: the key table and key queue that the window procedure fills, the pointer
// position, the mouse reading and button mask of each frame step, and the game controllers.
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

#include <cstring>

namespace vx {

// 1 for each key code whose last message was a press; KeyHit clears an entry early.
static uint8_t keyTable[256];
// Ring of pressed codes in press order; it is empty when queueRead equals queueWrite.
static int keyQueue[256];
static int queueRead, queueWrite;

static int pointerX, pointerY;
// The frame's raw mouse reading: x, y and wheel are what the Speed queries return.
static plat::MouseReading mouse;
static int buttonMask;
static int wheelTotal;
// Shared by every MouseReleased mask; see Released.
static uint8_t mouseLatch;

static const int maxControllers = 100;
static plat::ControllerInfo controllers[maxControllers];
static plat::ControllerState controllerStates[maxControllers];
static int controllerCount;
static bool controllersListed;
static uint32_t controllerListVersion;
// One latch for every button of every controller, used by JoyHit.
static uint8_t joyLatch;

//------------------------------------------------------------------------------------------------
// Fed by the window procedure and the frame step
//------------------------------------------------------------------------------------------------

void ApplyKey(bool down, int code)
{
    // Only the low byte is kept: 0x141 is stored as 0x41. Releases update the table but are never
    // queued.
    code &= 255;
    keyTable[code] = down ? 1 : 0;
    if (down) {
        keyQueue[queueWrite] = code;
        queueWrite = (queueWrite + 1) % 256;
    }
}

void ApplyPointer(int x, int y)
{
    pointerX = x;
    pointerY = y;
}

void ApplyMouseReading(int x, int y, int wheel, int buttons)
{
    mouse.x = x;
    mouse.y = y;
    mouse.wheel = wheel;
    for (int i = 0; i < 8; i++)
        mouse.buttons[i] = (buttons >> i) & 1 ? 0x80 : 0;
    // The total turns over like the wheel's own counter would, however long the run.
    wheelTotal = int32_t(uint32_t(wheelTotal) + uint32_t(wheel));
    buttonMask = buttons & 0xFF;
}

// While a journal plays, the player's own keys and pointer belong to the replay's viewer.
void KeyMessage(bool down, int code)
{
    // Live keys during playback reach only the viewer's table: they change neither the replayed
    // state nor the journal.
    if (JournalPlaying()) {
        LiveKeyMessage(down, code & 255);
        return;
    }
    ApplyKey(down, code);
    JournalKeyMessage(down, code & 255);
}

void PointerMessage(int x, int y)
{
    if (JournalPlaying())
        return;
    ApplyPointer(x, y);
    JournalPointerMessage(x, y);
}

void ReadMouseDevice()
{
    plat::MouseReading reading;
    if (!plat::Current().ReadMouse(&reading))
        memset(&reading, 0, sizeof reading);
    int buttons = 0;
    for (int i = 0; i < 8; i++)
        if (reading.buttons[i] & 0x80)
            buttons |= 1 << i;
    if (JournalPlaying()) {
        LiveMouseReading(reading.x, reading.y, reading.wheel, buttons);
        return;
    }
    ApplyMouseReading(reading.x, reading.y, reading.wheel, buttons);
    JournalMouseReading(reading.x, reading.y, reading.wheel, buttons);
}

void SaveInputState(InputState* state)
{
    // The key queue is not part of the saved state.
    memcpy(state->keys, keyTable, sizeof keyTable);
    state->pointerX = pointerX;
    state->pointerY = pointerY;
    state->mouseX = mouse.x;
    state->mouseY = mouse.y;
    state->wheel = mouse.wheel;
    state->wheelTotal = wheelTotal;
    state->buttons = buttonMask;
    state->mouseLatch = mouseLatch;
}

void RestoreInputState(const InputState& state)
{
    // Flushing empties the key queue, which the state does not carry.
    FlushKeys();
    memcpy(keyTable, state.keys, sizeof keyTable);
    pointerX = state.pointerX;
    pointerY = state.pointerY;
    // ApplyMouseReading adds the wheel to wheelTotal, so the saved total is written again after
    // it.
    ApplyMouseReading(state.mouseX, state.mouseY, state.wheel, state.buttons);
    wheelTotal = state.wheelTotal;
    mouseLatch = state.mouseLatch;
}

void OpenControllers()
{
    controllerListVersion = plat::ControllerListVersion();
    controllerCount = plat::Current().ListControllers(controllers, maxControllers);
    controllersListed = true;
    // States are zeroed because a controller's index may change with the new list, and an old
    // reading must not show up under another controller.
    memset(controllerStates, 0, sizeof controllerStates);
}

void CloseControllers()
{
    controllerCount = 0;
    controllersListed = false;
}

void UpdateJoys()
{
    // Controllers plugged in or pulled out since the list was made.
    if (controllersListed && controllerListVersion != plat::ControllerListVersion())
        OpenControllers();
    for (int j = 0; j < controllerCount; j++) {
        plat::ControllerState state;
        // A failed read keeps the controller's previous state.
        if (plat::Current().ReadController(j, &state))
            controllerStates[j] = state;
    }
}

//------------------------------------------------------------------------------------------------
// Keyboard
//------------------------------------------------------------------------------------------------

static bool ValidKey(int code)
{
    return code >= 0 && code < 256;
}

int KeyDown(int code)
{
    return ValidKey(code) ? keyTable[code] : 0;
}

int KeyHit(int code)
{
    if (!ValidKey(code))
        return 0;
    int hit = keyTable[code];
    // Clearing the entry makes a second call return 0 until the next press, and KeyDown also reads
    // 0 until then.
    keyTable[code] = 0;
    return hit;
}

int KeyHeld(int code)
{
    // Asks the platform for the key's current level instead of reading the table.
    return ValidKey(code) && plat::KeyLevel(uint8_t(code)) ? 1 : 0;
}

void FlushKeys()
{
    memset(keyTable, 0, sizeof keyTable);
    memset(keyQueue, 0, sizeof keyQueue);
    queueRead = queueWrite = 0;
}

int WaitKey()
{
    FlushKeys();
    // A step returning 0 ends the wait only when the program is ending; a 0 for other reasons,
    // such as a lost device, keeps it waiting.
    while (queueRead == queueWrite)
        if (!FrameStep() && ProgramEnding())
            return 0;
    int code = keyQueue[queueRead];
    queueRead = (queueRead + 1) % 256;
    return code;
}

// The keyboard table the engine's text entry has always used (an Italian layout's symbols on
// the US key positions); result bytes above 127 are Windows-1252.
struct KeyRule {
    int code;
    int result;
};

static const KeyRule shiftAltRules[] = {{186, '{'}, {187, '}'}};
static const KeyRule shiftRules[] = {
    {48, '='}, {49, '!'}, {50, '"'}, {51, 163}, {52, '$'}, {53, '%'}, {54, '&'}, {55, '/'},
    {56, '('}, {57, ')'}, {188, ';'}, {189, '_'}, {190, ':'}, {220, '|'}, {219, '?'},
    {221, '^'}, {226, '>'}, {186, 232}, {187, '*'}, {192, 231}, {222, 176}, {191, 167},
};
static const KeyRule altRules[] = {{186, '['}, {187, ']'}, {192, '@'}, {222, '#'}};
static const KeyRule plainRules[] = {
    {188, ','}, {189, '-'}, {190, '.'}, {220, '\\'}, {219, '\''}, {221, 236}, {226, '<'},
    {186, 232}, {187, '+'}, {192, 242}, {222, 224}, {191, 249}, {110, '.'}, {111, '/'},
    {106, '*'}, {109, '-'}, {107, '+'},
};

// Returns the first matching result, or -1 when the code has no rule.
template <int N>
static int FindRule(const KeyRule (&rules)[N], int code)
{
    for (const KeyRule& rule : rules)
        if (rule.code == code)
            return rule.result;
    return -1;
}

int GetChar()
{
    // Returns 0 when no press is queued; otherwise it consumes one press.
    if (queueRead == queueWrite)
        return 0;
    int code = keyQueue[queueRead];
    queueRead = (queueRead + 1) % 256;
    return KeyChar(code);
}

int KeyChar(int code)
{
    if (code == 32)
        return 32;
    // Table entries 16 and 18 are read as shift and alt, so a KeyHit on those codes also changes
    // what this returns.
    bool shift = keyTable[16] != 0;
    bool alt = keyTable[18] != 0;
    int result;
    // The tables are tried from shift plus alt down to plain. For example, code 186 gives '{' with
    // both held, 232 with shift alone, '[' with alt alone and 232 with neither.
    if (shift && alt && (result = FindRule(shiftAltRules, code)) >= 0)
        return result;
    if (shift) {
        if (code >= 65 && code <= 90)
            return code;
        if ((result = FindRule(shiftRules, code)) >= 0)
            return result;
    }
    if (alt && (result = FindRule(altRules, code)) >= 0)
        return result;
    if (code >= 65 && code <= 90)
        return code + 32;
    if (code >= 48 && code <= 57)
        return code;
    // Codes 96 to 105 map to the digits 48 to 57; any code no rule covers is returned unchanged.
    if (code >= 96 && code <= 105)
        return code - 48;
    if ((result = FindRule(plainRules, code)) >= 0)
        return result;
    return code;
}

// For text entry that takes its characters from the keyboard layout: only the editing keys
// matter, and their codes must not be confused with the characters GetChar makes of others.
int GetKeyCode()
{
    if (queueRead == queueWrite)
        return 0;
    int code = keyQueue[queueRead];
    queueRead = (queueRead + 1) % 256;
    return code;
}

//------------------------------------------------------------------------------------------------
// Mouse
//------------------------------------------------------------------------------------------------

int MouseX() { return pointerX; }
int MouseY() { return pointerY; }
int MouseXSpeed() { return mouse.x; }
int MouseYSpeed() { return mouse.y; }
int MouseZSpeed() { return mouse.wheel; }
int MouseZ() { return wheelTotal; }
int MouseButtons() { return buttonMask; }

// 1 once when what the latch follows is let go: the latch is set while it is held and cleared
// by the call that finds it up again.
static int Released(bool held, uint8_t* latch)
{
    if (held && !*latch) {
        *latch = 1;
        return 0;
    }
    if (!held && *latch) {
        *latch = 0;
        return 1;
    }
    return 0;
}

int MouseDown(int mask)
{
    // Every bit of the mask must be down: with buttons 1 down, mask 3 gives 0, and mask 0 always
    // gives 1.
    return (buttonMask & mask) == mask ? 1 : 0;
}

int MouseReleased(int mask)
{
    // One latch for every mask: asking for two masks in one frame makes them share it.
    return Released((buttonMask & mask) == mask, &mouseLatch);
}

void FlushMouse()
{
    // Only the button mask is cleared; the movement and wheel readings stay.
    buttonMask = 0;
}

int WaitMouse()
{
    FlushMouse();
    while (buttonMask == 0)
        if (!FrameStep() && ProgramEnding())
            return 0;
    return buttonMask;
}

// The stored pointer changes at once, so MouseX and MouseY read the new place before the window
// reports it.
void MoveMouse(int x, int y)
{
    pointerX = x;
    pointerY = y;
    plat::Current().WarpPointer(x, y);
}

//------------------------------------------------------------------------------------------------
// Game controllers
//------------------------------------------------------------------------------------------------

static const plat::ControllerState* Controller(int j)
{
    // Null before the list is made and for any index outside it.
    if (!controllersListed || j < 0 || j >= controllerCount)
        return nullptr;
    return &controllerStates[j];
}

VString JoyName(int j)
{
    if (!Controller(j))
        return VString();
    return VString(controllers[j].name);
}

int JoyType(int j)
{
    if (!Controller(j))
        return 0;
    // Maps the platform's device type onto 1, 2 or 0; every type not listed gives 0.
    switch (controllers[j].deviceType) {
    case 0x15:
        return 1;
    case 0x14:
    case 0x16:
    case 0x17:
        return 2;
    default:
        return 0;
    }
}

int JoyDown(int button, int j)
{
    const plat::ControllerState* state = Controller(j);
    if (!state || button < 1 || button > 128)
        return 0;
    // Buttons are numbered from 1: button 1 reads buttons[0].
    return (state->buttons[button - 1] & 0x80) ? 1 : 0;
}

int JoyHit(int button, int j)
{
    if (!Controller(j))
        return 0;
    return Released(JoyDown(button, j) != 0, &joyLatch);
}

int GetJoy(int j)
{
    const plat::ControllerState* state = Controller(j);
    if (!state)
        return 0;
    // The lowest-numbered button that is down, numbered from 1; 0 when none is.
    for (int i = 0; i < 128; i++)
        if (state->buttons[i] & 0x80)
            return i + 1;
    return 0;
}

int WaitJoy(int j)
{
    while (GetJoy(j) != 0)
        if (!FrameStep() && ProgramEnding())
            return 0;
    return 0;
}

static float AxisFloat(int value)
{
    // Maps 0 to -1.0 and 65535 to 1.0; 32767 gives about -0.000015, not exactly 0.
    return float((value - 32767.5) / 32767.5);
}

static float AxisDir(int value)
{
    return float((value - 32767) / 32767);
}

float JoyX(int j) { return Controller(j) ? AxisFloat(Controller(j)->x) : 0; }
float JoyY(int j) { return Controller(j) ? AxisFloat(Controller(j)->y) : 0; }
float JoyZ(int j) { return Controller(j) ? AxisFloat(Controller(j)->z) : 0; }
float JoyXDir(int j) { return Controller(j) ? AxisDir(Controller(j)->x) : 0; }
float JoyYDir(int j) { return Controller(j) ? AxisDir(Controller(j)->y) : 0; }
float JoyZDir(int j) { return Controller(j) ? AxisDir(Controller(j)->z) : 0; }

int JoyHat(int j)
{
    // Only the first point-of-view value is reported.
    return Controller(j) ? int(Controller(j)->pov[0]) : 0;
}

}  // namespace vx
