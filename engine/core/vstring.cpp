// Engine strings and text operations.
//
// VString is one exact-size heap block (the bytes and a closing zero), copied on every copy or
// assignment; the length is never stored, it is found by scanning. Around it sit the BASIC-style
// operations the game builds its messages with: parts, search, replace, case, justification and
// number conversion, all with 0-based positions. Depends on nothing.
//
// A few operations work in a fixed area and cut their result rather than grow: Concat keeps at
// most 255 bytes, Trim, LSet and RSet at most 100. Everything else is sized to fit.

#include "engine/vantrex.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace vx {

namespace {

constexpr int kConcatLimit = 255;
constexpr int kShortLimit = 100;     // Trim, LSet and RSet

char* NewBlock(size_t length)
{
    char* block = new char[length + 1];
    block[length] = '\0';
    return block;
}

char* CopyBlock(const char* bytes, size_t length)
{
    char* block = NewBlock(length);
    std::memcpy(block, bytes, length);
    return block;
}

// Makes a string that owns an already filled block.
VString Adopt(char* block)
{
    VString result;
    delete[] result.text;
    result.text = block;
    return result;
}

VString FromBytes(const char* bytes, int length)
{
    return Adopt(CopyBlock(bytes, static_cast<size_t>(length)));
}

[[gnu::format(printf, 1, 2)]] VString Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length < 0) {
        va_end(args);
        return VString();
    }
    char* block = NewBlock(static_cast<size_t>(length));
    std::vsnprintf(block, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    return Adopt(block);
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

char UpperByte(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

VString Converted(const VString& s, char (*convert)(char))
{
    VString result(s);
    for (char* p = result.text; *p != '\0'; p++) {
        *p = convert(*p);
    }
    return result;
}

}  // namespace

//------------------------------------------------------------------------------------------------
// The string itself
//------------------------------------------------------------------------------------------------

VString::VString()
    : text(NewBlock(0))
{
}

VString::VString(const char* bytes)
    : text(bytes ? CopyBlock(bytes, std::strlen(bytes)) : NewBlock(0))
{
}

VString::VString(const VString& other)
    : text(CopyBlock(other.c_str(), std::strlen(other.c_str())))
{
}

VString& VString::operator=(const VString& other)
{
    // Copy before freeing, so assigning a string to itself keeps its text.
    char* block = CopyBlock(other.c_str(), std::strlen(other.c_str()));
    delete[] text;
    text = block;
    return *this;
}

VString::~VString()
{
    delete[] text;
    text = nullptr;
}

VString FilledString(int n, uint8_t byte)
{
    size_t length = n > 1 ? static_cast<size_t>(n) : 1;
    char* block = NewBlock(length);
    std::memset(block, byte, length);
    return Adopt(block);
}

char* CharAt(const VString& s, int i)
{
    return s.text + i;
}

void SetCharAt(VString& s, int i, uint8_t byte)
{
    s.text[i] = static_cast<char>(byte);
}

//------------------------------------------------------------------------------------------------
// Joining, parts and search
//------------------------------------------------------------------------------------------------

VString Concat(const VString& a, const VString& b)
{
    char work[kConcatLimit + 1];
    std::snprintf(work, sizeof work, "%s%s", a.c_str(), b.c_str());
    return VString(work);
}

void Append(VString& s, const VString& b)
{
    // b may be s itself: both are read before the old block goes.
    size_t lengthS = std::strlen(s.c_str());
    size_t lengthB = std::strlen(b.c_str());
    char* block = NewBlock(lengthS + lengthB);
    std::memcpy(block, s.c_str(), lengthS);
    std::memcpy(block + lengthS, b.c_str(), lengthB);
    delete[] s.text;
    s.text = block;
}

void Append(VString& s, char ch)
{
    size_t length = std::strlen(s.c_str());
    char* block = NewBlock(length + 1);
    std::memcpy(block, s.c_str(), length);
    block[length] = ch;
    delete[] s.text;
    s.text = block;
}

int Len(const VString& s)
{
    return static_cast<int>(std::strlen(s.c_str()));
}

VString Left(const VString& s, int n)
{
    return FromBytes(s.c_str(), Clamp(n, 0, Len(s)));
}

VString Right(const VString& s, int n)
{
    int length = Len(s);
    n = Clamp(n, 0, length);
    return FromBytes(s.c_str() + (length - n), n);
}

VString Mid(const VString& s, int start, int count)
{
    int length = Len(s);
    if (start > length) {
        return VString();
    }
    if (start < 0) {
        start = 0;
    }
    return FromBytes(s.c_str() + start, Clamp(count, 0, length - start));
}

int Instr(const VString& s, const VString& sub, int start)
{
    if (TextEquals(s, sub)) {
        return 0;
    }
    int length = Len(s);
    int subLength = Len(sub);
    if (length < subLength) {
        return -1;
    }
    if (start < 0) {
        start = 0;
    }
    for (int i = start; i <= length - subLength; i++) {
        if (std::memcmp(s.c_str() + i, sub.c_str(), static_cast<size_t>(subLength)) == 0) {
            return i - start;
        }
    }
    return -1;
}

VString Replace(const VString& s, const VString& find, const VString& with)
{
    // An empty find would match at every step without consuming anything.
    int findLength = Len(find);
    if (findLength == 0) {
        return s;
    }
    int at = Instr(s, find, 0);
    if (at == -1) {
        return s;
    }
    VString result = Left(s, at);
    Append(result, with);
    VString rest = Mid(s, at + findLength, INT_MAX);
    while (Len(rest) > 0) {
        at = Instr(rest, find, 0);
        if (at == -1) {
            Append(result, rest);
            return result;
        }
        Append(result, Left(rest, at));
        Append(result, with);
        rest = Mid(rest, at + findLength, INT_MAX);
    }
    return result;
}

//------------------------------------------------------------------------------------------------
// Case, spaces and justification
//------------------------------------------------------------------------------------------------

VString Upper(VString& s)
{
    s = Converted(s, UpperByte);
    return s;
}

VString Upper(const VString& s)
{
    return Converted(s, UpperByte);
}

VString Lower(VString& s)
{
    s = Converted(s, LowerByte);
    return s;
}

VString Lower(const VString& s)
{
    return Converted(s, LowerByte);
}

VString Trim(const VString& s)
{
    const char* bytes = s.c_str();
    int length = Len(s);
    int begin = 0;
    while (begin < length && bytes[begin] == ' ') {
        begin++;
    }
    // Cut to the work area first, then drop trailing spaces, so even a cut result is trimmed.
    int end = begin + Clamp(length - begin, 0, kShortLimit);
    while (end > begin && bytes[end - 1] == ' ') {
        end--;
    }
    return FromBytes(bytes + begin, end - begin);
}

VString LSet(const VString& s, int n)
{
    n = Clamp(n, 0, kShortLimit);
    int kept = Clamp(Len(s), 0, n);
    char work[kShortLimit + 1];
    std::memcpy(work, s.c_str(), static_cast<size_t>(kept));
    std::memset(work + kept, ' ', static_cast<size_t>(n - kept));
    return FromBytes(work, n);
}

VString RSet(const VString& s, int n)
{
    n = Clamp(n, 0, kShortLimit);
    int length = Len(s);
    int kept = Clamp(length, 0, n);
    char work[kShortLimit + 1];
    std::memset(work, ' ', static_cast<size_t>(n - kept));
    std::memcpy(work + (n - kept), s.c_str() + (length - kept), static_cast<size_t>(kept));
    return FromBytes(work, n);
}

VString StringOf(const VString& s, int count)
{
    size_t length = std::strlen(s.c_str());
    size_t copies = count > 0 ? static_cast<size_t>(count) : 0;
    char* block = NewBlock(length * copies);
    for (size_t i = 0; i < copies; i++) {
        std::memcpy(block + i * length, s.c_str(), length);
    }
    return Adopt(block);
}

//------------------------------------------------------------------------------------------------
// Bytes, numbers and comparison
//------------------------------------------------------------------------------------------------

VString Chr(uint8_t byte)
{
    char* block = NewBlock(1);
    block[0] = static_cast<char>(byte);
    return Adopt(block);
}

int Asc(const VString& s)
{
    return static_cast<signed char>(s.c_str()[0]);
}

int Val(const VString& s)
{
    const char* p = s.c_str();
    while (*p != '\0' && std::strchr(" \t\n\v\f\r", *p) != nullptr) {
        p++;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    // Accumulate the magnitude and stop growing once it is out of range, so a long run of
    // digits clamps instead of overflowing.
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (magnitude <= static_cast<long long>(INT_MAX) + 1) {
            magnitude = magnitude * 10 + (*p - '0');
        }
    }
    long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

VString Str(int32_t value)
{
    return Format("%d", static_cast<int>(value));
}

VString StrU(uint32_t value)
{
    return Format("%lu", static_cast<unsigned long>(value));
}

VString StrF(float value)
{
    return Format("%f", static_cast<double>(value));
}

VString Hex(uint32_t value)
{
    return Format("0x%X", static_cast<unsigned int>(value));
}

VString Bin(uint32_t value)
{
    char work[33];
    int length = 0;
    int bit = 31;
    while (bit > 0 && (value >> bit) == 0) {
        bit--;
    }
    for (; bit >= 0; bit--) {
        work[length++] = ((value >> bit) & 1u) ? '1' : '0';
    }
    return FromBytes(work, length);
}

int TextEquals(const VString& a, const VString& b)
{
    return std::strcmp(a.c_str(), b.c_str()) == 0 ? 1 : 0;
}

}  // namespace vx
