// Tests of the SDL backend's key map: SDL scancodes (USB HID usage numbers, written here as
// plain numbers so the test needs no SDL header) to Windows virtual-key codes by key position.

#include "engine/platform/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using plat::sdl::VirtualKeyFromScancode;

namespace {

struct KeyCase {
    int scancode;
    int code;
    const char* key;
};

// Scancode -> virtual-key code, covering each run of the map at both ends and every OEM key.
const KeyCase kKeys[] = {
    {4, 65, "A"},
    {29, 90, "Z"},
    {30, 49, "1"},
    {38, 57, "9"},
    {39, 48, "0 (after 9 in scancode order)"},
    {58, 112, "F1"},
    {68, 122, "F11"},
    {69, 123, "F12"},
    {40, 13, "Enter"},
    {88, 13, "keypad Enter"},
    {41, 27, "Escape"},
    {42, 8, "Backspace"},
    {43, 9, "Tab"},
    {44, 32, "Space"},
    {57, 20, "Caps Lock"},
    {72, 19, "Pause"},
    {70, 44, "Print Screen"},
    {71, 145, "Scroll Lock"},
    {73, 45, "Insert"},
    {74, 36, "Home"},
    {75, 33, "Page Up"},
    {76, 46, "Delete"},
    {77, 35, "End"},
    {78, 34, "Page Down"},
    {79, 39, "Right"},
    {80, 37, "Left"},
    {81, 40, "Down"},
    {82, 38, "Up"},
    {225, 16, "left Shift"},
    {229, 16, "right Shift"},
    {224, 17, "left Ctrl"},
    {228, 17, "right Ctrl"},
    {226, 18, "left Alt"},
    {230, 18, "right Alt (AltGr)"},
    {51, 186, "; key"},
    {46, 187, "= key"},
    {54, 188, ", key"},
    {45, 189, "- key"},
    {55, 190, ". key"},
    {56, 191, "/ key"},
    {53, 192, "` key"},
    {47, 219, "[ key"},
    {49, 220, "\\ key"},
    {48, 221, "] key"},
    {52, 222, "' key"},
    {100, 226, "ISO key left of Z"},
    {50, 220, "ISO key left of Enter"},
    {83, 144, "Num Lock"},
    {98, 96, "keypad 0"},
    {89, 97, "keypad 1"},
    {97, 105, "keypad 9"},
    {85, 106, "keypad *"},
    {87, 107, "keypad +"},
    {86, 109, "keypad -"},
    {99, 110, "keypad ."},
    {84, 111, "keypad /"},
};

}  // namespace

TEST(SdlKeymap, KeysMapByPositionToUsLayoutCodes)
{
    for (const KeyCase& k : kKeys)
        EXPECT_EQ(VirtualKeyFromScancode(k.scancode), k.code)
            << k.key << " (scancode " << k.scancode << ")";
}

TEST(SdlKeymap, KeysWithoutACodeAndOutOfRangeNumbersGiveZero)
{
    // Unknown, the "error roll-over" report, media keys (mute, volume), the last scancode, and
    // numbers outside the table.
    for (int scancode : {0, 1, 127, 128, 129, 511, -1, 512, 100000})
        EXPECT_EQ(VirtualKeyFromScancode(scancode), 0) << "scancode " << scancode;
}

// Two keys may only share a code where Windows gives them one (both Shifts, both Ctrls, both
// Alts, both Enters, and the two backslash positions); any other sharing is a slip in the table.
TEST(SdlKeymap, OnlyTheKnownPairsShareACode)
{
    std::map<int, std::set<int>> byCode;
    for (int scancode = 0; scancode < 512; scancode++) {
        int code = VirtualKeyFromScancode(scancode);
        if (code != 0)
            byCode[code].insert(scancode);
    }
    const std::map<int, std::set<int>> shared = {
        {13, {40, 88}}, {16, {225, 229}}, {17, {224, 228}}, {18, {226, 230}}, {220, {49, 50}},
    };
    for (const auto& [code, scancodes] : byCode) {
        auto expected = shared.find(code);
        if (expected != shared.end())
            EXPECT_EQ(scancodes, expected->second) << "code " << code;
        else
            EXPECT_EQ(scancodes.size(), 1u) << "code " << code << " comes from several keys";
    }
}
