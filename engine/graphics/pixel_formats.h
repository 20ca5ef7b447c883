// Conversions between packed ARGB and the pixel formats the pixel access understands. The
// 16-bit texture formats keep each field in the low bits of its byte when read back (they are
// not widened to 8 bits), and take the top bits of each byte when written, so a written pixel
// does not read back as the value written.
#pragma once

#include <cstdint>

namespace vx {

// Texture pixel A1R5G5B5 to ARGB: five-bit fields in the low bits of each byte, alpha 0 or 1.
inline uint32_t A1R5G5B5ToArgb(uint16_t v)
{
    return (v & 0x1Fu) | (v & 0x3E0u) << 3 | (v & 0x7C00u) << 6 | (v & 0x8000u) << 9;
}

// ARGB to A1R5G5B5: the top five bits of each colour byte; the alpha bit when any alpha bit is.
inline uint16_t ArgbToA1R5G5B5(uint32_t argb)
{
    uint32_t v = (argb >> 3 & 0x1Fu) | ((argb >> 11) << 5 & 0x3E0u) |
                 ((argb >> 19) << 10 & 0x7C00u);
    if (argb > 0x00FFFFFFu)
        v |= 0x8000u;
    return uint16_t(v);
}

// Texture pixel A4R4G4B4 to ARGB: four-bit fields in the low bits of each byte.
inline uint32_t A4R4G4B4ToArgb(uint16_t v)
{
    return (v & 0xFu) | (v & 0xF0u) << 4 | (v & 0xF00u) << 8 | uint32_t(v >> 12) << 24;
}

// ARGB to A4R4G4B4: the top four bits of each byte.
inline uint16_t ArgbToA4R4G4B4(uint32_t argb)
{
    return uint16_t((argb >> 4 & 0xFu) | ((argb >> 12) << 4 & 0xF0u) |
                    ((argb >> 20) << 8 & 0xF00u) | (argb >> 28) << 12);
}

// Screen pixels of the 16-bit display formats to opaque ARGB (fields in the low bits, as above).
inline uint32_t R5G6B5ToArgb(uint16_t v)
{
    return 0xFF000000u | (v & 0x1Fu) | (v & 0x7E0u) << 3 | uint32_t(v >> 11) << 16;
}

inline uint32_t X1R5G5B5ToArgb(uint16_t v)
{
    return 0xFF000000u | (v & 0x1Fu) | (v & 0x3E0u) << 3 | (v & 0x7C00u) << 6;
}

}  // namespace vx
