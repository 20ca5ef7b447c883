// The desktop's typed text (the keyboard layout's characters, as SDL gives them in UTF-8) as
// the program reads it: in Windows-1252, with what that cannot show left out.
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TypedText, KeepsWhatWindows1252CanShow)
{
    struct Case {
        const char* what;
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"ASCII", "O'Neil-Ray 42", "O'Neil-Ray 42"},
        {"Latin-1 letters", "Zo\xC3\xAB \xC3\x85SA \xC3\x9F", "Zo\xEB \xC5SA \xDF"},
        {"the 0x80 row", "\xE2\x82\xAC \xC5\x93 \xE2\x80\x99 \xC5\xB8", "\x80 \x9C \x92 \x9F"},
        {"no byte for it", "a\xE2\x9C\x93" "b\xF0\x9F\x98\x80" "c\xD0\x96", "abc"},
        {"control characters", "a\tb\x7F\xC2\x85" "c", "abc"},
        {"broken UTF-8", "a\xC3" "b\x80" "c\xC0\xAF" "d\xFF", "abcd"},
    };
    for (const Case& c : cases) {
        plat::ClearTypedText();
        plat::PostTypedText(c.utf8);
        std::string got;
        for (int ch; (ch = vx::GetTypedChar()) != 0;) got += char(ch);
        EXPECT_EQ(got, c.bytes) << c.what;
    }
}

}  // namespace
