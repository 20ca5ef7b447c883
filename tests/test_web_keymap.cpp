// Tests of the web backend's key map: the browser's KeyboardEvent.code names to Windows
// virtual-key codes by key position, which must agree with the SDL backend's map key for key,
// so a game plays with the same keys in a browser as on the desktop.

#include "engine/platform/sdl/sdl_keymap.h"
#include "engine/platform/web/web_keymap.h"

#include <gtest/gtest.h>

using plat::sdl::VirtualKeyFromScancode;
using plat::web::VirtualKeyFromCode;

namespace {

// The same physical key as the browser names it and as its SDL scancode (USB HID usage).
struct SameKey {
    const char* code;
    int scancode;
};

const SameKey kSameKeys[] = {
    {"KeyA", 4}, {"KeyM", 16}, {"KeyZ", 29}, {"Digit1", 30}, {"Digit9", 38}, {"Digit0", 39},
    {"F1", 58}, {"F11", 68}, {"F12", 69}, {"F13", 104}, {"F24", 115},
    {"Enter", 40}, {"NumpadEnter", 88}, {"Escape", 41}, {"Backspace", 42}, {"Tab", 43},
    {"Space", 44}, {"CapsLock", 57}, {"PrintScreen", 70}, {"ScrollLock", 71}, {"Pause", 72},
    {"Insert", 73}, {"Home", 74}, {"PageUp", 75}, {"Delete", 76}, {"End", 77},
    {"PageDown", 78}, {"ArrowRight", 79}, {"ArrowLeft", 80}, {"ArrowDown", 81}, {"ArrowUp", 82},
    {"ContextMenu", 101},
    {"ShiftLeft", 225}, {"ShiftRight", 229}, {"ControlLeft", 224}, {"ControlRight", 228},
    {"AltLeft", 226}, {"AltRight", 230}, {"MetaLeft", 227}, {"MetaRight", 231},
    {"Semicolon", 51}, {"Equal", 46}, {"Comma", 54}, {"Minus", 45}, {"Period", 55},
    {"Slash", 56}, {"Backquote", 53}, {"BracketLeft", 47}, {"Backslash", 49},
    {"BracketRight", 48}, {"Quote", 52}, {"IntlBackslash", 100},
    {"NumLock", 83}, {"NumpadDivide", 84}, {"NumpadMultiply", 85}, {"NumpadSubtract", 86},
    {"NumpadAdd", 87}, {"Numpad1", 89}, {"Numpad9", 97}, {"Numpad0", 98}, {"NumpadDecimal", 99},
};

}  // namespace

TEST(WebKeymap, EveryKeyGetsTheCodeTheDesktopGivesIt)
{
    for (const SameKey& k : kSameKeys) {
        int desktop = VirtualKeyFromScancode(k.scancode);
        EXPECT_NE(desktop, 0) << k.code << ": the desktop has no code for scancode " << k.scancode;
        EXPECT_EQ(VirtualKeyFromCode(k.code), desktop) << k.code;
    }
}

TEST(WebKeymap, UnknownAndMalformedNamesGiveZero)
{
    for (const char* code : {"", "Key", "Keya", "KeyAB", "Digit", "Digit10", "F0", "F25",
                             "F1x", "Numpad10", "AudioVolumeMute", "keya", "Unidentified"})
        EXPECT_EQ(VirtualKeyFromCode(code), 0) << '"' << code << '"';
    EXPECT_EQ(VirtualKeyFromCode(nullptr), 0);
}

// The level editor's Ctrl+S, Ctrl+Z and Ctrl+Y reach the game instead of the page's save and
// undo; the browser keeps its own window keys, reload, developer tools and anything with Meta.
TEST(WebKeymap, CtrlWithALetterIsTheGamesButTheBrowserKeepsItsOwn)
{
    struct Case {
        const char* code;
        bool ctrl, meta, browserKeeps;
    };
    const Case cases[] = {
        {"KeyS", true, false, false}, {"KeyZ", true, false, false}, {"KeyY", true, false, false},
        {"KeyR", true, false, true},  {"KeyW", true, false, true},  {"KeyT", true, false, true},
        {"Digit1", true, false, true}, {"Tab", true, false, true},  {"KeyS", false, true, true},
        {"KeyS", false, false, false}, {"Space", false, false, false}, {"F5", false, false, true},
        {"F12", false, false, true},  {"Key", true, false, true},   {"KeySS", true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::web::BrowserKeepsKey(c.code, c.ctrl, c.meta), c.browserKeeps)
            << c.code << (c.ctrl ? " with Ctrl" : "") << (c.meta ? " with Meta" : "");
}
