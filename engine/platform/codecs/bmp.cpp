// BMP files, read and written by hand.
//
// Reads "BM" files with the OS/2 core header (12 bytes), BITMAPINFOHEADER (40), the V2/V3
// extensions (52, 56) and BITMAPV4HEADER/BITMAPV5HEADER (108, 124): 1, 4 and 8 bpp with a palette,
// RLE8 and RLE4, 16 bpp (5-5-5, or bit fields such as 5-6-5), 24 bpp, 32 bpp (BI_RGB, or bit
// fields with an alpha mask when the header gives one); bottom-up and top-down.
// Choices where files differ from the letter of the format:
// - BI_RGB at 32 bpp is opaque: its fourth byte is documented as unused and many writers leave
//   junk there. Alpha comes only from an alpha mask.
// - Palette entries are opaque; an index past the palette reads as opaque black.
// - A palette whose length is implied (colours used 0) is cut short where the pixel data start,
//   as some writers store fewer entries than the depth allows; a stated length larger than the
//   depth allows, or one that does not fit in the file, refuses the file.
// - RLE pixels that the stream skips (delta, early end of line or bitmap) are transparent black;
//   runs past the right edge are clipped. A stream that ends before its end-of-bitmap mark while
//   rows remain is truncated and refused.
// Writes BITMAPV4HEADER, 32 bpp BI_BITFIELDS with masks 00FF0000/0000FF00/000000FF/FF000000,
// bottom-up, sRGB: alpha survives the round trip, and every current reader takes it.
#include "engine/platform/codecs/codec_util.h"

#include <algorithm>

namespace plat {

using codec::Le16;
using codec::Le32;

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kV4HeaderSize = 108;

// What the headers say, once checked against the file.
struct BmpLayout {
    int width = 0, height = 0;
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = BI_RGB;
    codec::PixelMasks masks;          // 16 and 32 bpp
    uint32_t palette[256] = {};       // 1, 4, 8 bpp, as opaque ARGB
    uint32_t paletteCount = 0;
    size_t dataOffset = 0;
};

// Reads the masks of a bit-field file: after a 40-byte header they follow it (three, or four for
// BI_ALPHABITFIELDS); the V2 header and later carry them inside (V3 and later with alpha).
bool ReadBitFields(const uint8_t* bytes, size_t size, uint32_t headerSize, uint32_t compression,
                   size_t* afterHeader, codec::PixelMasks* masks)
{
    uint32_t m[4] = {0, 0, 0, 0};
    if (headerSize == 40) {
        size_t count = compression == BI_ALPHABITFIELDS ? 4 : 3;
        if (*afterHeader + 4 * count > size)
            return false;
        for (size_t i = 0; i < count; ++i)
            m[i] = Le32(bytes + *afterHeader + 4 * i);
        *afterHeader += 4 * count;
    } else {
        for (int i = 0; i < 3; ++i)
            m[i] = Le32(bytes + 54 + 4 * i);
        if (headerSize >= 56)
            m[3] = Le32(bytes + 66);
    }
    return masks->Set(m[0], m[1], m[2], m[3]);
}

bool ReadLayout(const uint8_t* bytes, size_t size, BmpLayout* out)
{
    if (size < kFileHeaderSize + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    uint32_t dataOffset = Le32(bytes + 10);
    uint32_t headerSize = Le32(bytes + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124)
        return false;
    if (kFileHeaderSize + headerSize > size)
        return false;

    int64_t width, height;
    uint32_t planes, compression = BI_RGB, colorsUsed = 0;
    size_t entrySize = 4;
    if (headerSize == 12) {
        width = Le16(bytes + 18);
        height = Le16(bytes + 20);
        planes = Le16(bytes + 22);
        out->bpp = Le16(bytes + 24);
        entrySize = 3;
    } else {
        width = int32_t(Le32(bytes + 18));
        height = int32_t(Le32(bytes + 22));
        planes = Le16(bytes + 26);
        out->bpp = Le16(bytes + 28);
        compression = Le32(bytes + 30);
        colorsUsed = Le32(bytes + 46);
    }
    out->topDown = height < 0;
    if (out->topDown)
        height = -height;
    if (planes != 1 || !PictureSizeAllowed(width, height))
        return false;
    out->width = int(width);
    out->height = int(height);
    out->compression = compression;

    size_t afterHeader = kFileHeaderSize + headerSize;
    int bpp = out->bpp;
    switch (compression) {
    case BI_RGB:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return false;
        if (bpp == 16)
            out->masks.Set(0x7C00, 0x03E0, 0x001F, 0);
        else if (bpp == 32)
            out->masks.Set(0x00FF0000, 0x0000FF00, 0x000000FF, 0);
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        if (bpp != 16 && bpp != 32)
            return false;
        if (!ReadBitFields(bytes, size, headerSize, compression, &afterHeader, &out->masks))
            return false;
        if (bpp == 16 && ((out->masks.r.mask | out->masks.g.mask | out->masks.b.mask |
                           out->masks.a.mask) >> 16) != 0)
            return false;
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length data are always stored bottom-up.
        if (bpp != (compression == BI_RLE8 ? 8 : 4) || out->topDown)
            return false;
        break;
    default:
        return false;   // BI_JPEG, BI_PNG, CMYK forms
    }

    if (dataOffset < afterHeader || dataOffset > size)
        return false;
    out->dataOffset = dataOffset;

    if (bpp <= 8) {
        uint32_t maxColors = uint32_t(1) << bpp;
        if (colorsUsed > maxColors)
            return false;
        size_t count = colorsUsed ? colorsUsed : maxColors;
        if (colorsUsed == 0)
            count = std::min<size_t>(count, (dataOffset - afterHeader) / entrySize);
        if (count == 0 || afterHeader + count * entrySize > size)
            return false;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = bytes + afterHeader + i * entrySize;
            out->palette[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
        out->paletteCount = uint32_t(count);
    }
    return true;
}

uint32_t PaletteColour(const BmpLayout& layout, uint32_t index)
{
    return index < layout.paletteCount ? layout.palette[index] : 0xFF000000u;
}

// Uncompressed rows, each padded to 4 bytes; DecodeBmp has checked that all of them are there.
void DecodeRows(const uint8_t* bytes, const BmpLayout& layout, uint32_t* pixels)
{
    const size_t w = size_t(layout.width), h = size_t(layout.height);
    const size_t stride = (w * size_t(layout.bpp) + 31) / 32 * 4;
    for (size_t r = 0; r < h; ++r) {
        const uint8_t* row = bytes + layout.dataOffset + r * stride;
        uint32_t* out = pixels + (layout.topDown ? r : h - 1 - r) * w;
        switch (layout.bpp) {
        case 1:
        case 4:
        case 8: {
            const int bpp = layout.bpp;
            const uint32_t mask = (uint32_t(1) << bpp) - 1;
            for (size_t x = 0; x < w; ++x) {
                size_t bit = x * size_t(bpp);
                uint32_t index = (row[bit / 8] >> (8 - bpp - int(bit % 8))) & mask;
                out[x] = PaletteColour(layout, index);
            }
            break;
        }
        case 16:
            for (size_t x = 0; x < w; ++x)
                out[x] = layout.masks.ToArgb(Le16(row + 2 * x));
            break;
        case 24:
            for (size_t x = 0; x < w; ++x) {
                const uint8_t* p = row + 3 * x;
                out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
            break;
        case 32:
            for (size_t x = 0; x < w; ++x)
                out[x] = layout.masks.ToArgb(Le32(row + 4 * x));
            break;
        }
    }
}

// RLE8 and RLE4: pairs of (count, value) runs and escapes (end of line, end of bitmap, delta,
// absolute run), rows from the bottom. Every read is checked against the end of the file.
bool DecodeRle(const uint8_t* bytes, size_t size, const BmpLayout& layout, uint32_t* pixels)
{
    const bool four = layout.compression == BI_RLE4;
    const int64_t w = layout.width, h = layout.height;
    int64_t x = 0, row = 0;
    size_t pos = layout.dataOffset;

    auto put = [&](uint32_t index) {
        if (x < w && row < h)
            pixels[size_t(h - 1 - row) * size_t(w) + size_t(x)] = PaletteColour(layout, index);
        ++x;
    };

    while (row < h) {
        if (size - pos < 2)
            return false;
        uint32_t count = bytes[pos], value = bytes[pos + 1];
        pos += 2;
        if (count > 0) {
            // Pixels past the right edge are dropped, so a long run costs nothing there.
            for (uint32_t i = 0; i < count && x < w; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        switch (value) {
        case 0:   // end of line
            x = 0;
            ++row;
            break;
        case 1:   // end of bitmap
            return true;
        case 2:   // delta: move right and up
            if (size - pos < 2)
                return false;
            x += bytes[pos];
            row += bytes[pos + 1];
            pos += 2;
            break;
        default: {   // absolute run of value pixels, padded to a 16-bit boundary
            size_t length = four ? (value + 1) / 2 : value;
            length += length & 1;
            if (size - pos < length)
                return false;
            for (uint32_t i = 0; i < value; ++i) {
                uint8_t b = bytes[pos + (four ? i / 2 : i)];
                put(four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
            }
            pos += length;
            break;
        }
        }
    }
    return true;
}

}  // namespace

bool DecodeBmp(const uint8_t* bytes, size_t size, Picture* picture)
{
    if (!picture)
        return false;
    *picture = Picture();
    BmpLayout layout;
    if (!bytes || !ReadLayout(bytes, size, &layout))
        return false;
    // Uncompressed data must all be present before the picture is allocated; RLE data are
    // checked as they are read.
    if (layout.compression != BI_RLE8 && layout.compression != BI_RLE4) {
        const uint64_t stride = (uint64_t(layout.width) * uint64_t(layout.bpp) + 31) / 32 * 4;
        if (stride * uint64_t(layout.height) > size - layout.dataOffset)
            return false;
    }

    Picture out;
    out.width = layout.width;
    out.height = layout.height;
    out.argb.assign(size_t(layout.width) * size_t(layout.height), 0);
    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) {
        if (!DecodeRle(bytes, size, layout, out.argb.data()))
            return false;
    } else {
        DecodeRows(bytes, layout, out.argb.data());
    }
    *picture = std::move(out);
    return true;
}

bool EncodeBmp(const uint32_t* argb, int width, int height, int pitch, std::vector<uint8_t>* file)
{
    if (file)
        file->clear();
    if (!codec::EncodeArgumentsValid(argb, width, height, pitch, file))
        return false;
    const uint32_t imageSize = uint32_t(width) * uint32_t(height) * 4;
    const uint32_t dataOffset = uint32_t(kFileHeaderSize) + kV4HeaderSize;
    std::vector<uint8_t> out;
    out.reserve(size_t(dataOffset) + imageSize);

    out.push_back('B');
    out.push_back('M');
    codec::PutLe32(&out, dataOffset + imageSize);
    codec::PutLe32(&out, 0);                  // reserved
    codec::PutLe32(&out, dataOffset);

    codec::PutLe32(&out, kV4HeaderSize);
    codec::PutLe32(&out, uint32_t(width));
    codec::PutLe32(&out, uint32_t(height));   // positive: bottom-up, what every reader expects
    codec::PutLe16(&out, 1);                  // planes
    codec::PutLe16(&out, 32);
    codec::PutLe32(&out, BI_BITFIELDS);
    codec::PutLe32(&out, imageSize);
    codec::PutLe32(&out, 2835);               // 72 dots per inch, in dots per metre
    codec::PutLe32(&out, 2835);
    codec::PutLe32(&out, 0);                  // colours used
    codec::PutLe32(&out, 0);                  // colours important
    codec::PutLe32(&out, 0x00FF0000);
    codec::PutLe32(&out, 0x0000FF00);
    codec::PutLe32(&out, 0x000000FF);
    codec::PutLe32(&out, 0xFF000000);
    codec::PutLe32(&out, 0x73524742);         // LCS_sRGB: the end points and gammas are unused
    out.resize(out.size() + 36 + 12, 0);

    codec::PutPixelsLe32(&out, argb, width, height, pitch, true);
    *file = std::move(out);
    return true;
}

}  // namespace plat
