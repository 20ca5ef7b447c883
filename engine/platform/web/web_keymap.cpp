// KeyboardEvent.code to Windows virtual-key code, by key position.
//
// The browser's codes name where a key sits, as SDL's scancodes do on the desktop, so the same
// rules hold: a French or German player's keys keep their places, the OEM keys get the codes a
// US layout gives the key at that place, and left and right modifiers share the generic codes.
#include "engine/platform/web/web_keymap.h"

#include <cstring>

namespace plat::web {

namespace {

struct NamedKey {
    const char* code;
    uint8_t virtualKey;
};

constexpr NamedKey kKeys[] = {
    {"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9}, {"Space", 32},
    {"CapsLock", 20}, {"PrintScreen", 44}, {"ScrollLock", 145}, {"Pause", 19},
    {"Insert", 45}, {"Home", 36}, {"PageUp", 33}, {"Delete", 46}, {"End", 35},
    {"PageDown", 34}, {"ArrowRight", 39}, {"ArrowLeft", 37}, {"ArrowDown", 40},
    {"ArrowUp", 38}, {"ContextMenu", 93},

    {"ShiftLeft", 16}, {"ShiftRight", 16}, {"ControlLeft", 17}, {"ControlRight", 17},
    {"AltLeft", 18}, {"AltRight", 18}, {"MetaLeft", 91}, {"MetaRight", 92},
    {"OSLeft", 91}, {"OSRight", 92},

    {"Semicolon", 186}, {"Equal", 187}, {"Comma", 188}, {"Minus", 189}, {"Period", 190},
    {"Slash", 191}, {"Backquote", 192}, {"BracketLeft", 219}, {"Backslash", 220},
    {"BracketRight", 221}, {"Quote", 222}, {"IntlBackslash", 226},

    {"NumLock", 144}, {"NumpadDivide", 111}, {"NumpadMultiply", 106},
    {"NumpadSubtract", 109}, {"NumpadAdd", 107}, {"NumpadEnter", 13},
    {"NumpadDecimal", 110},
};

// The number after a prefix ("F12" gives 12), or -1 when the code is not prefix + digits.
int NumberAfter(const char* code, const char* prefix)
{
    size_t length = strlen(prefix);
    if (strncmp(code, prefix, length) != 0 || code[length] == '\0')
        return -1;
    int number = 0;
    for (const char* c = code + length; *c; c++) {
        if (*c < '0' || *c > '9' || number > 99)
            return -1;
        number = number * 10 + (*c - '0');
    }
    return number;
}

}  // namespace

uint8_t VirtualKeyFromCode(const char* code)
{
    if (!code)
        return 0;
    if (strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return uint8_t(code[3]);
    int n = NumberAfter(code, "Digit");
    if (n >= 0 && n <= 9)
        return uint8_t('0' + n);
    n = NumberAfter(code, "Numpad");
    if (n >= 0 && n <= 9)
        return uint8_t(96 + n);
    n = NumberAfter(code, "F");
    if (n >= 1 && n <= 24)
        return uint8_t(111 + n);
    for (const NamedKey& key : kKeys)
        if (strcmp(code, key.code) == 0)
            return key.virtualKey;
    return 0;
}

bool BrowserKeepsKey(const char* code, bool ctrl, bool meta)
{
    if (meta || strcmp(code, "F5") == 0 || strcmp(code, "F12") == 0)
        return true;
    if (!ctrl)
        return false;
    const bool letter = strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0;
    return !letter || strchr("RTWNQ", code[3]) != nullptr;
}

}  // namespace plat::web
