// Typed text: what the desktop's keyboard layout made of the player's keys, as the engine's
// Windows-1252 text, queued for text entry.
#include "engine/platform/fonts.h"
#include "engine/platform/platform.h"

#include <deque>

namespace plat {

static std::deque<uint8_t> typed;

// The byte that shows the code point, or 0 when Windows-1252 has none that can be typed.
static uint8_t Cp1252FromUnicode(uint32_t point)
{
    if (point < 0x20 || point == 0x7F || point > 0xFFFF)
        return 0;
    for (int byte = 0x20; byte < 256; byte++) {
        if (byte == 0x7F)
            continue;
        uint32_t shown = Cp1252ToUnicode(uint8_t(byte));
        // The five bytes Windows-1252 leaves undefined map to C1 controls: not text.
        if (shown == point && !(shown >= 0x80 && shown <= 0x9F))
            return uint8_t(byte);
    }
    return 0;
}

void PostTypedText(const char* utf8)
{
    if (!utf8)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t point;
        int more;
        if (*p < 0x80) {
            point = *p;
            more = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            point = *p & 0x1Fu;
            more = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            point = *p & 0x0Fu;
            more = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            point = *p & 0x07u;
            more = 3;
        } else {
            p++;    // a stray continuation or an invalid lead byte
            continue;
        }
        p++;
        bool whole = true;
        for (int i = 0; i < more; i++, p++) {
            if ((*p & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            point = point << 6 | (*p & 0x3Fu);
        }
        static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (!whole || point < least[more])
            continue;
        if (uint8_t byte = Cp1252FromUnicode(point))
            typed.push_back(byte);
    }
}

bool TakeTypedChar(uint8_t* character)
{
    if (typed.empty())
        return false;
    *character = typed.front();
    typed.pop_front();
    return true;
}

void ClearTypedText()
{
    typed.clear();
}

}  // namespace plat
