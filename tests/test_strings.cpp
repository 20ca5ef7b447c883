// Tests of VString and the text operations: parts, search, replace, case, justification,
// number conversion, and the fixed work areas that cut long results.

#include "engine/vantrex.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Texts come back as std::string so a failing check prints both sides.
std::string S(const vx::VString& s)
{
    // Going through std::string makes EXPECT_EQ compare the characters; two raw char pointers
    // would be compared by address.
    return std::string(s.c_str());
}

// Builds the long inputs and expected texts for the limit tests, e.g. Repeat('a', 3) gives "aaa".
std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}

}  // namespace

//------------------------------------------------------------------------------------------------
// The string itself
//------------------------------------------------------------------------------------------------

TEST(VString, ConstructionGivesOwnExactBlocks)
{
    // Even a default string must own a block, so text is never null and reads through c_str always
    // have a terminator to stop at.
    vx::VString empty;
    ASSERT_NE(empty.text, nullptr);
    EXPECT_EQ(S(empty), "");

    // A null pointer is expected to give the same owned empty text as the default constructor.
    vx::VString fromNull(static_cast<const char*>(nullptr));
    ASSERT_NE(fromNull.text, nullptr);
    EXPECT_EQ(S(fromNull), "");

    vx::VString original("abc");
    vx::VString copy(original);
    // The copy must have its own block. Writing into copy.text and then reading the original
    // proves the bytes were duplicated and not just the pointer.
    EXPECT_NE(copy.text, original.text);
    copy.text[0] = 'X';
    EXPECT_EQ(S(original), "abc");
}

TEST(VString, AssignmentCopiesAndSurvivesSelfAssignment)
{
    vx::VString target("old text");
    vx::VString source("new");
    target = source;
    EXPECT_EQ(S(target), "new");
    // After assignment the target still holds a block distinct from the source, just as after copy
    // construction.
    EXPECT_NE(target.text, source.text);

    // Assigning through a reference to itself must leave the text as it was.
    vx::VString& alias = target;
    target = alias;
    EXPECT_EQ(S(target), "new");
}

TEST(VString, FilledStringHasAtLeastOneByte)
{
    EXPECT_EQ(S(vx::FilledString(3, 'a')), "aaa");
    // A count below one is raised to a single fill byte, so 0 and -4 both give "x" rather than an
    // empty text.
    EXPECT_EQ(S(vx::FilledString(0, 'x')), "x");
    EXPECT_EQ(S(vx::FilledString(-4, 'x')), "x");
}

TEST(VString, CharAtAndSetCharAtReachTheBytes)
{
    vx::VString s("abc");
    // Indexes are zero-based. CharAt gives a pointer to the byte, and SetCharAt writes into the
    // string in place.
    EXPECT_EQ(*vx::CharAt(s, 2), 'c');
    vx::SetCharAt(s, 1, 'B');
    EXPECT_EQ(S(s), "aBc");
}

//------------------------------------------------------------------------------------------------
// Joining
//------------------------------------------------------------------------------------------------

TEST(Strings, ConcatAndAppend)
{
    EXPECT_EQ(S(vx::VString("ab") + vx::VString("cd")), "abcd");
    EXPECT_EQ(S(vx::Concat("", "")), "");

    vx::VString s("ab");
    vx::Append(s, vx::VString("cd"));
    vx::Append(s, 'e');
    EXPECT_EQ(S(s), "abcde");
    // Here the source and destination are the same string, and the expected result is the old text
    // twice.
    vx::Append(s, s);
    EXPECT_EQ(S(s), "abcdeabcde");
}

TEST(Strings, ConcatKeepsAtMost255Bytes)
{
    // 200 + 200 = 400 bytes are cut to the first 255: all 200 a's followed by 55 b's.
    std::string a = Repeat('a', 200);
    std::string b = Repeat('b', 200);
    vx::VString joined = vx::Concat(a.c_str(), b.c_str());
    EXPECT_EQ(S(joined), (a + b).substr(0, 255));

    // Exactly 255 bytes is the boundary and survives whole. A 1000-byte second part alone is still
    // cut to 255.
    std::string exact = Repeat('c', 255);
    EXPECT_EQ(S(vx::Concat(exact.c_str(), "")), exact);
    EXPECT_EQ(S(vx::Concat("", Repeat('d', 1000).c_str())), Repeat('d', 255));
}

TEST(Strings, AppendHasNoLimit)
{
    // Unlike Concat, Append grows past 255. The strlen check confirms the terminator sits at byte
    // 400.
    vx::VString s(Repeat('a', 200).c_str());
    vx::Append(s, vx::VString(Repeat('b', 200).c_str()));
    EXPECT_EQ(S(s), Repeat('a', 200) + Repeat('b', 200));
    EXPECT_EQ(std::strlen(s.text), 400u);
}

//------------------------------------------------------------------------------------------------
// Parts and search
//------------------------------------------------------------------------------------------------

TEST(Strings, LeftRightMid)
{
    // Each Case holds an already computed result, so every call runs while the array is built,
    // before any check.
    struct Case {
        const char* what;
        vx::VString result;
        const char* expected;
    };
    const vx::VString abc("abc");
    // The expectations clamp everything to the text: counts past the end are cut, and a negative
    // start acts like 0, so Mid(abc, -2, 2) gives "ab". With an INT_MAX count from start 2 the
    // result is still "c", so start plus count must not wrap.
    const Case cases[] = {
        {"Left 2", vx::Left(abc, 2), "ab"},
        {"Left past end", vx::Left(abc, 5), "abc"},
        {"Left negative", vx::Left(abc, -1), ""},
        {"Right 2", vx::Right(abc, 2), "bc"},
        {"Right past end", vx::Right(abc, 9), "abc"},
        {"Right negative", vx::Right(abc, -1), ""},
        {"Mid at end", vx::Mid(abc, 3, 2), ""},
        {"Mid past end", vx::Mid(abc, 7, 2), ""},
        {"Mid count past end", vx::Mid(abc, 1, 10), "bc"},
        {"Mid inside", vx::Mid(abc, 1, 1), "b"},
        {"Mid zero count", vx::Mid(abc, 0, 0), ""},
        {"Mid negative count", vx::Mid(abc, 1, -3), ""},
        {"Mid negative start", vx::Mid(abc, -2, 2), "ab"},
        {"Mid huge count", vx::Mid(abc, 2, INT_MAX), "c"},
        {"Mid of empty", vx::Mid("", 0, 3), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(c.result), c.expected) << c.what;
    }
}

TEST(Strings, InstrCountsFromStart)
{
    struct Case {
        const char* s;
        const char* sub;
        int start;
        int expected;
    };
    // The result is the match offset counted from start, not from the text's beginning. In
    // "axbaxb" from 2, the next "x" is at 4, giving 4 - 2 = 2. A miss or a start past the end
    // gives -1, and an empty search text gives 0.
    const Case cases[] = {
        {"axbaxb", "x", 0, 1},
        {"axbaxb", "x", 1, 0},        // the match at 1, counted from start 1
        {"axbaxb", "x", 2, 2},        // the match at 4
        {"axbaxb", "xb", 5, -1},
        {"abcabc", "bc", 2, 2},
        {"abc", "abc", 2, 0},         // equal texts match whatever the start
        {"ab", "abc", 0, -1},
        {"abc", "z", 0, -1},
        {"abc", "c", 9, -1},
        {"abcabc", "c", -5, 2},       // a negative start searches from 0
        {"abc", "", 1, 0},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vx::Instr(c.s, c.sub, c.start), c.expected)
            << "Instr(\"" << c.s << "\", \"" << c.sub << "\", " << c.start << ")";
    }
}

TEST(Strings, ReplaceScansLeftToRightWithoutOverlap)
{
    struct Case {
        const char* s;
        const char* find;
        const char* with;
        const char* expected;
    };
    // After a match the scan resumes past it. In "aaa", "aa" matches at 0 and the lone "a" left
    // over cannot match, so the result is "ba". An empty find text leaves the input unchanged.
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"abc", "x", "y", "abc"},
        {"aaa", "aa", "b", "ba"},
        {"abab", "ab", "xyz", "xyzxyz"},
        {"abc", "c", "", "ab"},
        {"ab", "ab", "z", "z"},
        {"xax", "x", "xx", "xxaxx"},     // the inserted text is not scanned again
        {"abc", "", "-", "abc"},         // nothing to find
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(vx::Replace(c.s, c.find, c.with)), c.expected)
            << "Replace(\"" << c.s << "\", \"" << c.find << "\", \"" << c.with << "\")";
    }
}

TEST(Strings, ReplaceLosesNothingOfALongText)
{
    // At 304 and 302 bytes these inputs exceed Concat's 255. Replace is expected to keep every
    // byte, whether the long run lies after the match or before it.
    std::string longTail = "a-" + Repeat('b', 300) + "-c";
    EXPECT_EQ(S(vx::Replace(longTail.c_str(), "-", "+")), "a+" + Repeat('b', 300) + "+c");
    std::string longHead = Repeat('a', 300) + "-b";
    EXPECT_EQ(S(vx::Replace(longHead.c_str(), "-", "+")), Repeat('a', 300) + "+b");
}

//------------------------------------------------------------------------------------------------
// Case, spaces and justification
//------------------------------------------------------------------------------------------------

TEST(Strings, UpperAndLowerConvertInPlaceUnlessConstant)
{
    // The \xE9 bytes lie outside a..z and must come back untouched.
    vx::VString s("Mixed 12 \xE9t\xE9");
    vx::VString upper = vx::Upper(s);
    EXPECT_EQ(S(upper), "MIXED 12 \xE9T\xE9");   // only a..z change, not the accented bytes
    EXPECT_EQ(S(s), "MIXED 12 \xE9T\xE9");
    // On a non-const string, Upper rewrites s itself and also returns a result in a separate
    // block.
    EXPECT_NE(upper.text, s.text);

    vx::VString lower = vx::Lower(s);
    EXPECT_EQ(S(lower), "mixed 12 \xE9t\xE9");
    EXPECT_EQ(S(s), "mixed 12 \xE9t\xE9");

    // The const overload returns a converted copy and leaves the original as it was.
    const vx::VString constant("Keep");
    EXPECT_EQ(S(vx::Upper(constant)), "KEEP");
    EXPECT_EQ(S(vx::Lower(constant)), "keep");
    EXPECT_EQ(S(constant), "Keep");
}

TEST(Strings, TrimDropsOnlySpaces)
{
    struct Case {
        const char* s;
        const char* expected;
    };
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"abc", "abc"},
        {"    ", ""},
        {"", ""},
        {"\tab \n", "\tab \n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(vx::Trim(c.s)), c.expected) << "Trim(\"" << c.s << "\")";
    }
}

TEST(Strings, LSetAndRSetJustify)
{
    struct Case {
        const char* what;
        vx::VString result;
        const char* expected;
    };
    // LSet pads on the right and keeps the left end when cutting. RSet pads on the left and keeps
    // the right end, so "abcdef" at width 3 gives "def". Widths of zero or below give an empty
    // text.
    const Case cases[] = {
        {"LSet pads", vx::LSet("ab", 4), "ab  "},
        {"LSet cuts", vx::LSet("abcdef", 3), "abc"},
        {"LSet exact", vx::LSet("abc", 3), "abc"},
        {"LSet zero", vx::LSet("abc", 0), ""},
        {"LSet negative", vx::LSet("abc", -5), ""},
        {"RSet pads", vx::RSet("ab", 4), "  ab"},
        {"RSet cuts", vx::RSet("abcdef", 3), "def"},
        {"RSet of empty", vx::RSet("", 2), "  "},
        {"RSet zero", vx::RSet("abc", 0), ""},
        {"RSet negative", vx::RSet("abc", -1), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(c.result), c.expected) << c.what;
    }
}

TEST(Strings, ShortWorkAreasCutAt100Bytes)
{
    std::string digits;
    // A repeating 0..9 pattern lets each expected substring pin down exactly where the 100-byte
    // cut fell.
    for (int i = 0; i < 300; i++) {
        digits += static_cast<char>('0' + i % 10);
    }
    const vx::VString longText(digits.c_str());

    EXPECT_EQ(S(vx::LSet(longText, 500)), digits.substr(0, 100));
    EXPECT_EQ(S(vx::LSet("ab", 500)), "ab" + Repeat(' ', 98));
    // RSet keeps the last 100 of 300 bytes, which is substr(200).
    EXPECT_EQ(S(vx::RSet(longText, 500)), digits.substr(200));
    EXPECT_EQ(S(vx::RSet("ab", 500)), Repeat(' ', 98) + "ab");

    EXPECT_EQ(S(vx::Trim(("   " + digits + "   ").c_str())), digits.substr(0, 100));
    // A cut that ends inside a run of spaces still gives a trimmed text.
    std::string spaced = Repeat('a', 98) + Repeat(' ', 10) + "b";
    // 109 bytes cut to 100 keep 98 a's and two spaces, and those two spaces are trimmed as well.
    EXPECT_EQ(S(vx::Trim(spaced.c_str())), Repeat('a', 98));
}

TEST(Strings, StringOfRepeats)
{
    // A count of zero or below, or an empty pattern, gives an empty text. 400 repeats exceeds both
    // the 255 and 100 limits and is expected whole.
    EXPECT_EQ(S(vx::StringOf("ab", 3)), "ababab");
    EXPECT_EQ(S(vx::StringOf("ab", 0)), "");
    EXPECT_EQ(S(vx::StringOf("ab", -2)), "");
    EXPECT_EQ(S(vx::StringOf("", 5)), "");
    EXPECT_EQ(S(vx::StringOf("-", 400)), Repeat('-', 400));
}

//------------------------------------------------------------------------------------------------
// Bytes, numbers and comparison
//------------------------------------------------------------------------------------------------

TEST(Strings, ChrAndAsc)
{
    EXPECT_EQ(S(vx::Chr(65)), "A");
    // Chr(0) gives a NUL byte, which ends the text at once, so its length reads as 0.
    EXPECT_EQ(vx::Len(vx::Chr(0)), 0);
    EXPECT_EQ(vx::Asc("A"), 65);
    EXPECT_EQ(vx::Asc("\xE9"), -23);     // bytes above 127 come back signed
    // An empty text gives 0, the value of its terminator.
    EXPECT_EQ(vx::Asc(""), 0);
}

TEST(Strings, ValReadsTheLeadingInteger)
{
    struct Case {
        const char* s;
        int expected;
    };
    // Leading spaces, tabs and newlines are skipped, then one optional sign, which must be
    // followed directly by a digit, since "- 5" gives 0. Values out of range clamp to INT_MAX or
    // INT_MIN, even for 26-digit inputs.
    const Case cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"\t\n+5", 5},
        {"007", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vx::Val(c.s), c.expected) << "Val(\"" << c.s << "\")";
    }
}

TEST(Strings, NumberFormatting)
{
    struct Case {
        vx::VString result;
        const char* expected;
    };
    // StrF always prints fixed notation with six decimals, giving FLT_MAX as all 39 integer
    // digits. Hex uses uppercase digits after "0x" with no leading zeros. Bin has no prefix, gives
    // "0" for zero, and prints 32 digits when the top bit is set.
    const Case cases[] = {
        {vx::Str(-7), "-7"},
        {vx::Str(0), "0"},
        {vx::Str(INT_MIN), "-2147483648"},
        {vx::StrU(4294967295u), "4294967295"},
        {vx::StrF(1.5f), "1.500000"},
        {vx::StrF(-0.25f), "-0.250000"},
        {vx::StrF(FLT_MAX), "340282346638528859811704183484516925440.000000"},
        {vx::Hex(255), "0xFF"},
        {vx::Hex(0), "0x0"},
        {vx::Hex(0xFFFFFFFFu), "0xFFFFFFFF"},
        {vx::Bin(5), "101"},
        {vx::Bin(0), "0"},
        {vx::Bin(1), "1"},
        {vx::Bin(0x80000000u), "10000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(c.result), c.expected);
    }
}

TEST(Strings, LenAndTextEquals)
{
    EXPECT_EQ(vx::Len(""), 0);
    EXPECT_EQ(vx::Len("abc"), 3);
    // TextEquals returns the int 1 or 0, and a prefix such as "ab" against "abc" counts as
    // unequal.
    EXPECT_EQ(vx::TextEquals("abc", "abc"), 1);
    EXPECT_EQ(vx::TextEquals("abc", "abd"), 0);
    EXPECT_EQ(vx::TextEquals("ab", "abc"), 0);
    EXPECT_EQ(vx::TextEquals("", ""), 1);
    EXPECT_TRUE(vx::VString("x") == vx::VString("x"));
}
