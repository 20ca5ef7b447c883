// Small helpers shared by the hand-written codecs: little-endian fields, channel bit masks, and
// the checks every encoder makes on the pixels it is handed. Internal to codecs/.
#pragma once

#include "engine/platform/codecs.h"

#include <bit>
#include <cstring>

namespace plat::codec {

inline uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void PutLe16(std::vector<uint8_t>* out, uint32_t v)
{
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

inline void PutLe32(std::vector<uint8_t>* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(uint8_t(v >> (8 * i)));
}

// One colour channel of a packed pixel, given by its bit mask (BMP bit fields, DDS masks).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;   // 0: the channel is absent

    // Takes a mask; false when its bits are not one contiguous run, which no writer produces.
    bool Set(uint32_t m)
    {
        mask = m;
        shift = m ? std::countr_zero(m) : 0;
        bits = std::popcount(m);
        return m == 0 || uint64_t(m >> shift) == (uint64_t(1) << bits) - 1;
    }

    // The channel of a pixel scaled to 0..255; fewer than 8 bits round to the nearest level, more
    // keep the top 8. An absent channel reads as absent (the caller picks 0 or opaque).
    uint32_t Get(uint32_t pixel) const
    {
        uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        uint32_t top = (uint32_t(1) << bits) - 1;
        return (v * 255 + top / 2) / top;
    }
};

// The four channels of a packed pixel format, turned into ARGB.
struct PixelMasks {
    Channel r, g, b, a;

    bool Set(uint32_t rm, uint32_t gm, uint32_t bm, uint32_t am)
    {
        return r.Set(rm) && g.Set(gm) && b.Set(bm) && a.Set(am);
    }

    uint32_t ToArgb(uint32_t pixel) const
    {
        uint32_t alpha = a.bits ? a.Get(pixel) : 0xFF;
        uint32_t red = r.bits ? r.Get(pixel) : 0;
        uint32_t green = g.bits ? g.Get(pixel) : 0;
        uint32_t blue = b.bits ? b.Get(pixel) : 0;
        return alpha << 24 | red << 16 | green << 8 | blue;
    }
};

// The arguments every encoder takes are sane: pixels given, a size the decoders would accept,
// rows at least as long as the picture is wide.
inline bool EncodeArgumentsValid(const uint32_t* argb, int width, int height, int pitch,
                                 std::vector<uint8_t>* file)
{
    return argb && file && PictureSizeAllowed(width, height) && pitch >= 0 &&
           int64_t(pitch) >= int64_t(width) * 4;
}

// Pixel (x, y) of a pitched source; the pitch need not keep rows 4-byte aligned.
inline uint32_t SourcePixel(const uint32_t* argb, int pitch, int x, int y)
{
    uint32_t v;
    const uint8_t* row = reinterpret_cast<const uint8_t*>(argb) + size_t(y) * size_t(pitch);
    std::memcpy(&v, row + size_t(x) * 4, 4);
    return v;
}

// Appends every pixel as a little-endian 32-bit value, rows top down or bottom up.
inline void PutPixelsLe32(std::vector<uint8_t>* out, const uint32_t* argb, int width, int height,
                          int pitch, bool bottomUp)
{
    size_t at = out->size();
    out->resize(at + size_t(width) * size_t(height) * 4);
    uint8_t* d = out->data() + at;
    for (int r = 0; r < height; ++r) {
        int y = bottomUp ? height - 1 - r : r;
        for (int x = 0; x < width; ++x, d += 4) {
            uint32_t v = SourcePixel(argb, pitch, x, y);
            d[0] = uint8_t(v);
            d[1] = uint8_t(v >> 8);
            d[2] = uint8_t(v >> 16);
            d[3] = uint8_t(v >> 24);
        }
    }
}

}  // namespace plat::codec
