// SDL scancode to Windows virtual-key code, by key position.
//
// Scancodes name where a key sits, not what its cap says, so a French or German player's keys
// keep their places; the OEM keys get the codes a US layout gives the key at that place (the
// engine's GetChar table then turns them into the characters it expects). Left and right Shift,
// Ctrl and Alt share the generic codes, as Windows reports them in WM_KEYDOWN.
#include "engine/platform/sdl/sdl_keymap.h"

#include <SDL_scancode.h>

#include <array>

namespace plat::sdl {

namespace {

// A run of consecutive scancodes mapped to consecutive virtual-key codes.
struct KeyRun {
    SDL_Scancode first, last;
    uint8_t firstCode;
};

constexpr KeyRun kRuns[] = {
    // Letters, digits (SDL puts 0 after 9), function keys.
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 65},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, 49},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, 112},
    {SDL_SCANCODE_F13, SDL_SCANCODE_F24, 124},

    // Editing and control keys.
    {SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_PAUSE, SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_END, SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_UP, SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_APPLICATION, SDL_SCANCODE_APPLICATION, 93},

    // Modifiers; AltGr is the right Alt.
    {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_LGUI, SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, SDL_SCANCODE_RGUI, 92},

    // OEM keys, by their US names: ; = , - . / ` [ \ ] '
    {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_APOSTROPHE, 222},
    // The ISO keyboard's extra keys: left of Z, and left of Enter (where US has backslash).
    {SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_NONUSHASH, 220},

    // Keypad: the digits keep their NumLock-on codes whatever the lock's state, as the key's
    // place is what counts here.
    {SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, 97},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},
};

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> BuildTable()
{
    std::array<uint8_t, SDL_NUM_SCANCODES> table{};
    for (const KeyRun& run : kRuns) {
        for (int s = run.first; s <= run.last; s++)
            table[size_t(s)] = uint8_t(run.firstCode + (s - run.first));
    }
    return table;
}

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kTable = BuildTable();

}  // namespace

uint8_t VirtualKeyFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return kTable[size_t(scancode)];
}

}  // namespace plat::sdl
