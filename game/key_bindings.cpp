// The key table play reads, the keys' names as the player reads them and settings.ini holds them,
// and the pad buttons that follow the table.
#include "game/key_bindings.h"
#include "engine/vantrex.h"

KeyBindings activeKeys;

namespace {

struct ActionNames {
    const char* setting;
    const char* title;
    const char* padButton;
};
constexpr ActionNames kActions[ActionCount] = {
    {"left", "Left", "d-pad left"},
    {"right", "Right", "d-pad right"},
    {"fire", "Fire / serve", "A"},
    {"nudge_left", "Nudge left", "left shoulder"},
    {"nudge_right", "Nudge right", "right shoulder"},
    {"pause", "Pause", "Start"},
    {"screenshot", "Screenshot", ""},
};

struct NamedKey {
    int code;
    const char* name;
};
// Letters, digits and F2 .. F12 are named by rule (KeyName); these by this table. The OEM keys
// are named by where they sit on a US keyboard, as the engine codes them by position.
constexpr NamedKey kNamedKeys[] = {
    {37, "Left"}, {39, "Right"}, {38, "Up"}, {40, "Down"},
    {32, "Space"}, {9, "Tab"}, {8, "Backspace"},
    {45, "Insert"}, {46, "Delete"}, {36, "Home"}, {35, "End"}, {33, "PageUp"}, {34, "PageDown"},
    {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"},
    {96, "Keypad0"}, {97, "Keypad1"}, {98, "Keypad2"}, {99, "Keypad3"}, {100, "Keypad4"},
    {101, "Keypad5"}, {102, "Keypad6"}, {103, "Keypad7"}, {104, "Keypad8"}, {105, "Keypad9"},
    {106, "KeypadMultiply"}, {111, "KeypadDivide"}, {110, "KeypadPeriod"},
    {188, "Comma"}, {190, "Period"}, {191, "Slash"}, {186, "Semicolon"}, {222, "Apostrophe"},
    {219, "LeftBracket"}, {221, "RightBracket"}, {220, "Backslash"}, {192, "Backquote"},
};

constexpr int kF1 = 0x70, kF2 = 0x71, kF12 = 0x7B;

bool SameNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != 0; i++) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return i == a.size() && b[i] == 0;
}

}  // namespace

const char* ActionSettingName(int action)
{
    return action >= 0 && action < ActionCount ? kActions[action].setting : "";
}

const char* ActionTitle(int action)
{
    return action >= 0 && action < ActionCount ? kActions[action].title : "";
}

const char* ActionPadButton(int action)
{
    return action >= 0 && action < ActionCount ? kActions[action].padButton : "";
}

// Escape leaves, Enter chooses and F1 pauses whatever else is bound, and M, + and - are the sound
// keys, read in every loop beside play: bound to an action, one press would do both.
bool KeyReserved(int code)
{
    switch (code) {
    case 27: case 13: case kF1: case 0x4D: case 187: case 189: case 107: case 109:
        return true;
    default:
        return false;
    }
}

std::string KeyName(int code)
{
    if (KeyReserved(code))
        return "";
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return std::string(1, char(code));
    if (code >= kF2 && code <= kF12)
        return "F" + std::to_string(code - kF1 + 1);
    for (const NamedKey& k : kNamedKeys)
        if (k.code == code)
            return k.name;
    return "";
}

int KeyCodeOfName(const std::string& name)
{
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        int code = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
        return KeyReserved(code) ? 0 : code;
    }
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (size_t i = 1; i < name.size(); i++) {
            if (name[i] < '0' || name[i] > '9')
                return 0;
            n = n * 10 + (name[i] - '0');
        }
        // "F02" is not a name the game writes, nor one a player would.
        return n >= 2 && n <= 12 && name[1] != '0' ? kF1 + n - 1 : 0;
    }
    for (const NamedKey& k : kNamedKeys)
        if (SameNoCase(name, k.name))
            return k.code;
    return 0;
}

int BindingConflict(const KeyBindings& keys, int action, int code)
{
    for (int other = 0; other < ActionCount; other++)
        if (other != action && keys.key[other] == code)
            return other;
    return -1;
}

bool ActionDown(int action)
{
    return vx::KeyDown(activeKeys.key[action]) != 0;
}

bool ActionHit(int action)
{
    return vx::KeyHit(activeKeys.key[action]) != 0;
}

// A serves, fires and chooses as the left mouse button, B and Back are Escape and d-pad up and
// down move through the menus: those stay whatever the keys.
void ApplyPadKeys(const KeyBindings& keys)
{
    vx::SetPadButtonKey(vx::PadDpadLeft, keys.key[ActionLeft]);
    vx::SetPadButtonKey(vx::PadDpadRight, keys.key[ActionRight]);
    vx::SetPadButtonKey(vx::PadLeftShoulder, keys.key[ActionNudgeLeft]);
    vx::SetPadButtonKey(vx::PadRightShoulder, keys.key[ActionNudgeRight]);
    vx::SetPadButtonKey(vx::PadStart, keys.key[ActionPause]);
}
