// Picture codecs: round trips through every encoder and decoder, hand-built files of the forms
// each decoder promises to read, and a table of truncated and corrupt files that must all be
// refused without a crash (the sanitizer build runs the same table).

#include "engine/platform/codecs.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

//------------------------------------------------------------------------------------------------
// Helpers
//------------------------------------------------------------------------------------------------

void Le16(Bytes* b, uint32_t v)
{
    // Only the low 16 bits of v are written, low byte first, so a negative width cast to uint32_t
    // keeps just its low 16 bits in a core header.
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}

// Appends v least significant byte first: 0x11223344 becomes 44 33 22 11, the order BMP and DDS
// headers use.
void Le32(Bytes* b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b->push_back(uint8_t(v >> (8 * i)));
}

// Most significant byte first, the order PNG lengths, sizes and CRCs use: 13 becomes 00 00 00 0D.
void Be32(Bytes* b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b->push_back(uint8_t(v >> (8 * i)));
}

// Overwrites four bytes in place at offset at, little-endian; the caller must keep at + 4 within
// the buffer, since operator[] checks nothing.
void PatchLe32(Bytes* b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        (*b)[at + i] = uint8_t(v >> (8 * i));
}

// A picture whose every pixel differs from its neighbours in all four channels.
std::vector<uint32_t> Pattern(int width, int height, bool opaque = false)
{
    // Each channel is a different linear mix of x and y taken mod 256, so a decoder that swaps
    // channels, flips rows or mirrors columns produces wrong values somewhere.
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Alpha varies too unless opaque is set, so lossless round trips also check that alpha
            // survives: (0, 0) gets 5 and (1, 0) gets 42.
            uint32_t a = opaque ? 0xFF : uint32_t(x * 37 + y * 11 + 5) & 0xFF;
            uint32_t r = uint32_t(x * 13 + y * 7) & 0xFF;
            uint32_t g = uint32_t(x * 3 + y * 29 + 100) & 0xFF;
            uint32_t b = uint32_t(x * y + 7) & 0xFF;
            // Row-major from the top row, packed as A, R, G, B from the high byte down, the layout
            // every decoded plat::Picture is compared against.
            argb[size_t(y) * width + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return argb;
}

// A smooth opaque picture, the kind JPEG keeps close.
std::vector<uint32_t> Smooth(int width, int height)
{
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red ramps from 0 at the left edge to 255 at the right; max(1, width - 1) avoids
            // dividing by zero for a one-pixel-wide picture. At width 61, x = 60 gives 60 * 255 /
            // 60 = 255.
            uint32_t r = uint32_t(x * 255 / std::max(1, width - 1));
            uint32_t g = uint32_t(y * 255 / std::max(1, height - 1));
            // Blue stays near 128 and drifts by (x - y) / 4, with integer division truncating
            // toward zero; for 61 × 37 it stays between 119 and 143, so the mask never wraps it.
            uint32_t b = uint32_t(128 + (x - y) / 4) & 0xFF;
            argb[size_t(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return argb;
}

plat::Picture Decode(const Bytes& file)
{
    plat::Picture picture;
    // A failed decode is recorded but not fatal, so the caller still gets the picture and its own
    // checks report the mismatch.
    EXPECT_TRUE(plat::DecodePicture(file.data(), file.size(), &picture));
    // This also holds for a refused file, because the decoder leaves a 0 × 0 picture with no
    // pixels.
    EXPECT_EQ(picture.argb.size(), size_t(picture.width) * size_t(picture.height));
    return picture;
}

Bytes Encode(plat::PictureFormat format, const std::vector<uint32_t>& argb, int width, int height)
{
    Bytes file;
    // The pitch is width * 4, so rows are packed with no gap; EncodersHonourAPitchLongerThanTheRow
    // covers wider pitches.
    EXPECT_TRUE(plat::EncodePicture(format, argb.data(), width, height, width * 4, &file));
    return file;
}

std::string Hex(uint32_t v)
{
    // Sixteen bytes hold the eight hex digits of any uint32_t plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// Compares pixel by pixel and names the first difference.
void ExpectPixels(const plat::Picture& picture, int width, int height,
                  const std::vector<uint32_t>& expected)
{
    // ASSERT_* inside a void helper returns only from the helper, so the calling test keeps
    // running and later checks in it still report.
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    ASSERT_EQ(picture.argb.size(), expected.size());
    // Reports only the first differing pixel, turning the flat index back into a position: at
    // width 5, index 7 is pixel (2, 1).
    for (size_t i = 0; i < expected.size(); ++i)
        if (picture.argb[i] != expected[i]) {
            ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << "): expected "
                          << Hex(expected[i]) << ", got " << Hex(picture.argb[i]);
            return;
        }
}

// The largest difference in any colour channel.
int MaxColourError(const plat::Picture& picture, const std::vector<uint32_t>& expected)
{
    int worst = 0;
    // Stops at the shorter of the two vectors, so a short decode is not caught here; callers check
    // the size separately.
    for (size_t i = 0; i < expected.size() && i < picture.argb.size(); ++i)
        for (int shift = 0; shift <= 16; shift += 8) {
            int a = int(picture.argb[i] >> shift & 0xFF), b = int(expected[i] >> shift & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
    return worst;
}

//------------------------------------------------------------------------------------------------
// Hand-built BMP files
//------------------------------------------------------------------------------------------------

struct BmpSpec {
    // The defaults describe a 1 × 1, 24-bit, uncompressed picture with a 40-byte info header; each
    // test changes only the fields it is about.
    uint32_t headerSize = 40;
    int32_t width = 1, height = 1;
    uint16_t bpp = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> palette;   // 0x00RRGGBB, written as 4 (or 3 for the core header) bytes
    std::vector<uint32_t> masks;     // in the header (V2 and later) or after a 40-byte one
    Bytes pixels;                    // exactly as stored
};

Bytes BmpFile(const BmpSpec& s)
{
    Bytes info;
    // A 12-byte core header stores width and height in 16 bits each and has no compression, size
    // or colour-count fields.
    if (s.headerSize == 12) {
        Le32(&info, 12);
        Le16(&info, uint32_t(s.width));
        Le16(&info, uint32_t(s.height));
        Le16(&info, 1);
        Le16(&info, s.bpp);
    } else {
        Le32(&info, s.headerSize);
        // Height is stored as a signed value, so a negative s.height gives a top-down file, as
        // BmpEightBitTopDown uses.
        Le32(&info, uint32_t(s.width));
        Le32(&info, uint32_t(s.height));
        Le16(&info, 1);
        Le16(&info, s.bpp);
        Le32(&info, s.compression);
        // The image size field is the byte count of s.pixels exactly as given, so RLE and padded
        // rows describe themselves.
        Le32(&info, uint32_t(s.pixels.size()));
        Le32(&info, 2835);
        Le32(&info, 2835);
        Le32(&info, s.colorsUsed);
        Le32(&info, 0);
        // In headers longer than 40 bytes, four masks follow directly after the first 40 bytes, so
        // a 56-byte header holds the red, green, blue and alpha masks exactly.
        if (s.headerSize > 40)
            for (size_t i = 0; i < 4; ++i)
                Le32(&info, i < s.masks.size() ? s.masks[i] : 0);
        // Pads a 108- or 124-byte header with zeros up to its declared size; for a 40-byte header
        // this changes nothing.
        info.resize(s.headerSize, 0);
        // With a 40-byte header the masks are written after it, so the number given (three or
        // four) is what the decoder finds before the palette or pixels.
        if (s.headerSize == 40)
            for (uint32_t m : s.masks)
                Le32(&info, m);
    }
    // Each entry is written as B, G, R and a reserved zero, or just B, G, R for the core header:
    // 0x336699 becomes 99 66 33.
    for (uint32_t c : s.palette) {
        info.push_back(uint8_t(c));
        info.push_back(uint8_t(c >> 8));
        info.push_back(uint8_t(c >> 16));
        if (s.headerSize != 12)
            info.push_back(0);
    }
    Bytes file = {'B', 'M'};
    // The file header holds the total size, a reserved zero and the offset of the pixels, which
    // here follow the palette immediately; corrupt cases patch that offset at byte 10.
    Le32(&file, uint32_t(14 + info.size() + s.pixels.size()));
    Le32(&file, 0);
    Le32(&file, uint32_t(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), s.pixels.begin(), s.pixels.end());
    return file;
}

// A 5 × 3 RLE8 picture: runs, an odd absolute run with its pad byte, a delta, a run clipped at
// the right edge, and an end of bitmap. Pixels never drawn stay transparent black.
BmpSpec Rle8Spec()
{
    // Compression 1 marks 8-bit RLE; palette indices 0 to 3 give black, red, green and blue.
    BmpSpec s;
    s.width = 5;
    s.height = 3;
    s.bpp = 8;
    s.compression = 1;
    s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Rows go from the bottom up: two runs fill the bottom row, the absolute run fills x 0 to 2 of
    // the middle row, and the delta moves from x 3 of the middle row to x 4 of the top row.
    s.pixels = {
        3, 1,  2, 2,  0, 0,          // bottom row: 1 1 1 2 2, end of line
        0, 3, 3, 2, 1, 0,            // middle row: absolute 3 2 1 (and its pad byte)
        0, 2, 1, 1,                  // delta (1, 1): to x 4 of the top row
        2, 3,  0, 1,                 // 3 3, the second past the edge; end of bitmap
    };
    return s;
}

std::vector<uint32_t> Rle8Expected()
{
    // Pixels the stream never reaches stay 0, transparent black, unlike colours taken from the
    // palette, which come out opaque.
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
    return {
        0, 0, 0, 0, B,      // top row: only the pixel after the delta
        B, G, R, 0, 0,      // middle row: the absolute run, then the delta leaves it
        R, R, R, G, G,      // bottom row
    };
}

// A 6 × 2 RLE4 picture: an encoded run alternating two indices, an odd absolute run, a run
// clipped at the right edge. Ends without an end-of-bitmap mark, after the top row's end of line.
BmpSpec Rle4Spec()
{
    BmpSpec s;
    s.width = 6;
    s.height = 2;
    s.bpp = 4;
    // Compression 2 marks 4-bit RLE; in an encoded run the pixels alternate between the high and
    // low nibble of the second byte, high nibble first.
    s.compression = 2;
    s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // The absolute run of three nibbles takes two bytes, so no pad byte is needed; it starts at x
    // 5, so only its first pixel, 3 (blue), lands before the edge.
    s.pixels = {
        5, 0x12, 0, 3, 0x31, 0x20, 0, 0,   // bottom row: 1 2 1 2 1 | absolute 3 1 2 (clipped)
        9, 0x33, 0, 0,                     // top row: 3 × 6, the rest past the edge
    };
    return s;
}

//------------------------------------------------------------------------------------------------
// Hand-built PNG files (zlib for the data, so the decoder is checked against the format itself)
//------------------------------------------------------------------------------------------------

void Chunk(Bytes* png, const char* type, const Bytes& data)
{
    // The length counts only the data, while the CRC covers the type and the data but not the
    // length, as PNG requires; start marks where the type begins.
    Be32(png, uint32_t(data.size()));
    size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    uLong crc = crc32(0, png->data() + start, uInt(png->size() - start));
    Be32(png, uint32_t(crc));
}

struct PngSpec {
    // The defaults are 1 × 1 pixels, 8 bits per sample, colour type 6 (RGBA); empty plte, trns and
    // gama bodies leave their chunks out.
    int width = 1, height = 1, depth = 8, colorType = 6;
    bool interlaced = false;
    std::vector<std::vector<uint16_t>> samples;   // per pixel, row-major: its channel values
    Bytes plte, trns, gama;
};

// Samples per pixel for each PNG colour type: grey 1, RGB 3, palette index 1, grey with alpha 2;
// type 6 and any other value get 4.
int Channels(int colorType)
{
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

// Packs the given pixels of one row, each channel `depth` bits, MSB first, with filter byte 0.
void PackRow(Bytes* raw, const PngSpec& s, const std::vector<size_t>& pixels)
{
    // Filter type 0 on every scanline, so the decompressed bytes are the samples themselves and no
    // filter logic is needed to build them.
    raw->push_back(0);
    const int channels = Channels(s.colorType);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t index : pixels)
        for (int c = 0; c < channels; ++c) {
            uint32_t v = s.samples[index][c];
            if (s.depth == 16) {
                raw->push_back(uint8_t(v >> 8));
                raw->push_back(uint8_t(v));
                continue;
            }
            // Sub-byte samples are shifted in from the right and emitted once eight bits have
            // gathered; eight is a multiple of 1, 2 and 4. At depth 2, samples 1, 2, 3, 0 make 01
            // 10 11 00 = 0x6C.
            acc = acc << s.depth | (v & ((1u << s.depth) - 1));
            bits += s.depth;
            if (bits == 8) {
                raw->push_back(uint8_t(acc));
                acc = 0;
                bits = 0;
            }
        }
    // A row whose bits do not fill its last byte is padded with zeros in the low bits: five 1-bit
    // samples leave 5 bits, shifted left by 3.
    if (bits)
        raw->push_back(uint8_t(acc << (8 - bits)));
}

Bytes PngFile(const PngSpec& s)
{
    Bytes raw;
    if (!s.interlaced) {
        for (int y = 0; y < s.height; ++y) {
            std::vector<size_t> row;
            for (int x = 0; x < s.width; ++x)
                row.push_back(size_t(y) * s.width + x);
            PackRow(&raw, s, row);
        }
    } else {
        // The seven Adam7 passes: where each starts in x and y and how far it steps. Each pass row
        // is its own scanline with its own filter byte.
        static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
        static const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
        for (int pass = 0; pass < 7; ++pass) {
            // A pass whose first column lies past the width has no scanlines at all; a pass whose
            // first row lies past the height yields none through the loop below.
            if (x0[pass] >= s.width)
                continue;
            for (int y = y0[pass]; y < s.height; y += dy[pass]) {
                std::vector<size_t> row;
                for (int x = x0[pass]; x < s.width; x += dx[pass])
                    row.push_back(size_t(y) * s.width + x);
                PackRow(&raw, s, row);
            }
        }
    }
    // compressBound gives a buffer big enough for any input; compress2 at level 9 writes the real
    // size back into zsize, and the buffer is then cut to it.
    uLongf zsize = compressBound(uLong(raw.size()));
    Bytes z(zsize);
    EXPECT_EQ(compress2(z.data(), &zsize, raw.data(), uLong(raw.size()), 9), Z_OK);
    z.resize(zsize);

    // The fixed eight-byte PNG signature, which comes before the first chunk.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    // IHDR holds width, height, depth, colour type, compression 0, filter method 0 and the
    // interlace flag: 13 bytes, so it ends at byte 33 of the file.
    Be32(&ihdr, uint32_t(s.width));
    Be32(&ihdr, uint32_t(s.height));
    ihdr.push_back(uint8_t(s.depth));
    ihdr.push_back(uint8_t(s.colorType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(s.interlaced ? 1 : 0);
    Chunk(&png, "IHDR", ihdr);
    // gAMA is written before PLTE and tRNS after it, the order PNG requires for these chunks.
    if (!s.gama.empty())
        Chunk(&png, "gAMA", s.gama);
    if (!s.plte.empty())
        Chunk(&png, "PLTE", s.plte);
    if (!s.trns.empty())
        Chunk(&png, "tRNS", s.trns);
    // Two IDAT chunks, so the reader has to join them.
    size_t half = z.size() / 2;
    Chunk(&png, "IDAT", Bytes(z.begin(), z.begin() + half));
    Chunk(&png, "IDAT", Bytes(z.begin() + half, z.end()));
    // IEND has no data, so it takes the last 12 bytes (length, type, CRC), which the "png without
    // IEND" case removes.
    Chunk(&png, "IEND", {});
    return png;
}

//------------------------------------------------------------------------------------------------
// JPEG files made with libjpeg itself (grey, progressive, CMYK): forms our encoder never writes
//------------------------------------------------------------------------------------------------

enum class JpegKind { Grey, Progressive, AdobeCmyk };

Bytes JpegFile(JpegKind kind, int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // jpeg_std_error's handler ends the process on an error instead of returning, so this helper
    // needs no error recovery.
    cinfo.err = jpeg_std_error(&errors);   // a valid input cannot fail; if it did, libjpeg exits
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest has libjpeg allocate and grow the output buffer; it is read into file only
    // after jpeg_finish_compress has set size, and is then released with free().
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    int components = kind == JpegKind::Grey ? 1 : kind == JpegKind::AdobeCmyk ? 4 : 3;
    cinfo.input_components = components;
    cinfo.in_color_space = kind == JpegKind::Grey        ? JCS_GRAYSCALE
                           : kind == JpegKind::AdobeCmyk ? JCS_CMYK
                                                         : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality 95 with baseline-compatible tables keeps the decoded values close enough for the
    // small tolerances the JPEG tests use.
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            uint32_t v = pixel(x, y);
            for (int c = 0; c < components; ++c)
                row[size_t(x) * components + c] = JSAMPLE(v >> (8 * (components - 1 - c)));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes file(buffer, buffer + size);
    free(buffer);
    return file;
}

//------------------------------------------------------------------------------------------------
// Hand-built DDS files
//------------------------------------------------------------------------------------------------

struct DdsSpec {
    uint32_t width = 1, height = 1;
    // A pitch of 0 and no pitch flag (0x8) leave the decoder to work out the row length from width
    // and bit count.
    uint32_t flags = 0x1007;   // caps, height, width, pixel format
    uint32_t pitch = 0;
    // 0x40 marks RGB data given by the masks; adding 0x1 (alpha pixels) makes the fourth mask
    // count as alpha.
    uint32_t pfFlags = 0x40;
    uint32_t fourCC = 0;
    uint32_t bitCount = 32;
    // Red, green and blue sit in the high-to-low bytes of each little-endian pixel, so stored
    // bytes read B, G, R, X and no alpha is used.
    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    uint32_t caps2 = 0;
    Bytes data;
};

Bytes DdsFile(const DdsSpec& s)
{
    Bytes f = {'D', 'D', 'S', ' '};
    // Header fields at file offsets: size 4, flags 8, height 12, width 16, pitch 20, depth 24
    // (zero), mip count 28 (one), then 44 reserved bytes; the corrupt cases patch these offsets.
    Le32(&f, 124);
    Le32(&f, s.flags);
    Le32(&f, s.height);
    Le32(&f, s.width);
    Le32(&f, s.pitch);
    Le32(&f, 0);
    Le32(&f, 1);
    f.resize(f.size() + 44, 0);
    // The pixel format block begins at offset 76: its size (32), flags at 80, fourCC at 84, bit
    // count at 88 and masks at 92, 96, 100 and 104.
    Le32(&f, 32);
    Le32(&f, s.pfFlags);
    Le32(&f, s.fourCC);
    Le32(&f, s.bitCount);
    for (uint32_t m : s.masks)
        Le32(&f, m);
    // Caps at 108 marks a texture; caps2 at 112 is where cube-map and volume bits go.
    Le32(&f, 0x1000);
    Le32(&f, s.caps2);
    // Pads the header to 128 bytes, the four-byte magic plus the 124-byte header, so the pixels
    // start at 128.
    f.resize(128, 0);
    f.insert(f.end(), s.data.begin(), s.data.end());
    return f;
}

//------------------------------------------------------------------------------------------------
// Limits and dispatch
//------------------------------------------------------------------------------------------------

TEST(Codecs, SizeLimitsAllowUpTo16384SidesAnd64MiPixels)
{
    // Each side must be 1 to 16384 and the area at most 64 Mi pixels: 16384 × 4096 is exactly
    // 67,108,864 and passes, while 16384 × 4097 is one row over.
    EXPECT_TRUE(plat::PictureSizeAllowed(1, 1));
    EXPECT_TRUE(plat::PictureSizeAllowed(16384, 4096));
    EXPECT_TRUE(plat::PictureSizeAllowed(4096, 16384));
    EXPECT_FALSE(plat::PictureSizeAllowed(16384, 4097));
    EXPECT_FALSE(plat::PictureSizeAllowed(16385, 1));
    EXPECT_FALSE(plat::PictureSizeAllowed(1, 16385));
    EXPECT_FALSE(plat::PictureSizeAllowed(0, 5));
    EXPECT_FALSE(plat::PictureSizeAllowed(5, -1));
}

TEST(Codecs, UnknownSignatureIsRefusedAndEmptiesThePicture)
{
    plat::Picture picture;
    // The picture starts with content, so the test can see a refused decode reset it rather than
    // leave it as it was.
    picture.width = picture.height = 1;
    picture.argb = {1};
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    EXPECT_FALSE(plat::DecodePicture(gif, sizeof gif, &picture));
    EXPECT_EQ(picture.width, 0);
    EXPECT_EQ(picture.height, 0);
    EXPECT_TRUE(picture.argb.empty());
    // A null buffer, a zero length and a null output are each refused; the last call expects
    // refusal without any output to write into.
    EXPECT_FALSE(plat::DecodePicture(nullptr, 10, &picture));
    EXPECT_FALSE(plat::DecodePicture(gif, 0, &picture));
    EXPECT_FALSE(plat::DecodePicture(gif, sizeof gif, nullptr));
}

TEST(Codecs, EncodersRefuseBadArguments)
{
    std::vector<uint32_t> argb(16, 0xFF102030);
    for (plat::PictureFormat format :
         {plat::PICTURE_BMP, plat::PICTURE_JPG, plat::PICTURE_PNG, plat::PICTURE_DDS}) {
        // The output starts with three bytes, to check that a refused encode leaves it empty
        // rather than keeping old content.
        Bytes file = {1, 2, 3};
        EXPECT_FALSE(plat::EncodePicture(format, nullptr, 4, 4, 16, &file)) << format;
        EXPECT_TRUE(file.empty()) << format;
        EXPECT_FALSE(plat::EncodePicture(format, argb.data(), 0, 4, 16, &file)) << format;
        EXPECT_FALSE(plat::EncodePicture(format, argb.data(), 4, -1, 16, &file)) << format;
        // A pitch of 15 is shorter than the 16 bytes four pixels need, so the rows would overlap.
        EXPECT_FALSE(plat::EncodePicture(format, argb.data(), 4, 4, 15, &file)) << format;
        // 16385 is one past the largest allowed side, so the encoders check size limits as the
        // decoders do.
        EXPECT_FALSE(plat::EncodePicture(format, argb.data(), 16385, 1, 16385 * 4, &file))
            << format;
        EXPECT_FALSE(plat::EncodePicture(format, argb.data(), 4, 4, 16, nullptr)) << format;
    }
    Bytes file;
    EXPECT_FALSE(plat::EncodePicture(plat::PictureFormat(2), argb.data(), 4, 4, 16, &file));
}

//------------------------------------------------------------------------------------------------
// Round trips
//------------------------------------------------------------------------------------------------

TEST(Codecs, LosslessRoundTripsAreExactAtManySizes)
{
    // Odd, prime and one-pixel-high sizes, to catch row padding, row order and edge handling; JPEG
    // is left out because it is lossy.
    const int sizes[][2] = {{1, 1}, {3, 2}, {2, 3}, {17, 5}, {64, 33}, {255, 1}};
    for (plat::PictureFormat format : {plat::PICTURE_BMP, plat::PICTURE_PNG, plat::PICTURE_DDS})
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", " << size[0] << " x "
                                            << size[1]);
            std::vector<uint32_t> argb = Pattern(size[0], size[1]);
            ExpectPixels(Decode(Encode(format, argb, size[0], size[1])), size[0], size[1], argb);
        }
}

TEST(Codecs, EncodersHonourAPitchLongerThanTheRow)
{
    // 26 bytes per row leaves six spare bytes after each 20-byte row; the 0xEE filler in those
    // bytes would show up if an encoder read the gap as pixels.
    const int width = 5, height = 4, pitch = 5 * 4 + 6;   // rows not even 4-byte aligned
    std::vector<uint32_t> argb = Pattern(width, height);
    Bytes source(size_t(pitch) * height + 4, 0xEE);
    for (int y = 0; y < height; ++y)
        std::memcpy(source.data() + size_t(y) * pitch, &argb[size_t(y) * width], width * 4);
    // The pixels start on a 4-byte boundary, as a locked surface's would.
    std::vector<uint32_t> aligned((source.size() + 3) / 4);
    std::memcpy(aligned.data(), source.data(), source.size());
    for (plat::PictureFormat format : {plat::PICTURE_BMP, plat::PICTURE_PNG, plat::PICTURE_DDS}) {
        Bytes file;
        ASSERT_TRUE(plat::EncodePicture(format, aligned.data(), width, height, pitch, &file));
        ExpectPixels(Decode(file), width, height, argb);
    }
    Bytes file;
    // JPEG output is lossy, so only the width is checked here; the colour accuracy checks are in
    // the tests below.
    ASSERT_TRUE(plat::EncodePicture(plat::PICTURE_JPG, aligned.data(), width, height, pitch, &file));
    EXPECT_EQ(Decode(file).width, width);
}

TEST(Codecs, JpegRoundTripIsCloseAndOpaque)
{
    const int width = 61, height = 37;
    std::vector<uint32_t> argb = Smooth(width, height);
    for (uint32_t& p : argb)
        p &= 0x7FFFFFFF;   // alpha is dropped: the decoded picture is opaque
    Bytes file = Encode(plat::PICTURE_JPG, argb, width, height);
    ASSERT_GT(file.size(), 4u);
    // FF D8 is the JPEG start-of-image marker, which the decoder uses to recognise the format.
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    plat::Picture picture = Decode(file);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    EXPECT_LE(MaxColourError(picture, argb), 12);
    for (uint32_t p : picture.argb)
        ASSERT_EQ(p >> 24, 0xFFu);
}

TEST(Codecs, JpegKeepsSharpColourEdgesAt444)
{
    // 4:4:4: a one-pixel red line beside blue survives with its colour.
    const int width = 16, height = 16;
    // Column 7 of 16 is red on a blue field; with chroma halved, the red would bleed into its
    // neighbours and exceed the tolerance of 40.
    std::vector<uint32_t> argb(width * height, 0xFF0000FF);
    for (int y = 0; y < height; ++y)
        argb[size_t(y) * width + 7] = 0xFFFF0000;
    plat::Picture picture = Decode(Encode(plat::PICTURE_JPG, argb, width, height));
    EXPECT_LE(MaxColourError(picture, argb), 40);
}

TEST(Codecs, WrittenHeadersAreTheDocumentedOnes)
{
    std::vector<uint32_t> argb = Pattern(3, 2);
    Bytes bmp = Encode(plat::PICTURE_BMP, argb, 3, 2);
    // 14 bytes of file header plus a 108-byte header, no palette, and 3 × 2 × 4 bytes of pixels.
    ASSERT_EQ(bmp.size(), 122u + 24u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[14], 108);   // BITMAPV4HEADER
    EXPECT_EQ(bmp[28], 32);    // bits per pixel
    EXPECT_EQ(bmp[30], 3);     // BI_BITFIELDS
    // The V4 header puts its masks at header offset 40, so red is at file byte 54 and alpha at
    // bytes 66 to 69; byte 69 is the alpha mask's top byte.
    EXPECT_EQ(bmp[69], 0xFF);  // top byte of the alpha mask
    // Bottom-up: the first stored pixel is the bottom-left one, as B, G, R, A.
    EXPECT_EQ(bmp[122], uint8_t(argb[3]));
    EXPECT_EQ(bmp[125], uint8_t(argb[3] >> 24));

    Bytes dds = Encode(plat::PICTURE_DDS, argb, 3, 2);
    ASSERT_EQ(dds.size(), 128u + 24u);
    EXPECT_EQ(std::memcmp(dds.data(), "DDS ", 4), 0);
    EXPECT_EQ(dds[4], 124);
    // 3 pixels × 4 bytes per row; pixels start right after the 128-byte header.
    EXPECT_EQ(dds[20], 12);     // pitch
    EXPECT_EQ(dds[80], 0x41);   // RGB with alpha
    EXPECT_EQ(dds[88], 32);
    EXPECT_EQ(dds[107], 0xFF);  // top byte of the alpha mask

    Bytes png = Encode(plat::PICTURE_PNG, argb, 3, 2);
    ASSERT_GT(png.size(), 33u);
    // Bytes 16 to 28 are IHDR's data after the signature, length and type; depth is byte 24 and
    // colour type byte 25.
    EXPECT_EQ(png[24], 8);      // bit depth
    EXPECT_EQ(png[25], 6);      // RGBA
}

//------------------------------------------------------------------------------------------------
// BMP forms
//------------------------------------------------------------------------------------------------

TEST(Codecs, BmpOneBitPaletteBottomUpWithRowPadding)
{
    BmpSpec s;
    s.width = 10;
    s.height = 2;
    s.bpp = 1;
    // Index 0 maps to a, 1 to b; bits are read from the most significant one, leftmost pixel
    // first.
    s.palette = {0x102030, 0xA0B0C0};
    // Rows of 10 bits padded to 4 bytes; the bottom row first.
    s.pixels = {0b10000000, 0b01000000, 0, 0,     // bottom: 1 0 0 0 0 0 0 0 0 1
                0b01010101, 0b00000000, 0, 0};    // top:    0 1 0 1 0 1 0 1 0 0
    const uint32_t a = 0xFF102030, b = 0xFFA0B0C0;
    ExpectPixels(Decode(BmpFile(s)), 10, 2,
                 {a, b, a, b, a, b, a, b, a, a,  b, a, a, a, a, a, a, a, a, b});
}

TEST(Codecs, BmpFourBitShortPaletteMapsMissingIndicesToBlack)
{
    BmpSpec s;
    s.width = 3;
    s.height = 1;
    s.bpp = 4;
    s.colorsUsed = 3;
    s.palette = {0xFF0000, 0x00FF00, 0x0000FF};
    // The high nibble is the left pixel: 0x21 gives 2 (blue) then 1 (green); index 9 has no entry
    // among the three colours and comes out opaque black.
    s.pixels = {0x21, 0x90, 0, 0};   // 2 1 9: index 9 is past the palette
    ExpectPixels(Decode(BmpFile(s)), 3, 1, {0xFF0000FF, 0xFF00FF00, 0xFF000000});
}

TEST(Codecs, BmpEightBitTopDown)
{
    BmpSpec s;
    s.width = 2;
    // A negative height makes the first stored row the top one; rows of two bytes are padded to
    // four.
    s.height = -2;
    s.bpp = 8;
    s.colorsUsed = 4;
    s.palette = {0x000000, 0x112233, 0x445566, 0x778899};
    s.pixels = {1, 2, 0, 0, 3, 0, 0, 0};
    ExpectPixels(Decode(BmpFile(s)), 2, 2, {0xFF112233, 0xFF445566, 0xFF778899, 0xFF000000});
}

TEST(Codecs, BmpImpliedPaletteIsCutWhereThePixelsStart)
{
    // 8 bpp, colours used 0, but only two entries stored before the pixel data.
    BmpSpec s;
    // With colours used 0, 8 bits per pixel would imply 256 entries, but the pixel offset leaves
    // room for only two, so index 200 has no entry and decodes as opaque black.
    s.width = 3;
    s.height = 1;
    s.bpp = 8;
    s.palette = {0x0000FF, 0x00FF00};
    s.pixels = {1, 0, 200, 0};
    ExpectPixels(Decode(BmpFile(s)), 3, 1, {0xFF00FF00, 0xFF0000FF, 0xFF000000});
}

TEST(Codecs, BmpCoreHeaderWithThreeBytePalette)
{
    BmpSpec s;
    s.headerSize = 12;
    s.width = 2;
    s.height = 1;
    s.bpp = 1;
    s.palette = {0xFFFFFF, 0x336699};
    // Bit 0 then bit 1: the first pixel takes entry 0 (white), the second entry 1; entries are
    // three bytes each here.
    s.pixels = {0b01000000, 0, 0, 0};
    ExpectPixels(Decode(BmpFile(s)), 2, 1, {0xFFFFFFFF, 0xFF336699});
}

TEST(Codecs, BmpSixteenBitFiveFiveFive)
{
    BmpSpec s;
    s.width = 3;
    s.height = 1;
    // Without bit fields, 16-bit pixels use five bits each for red, green and blue (masks 0x7C00,
    // 0x03E0, 0x001F); 0x7C00 is stored as 00 7C.
    s.bpp = 16;
    // Red full, green full, blue half (15 → 123), padded to 8 bytes.
    s.pixels = {0x00, 0x7C, 0xE0, 0x03, 0x0F, 0x00, 0, 0};
    ExpectPixels(Decode(BmpFile(s)), 3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF00007B});
}

TEST(Codecs, BmpSixteenBitFieldsFiveSixFive)
{
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.bpp = 16;
    s.compression = 3;
    s.masks = {0xF800, 0x07E0, 0x001F};
    // 0x07E0 is green's full mask; 0xF81F has red and blue full, giving magenta.
    s.pixels = {0xE0, 0x07, 0x1F, 0xF8};   // pure green; magenta
    ExpectPixels(Decode(BmpFile(s)), 2, 1, {0xFF00FF00, 0xFFFF00FF});
}

TEST(Codecs, BmpTwentyFourBitBottomUpPadded)
{
    BmpSpec s;
    s.width = 1;
    s.height = 2;
    s.bpp = 24;
    // Bottom-up, so the first stored row (01 02 03, as B, G, R) is the bottom pixel 0xFF030201;
    // each 3-byte row is padded to 4.
    s.pixels = {0x01, 0x02, 0x03, 0, 0x0A, 0x0B, 0x0C, 0};
    ExpectPixels(Decode(BmpFile(s)), 1, 2, {0xFF0C0B0A, 0xFF030201});
}

TEST(Codecs, BmpThirtyTwoBitRgbIgnoresTheFourthByte)
{
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.bpp = 32;
    // The fourth bytes differ (0x00 and 0x7F), yet both pixels come out opaque.
    s.pixels = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x7F};
    ExpectPixels(Decode(BmpFile(s)), 2, 1, {0xFF302010, 0xFF605040});
}

TEST(Codecs, BmpThirtyTwoBitFieldsKeepAlphaFromEveryHeaderKind)
{
    // RGBA stored as R, G, B, A bytes: masks 000000FF, 0000FF00, 00FF0000, FF000000.
    const Bytes pixels = {0x11, 0x22, 0x33, 0x80, 0xAA, 0xBB, 0xCC, 0x00};
    const std::vector<uint32_t> expected = {0x80112233, 0x00AABBCC};
    // For 56-, 108- and 124-byte headers the four masks sit inside the header; the byte in the
    // 0xFF mask is red, so the pixel 11 22 33 80 reads as 0x80112233.
    for (uint32_t headerSize : {56u, 108u, 124u}) {
        BmpSpec s;
        s.headerSize = headerSize;
        s.width = 2;
        s.height = 1;
        s.bpp = 32;
        s.compression = 3;
        s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
        s.pixels = pixels;
        SCOPED_TRACE(headerSize);
        ExpectPixels(Decode(BmpFile(s)), 2, 1, expected);
    }
    BmpSpec s;   // BI_ALPHABITFIELDS: four masks after a 40-byte header
    s.width = 2;
    s.height = 1;
    s.bpp = 32;
    // Compression 6 is BI_ALPHABITFIELDS, which reads a fourth, alpha, mask after a 40-byte
    // header.
    s.compression = 6;
    s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    s.pixels = pixels;
    ExpectPixels(Decode(BmpFile(s)), 2, 1, expected);
    s.compression = 3;   // three masks after a 40-byte header: no alpha
    s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    ExpectPixels(Decode(BmpFile(s)), 2, 1, {0xFF112233, 0xFFAABBCC});
}

TEST(Codecs, BmpRle8RunsAbsoluteDeltaAndEndOfBitmap)
{
    // Rle8Spec also lands a pixel after a delta and drops one past the right edge, so this checks
    // both positioning and clipping.
    ExpectPixels(Decode(BmpFile(Rle8Spec())), 5, 3, Rle8Expected());
}

TEST(Codecs, BmpRle4RunsAndClipping)
{
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
    // The top row, stored last, is all index 3; in the bottom row, x 5 takes the first pixel of
    // the absolute run.
    ExpectPixels(Decode(BmpFile(Rle4Spec())), 6, 2, {B, B, B, B, B, B,  R, G, R, G, R, B});
}

//------------------------------------------------------------------------------------------------
// PNG forms
//------------------------------------------------------------------------------------------------

// Every colour type at every bit depth it allows, as stored samples.
TEST(Codecs, PngGreyAtEveryDepth)
{
    for (int depth : {1, 2, 4, 8, 16}) {
        PngSpec s;
        s.width = 5;
        s.height = 2;
        s.depth = depth;
        s.colorType = 0;
        // top is the largest sample at this depth; the ten samples spread evenly from 0 to top,
        // and g scales them to 0 to 255, rounding to the nearest. At depth 4, i = 5 gives v = 8
        // and g = (2040 + 7) / 15 = 136.
        const uint32_t top = (1u << depth) - 1;
        std::vector<uint32_t> expected;
        for (int i = 0; i < 10; ++i) {
            uint32_t v = uint32_t(i) * top / 9;
            s.samples.push_back({uint16_t(v)});
            uint32_t g = (v * 255 + top / 2) / top;   // 16 bits round to the nearest
            expected.push_back(0xFF000000u | g << 16 | g << 8 | g);
        }
        SCOPED_TRACE(depth);
        ExpectPixels(Decode(PngFile(s)), 5, 2, expected);
    }
}

TEST(Codecs, PngGreyWithTransparentValue)
{
    for (int depth : {2, 8, 16}) {
        PngSpec s;
        s.width = 3;
        s.colorType = 0;
        s.depth = depth;
        const uint16_t top = uint16_t((1u << depth) - 1);
        s.samples = {{0}, {1}, {top}};
        // For grey images tRNS holds one 16-bit sample, here 1; only pixels equal to it become
        // transparent, and they keep their grey.
        s.trns = {0, 1};   // the value 1 is transparent
        // The grey that sample 1 scales to: 85 at depth 2, 1 at depth 8, and 0 at depth 16, where
        // one step of 65535 rounds to nothing.
        uint32_t one = 255 / top;
        SCOPED_TRACE(depth);
        ExpectPixels(Decode(PngFile(s)), 3, 1,
                     {0xFF000000, 0x00000000u | one << 16 | one << 8 | one, 0xFFFFFFFF});
    }
}

TEST(Codecs, PngPaletteAtEveryDepthWithTrns)
{
    for (int depth : {1, 2, 4, 8}) {
        PngSpec s;
        s.width = 2;
        s.height = 1;
        s.depth = depth;
        s.colorType = 3;
        s.plte = {0x10, 0x20, 0x30, 0xC0, 0xB0, 0xA0};
        // A tRNS shorter than the palette leaves the remaining entries opaque.
        s.trns = {0x40};   // entry 0 partly transparent, entry 1 opaque (not listed)
        s.samples = {{1}, {0}};
        SCOPED_TRACE(depth);
        ExpectPixels(Decode(PngFile(s)), 2, 1, {0xFFC0B0A0, 0x40102030});
    }
}

TEST(Codecs, PngPaletteWithoutTrnsIsOpaque)
{
    PngSpec s;
    s.width = 3;
    s.depth = 8;
    s.colorType = 3;
    s.plte = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.samples = {{2}, {1}, {0}};
    ExpectPixels(Decode(PngFile(s)), 3, 1, {0xFF070809, 0xFF040506, 0xFF010203});
}

TEST(Codecs, PngGreyAlphaRgbAndRgbaAtEightAndSixteenBits)
{
    for (int depth : {8, 16}) {
        // c × 257 at 16 bits scales back to exactly c: (c × 257 × 255 + 32767) / 65535 = c for
        // every byte c.
        const uint16_t scale = depth == 16 ? 257 : 1;   // 16-bit c·257 reads back as c
        auto s16 = [&](uint32_t v) { return uint16_t(v * scale); };
        SCOPED_TRACE(depth);

        PngSpec ga;
        ga.width = 2;
        ga.depth = depth;
        ga.colorType = 4;
        ga.samples = {{s16(0x40), s16(0x80)}, {s16(0xFF), s16(0x00)}};
        ExpectPixels(Decode(PngFile(ga)), 2, 1, {0x80404040, 0x00FFFFFF});

        PngSpec rgb;
        rgb.width = 2;
        rgb.depth = depth;
        rgb.colorType = 2;
        rgb.samples = {{s16(1), s16(2), s16(3)}, {s16(0xFE), s16(0x80), s16(0x7F)}};
        ExpectPixels(Decode(PngFile(rgb)), 2, 1, {0xFF010203, 0xFFFE807F});

        // RGB tRNS is three 16-bit values; at depth 8 they read 1, 2, 3 and at depth 16 they read
        // 0x0101, 0x0202, 0x0303, matching s16(1), s16(2), s16(3). Only an exact match becomes
        // transparent.
        rgb.trns = depth == 16 ? Bytes{0x01, 0x01, 0x02, 0x02, 0x03, 0x03} : Bytes{0, 1, 0, 2, 0, 3};
        ExpectPixels(Decode(PngFile(rgb)), 2, 1, {0x00010203, 0xFFFE807F});

        PngSpec rgba;
        rgba.width = 2;
        rgba.depth = depth;
        rgba.colorType = 6;
        // Samples are given as R, G, B, A, so the first pixel reads 0x06090807 in ARGB.
        rgba.samples = {{s16(9), s16(8), s16(7), s16(6)}, {s16(0xFF), s16(0), s16(0x55), s16(0xAA)}};
        ExpectPixels(Decode(PngFile(rgba)), 2, 1, {0x06090807, 0xAAFF0055});
    }
}

TEST(Codecs, PngSixteenBitsRoundToNearest)
{
    PngSpec s;
    s.width = 3;
    s.depth = 16;
    s.colorType = 0;
    // 0x807F × 255 / 65535 is about 127.996, which rounds to 128, while truncating would give 127;
    // 0x8080 gives exactly 128.
    s.samples = {{0x8080}, {0x807F}, {0xFFFF}};   // 0x807F is just below 128.5 of 255
    ExpectPixels(Decode(PngFile(s)), 3, 1, {0xFF808080, 0xFF808080, 0xFFFFFFFF});
}

TEST(Codecs, PngInterlacedMatchesPlain)
{
    // 13 × 11 is not a multiple of 8 in either direction, so every Adam7 pass has partial blocks
    // at the right and bottom edges.
    const int width = 13, height = 11;
    std::vector<uint32_t> argb = Pattern(width, height);
    PngSpec s;
    s.width = width;
    s.height = height;
    s.depth = 8;
    s.colorType = 6;
    for (uint32_t p : argb)
        s.samples.push_back({uint16_t(p >> 16 & 0xFF), uint16_t(p >> 8 & 0xFF), uint16_t(p & 0xFF),
                             uint16_t(p >> 24)});
    ExpectPixels(Decode(PngFile(s)), width, height, argb);
    s.interlaced = true;
    ExpectPixels(Decode(PngFile(s)), width, height, argb);

    PngSpec grey;   // sub-byte samples interlaced too
    // At 2 bits per sample, the short pass rows of a 9 × 3 picture end partway through a byte, so
    // each needs its own padding; sample v reads back as v × 85.
    grey.width = 9;
    grey.height = 3;
    grey.depth = 2;
    grey.colorType = 0;
    grey.interlaced = true;
    std::vector<uint32_t> expected;
    for (int i = 0; i < 27; ++i) {
        grey.samples.push_back({uint16_t(i % 4)});
        uint32_t g = uint32_t(i % 4) * 85;
        expected.push_back(0xFF000000u | g << 16 | g << 8 | g);
    }
    ExpectPixels(Decode(PngFile(grey)), 9, 3, expected);
}

TEST(Codecs, PngGammaIsNotApplied)
{
    PngSpec s;
    s.width = 1;
    s.colorType = 2;
    s.samples = {{0x40, 0x80, 0xC0}};
    // The gAMA body is the big-endian integer 100000, the PNG form of a gamma of 1.0.
    s.gama = {0, 1, 0x86, 0xA0};   // gamma 1.0: a correcting reader would change the samples
    ExpectPixels(Decode(PngFile(s)), 1, 1, {0xFF4080C0});
}

//------------------------------------------------------------------------------------------------
// JPEG forms
//------------------------------------------------------------------------------------------------

TEST(Codecs, JpegGreyDecodesToOpaqueGrey)
{
    // Samples run from 0 to 230 across each row and do not change down the picture.
    Bytes file = JpegFile(JpegKind::Grey, 24, 16, [](int x, int) { return uint32_t(x * 10); });
    plat::Picture picture = Decode(file);
    ASSERT_EQ(picture.width, 24);
    ASSERT_EQ(picture.height, 16);
    std::vector<uint32_t> expected;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            uint32_t g = uint32_t(x * 10);
            expected.push_back(0xFF000000u | g << 16 | g << 8 | g);
        }
    EXPECT_LE(MaxColourError(picture, expected), 4);
    for (uint32_t p : picture.argb) {
        ASSERT_EQ(p >> 24, 0xFFu);
        // Red equal to blue in every pixel shows that the decoder copies the one grey channel into
        // all three.
        ASSERT_EQ(p >> 16 & 0xFF, p & 0xFF);   // still grey
    }
}

TEST(Codecs, JpegProgressiveDecodes)
{
    std::vector<uint32_t> smooth = Smooth(40, 30);
    Bytes file = JpegFile(JpegKind::Progressive, 40, 30,
                          [&](int x, int y) { return smooth[size_t(y) * 40 + x] & 0xFFFFFF; });
    EXPECT_LE(MaxColourError(Decode(file), smooth), 10);
}

TEST(Codecs, JpegAdobeCmykDecodesToRgb)
{
    // Adobe stores the inks inverted: 255 means none. Cyan ink only → no red.
    Bytes file = JpegFile(JpegKind::AdobeCmyk, 16, 8,
                          [](int, int) { return uint32_t(0x00FFFFFF); });
    plat::Picture picture = Decode(file);
    ASSERT_EQ(picture.width, 16);
    // With C at 0 and M, Y and K at 255, red comes out 0 and green and blue 255, within a
    // tolerance of 6.
    EXPECT_LE(MaxColourError(picture, std::vector<uint32_t>(16 * 8, 0xFF00FFFF)), 6);
}

//------------------------------------------------------------------------------------------------
// DDS forms
//------------------------------------------------------------------------------------------------

TEST(Codecs, DdsThirtyTwoBitFormatsByTheirMasks)
{
    // Read as one little-endian pixel these bytes are 0x44332211, so the masks pick red, green and
    // blue out of the bytes 33, 22 and 11 or in reverse.
    const Bytes data = {0x11, 0x22, 0x33, 0x44};
    struct Case {
        const char* name;
        uint32_t pfFlags, masks[4];
        uint32_t expected;
    } cases[] = {
        {"A8R8G8B8", 0x41, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0x44332211},
        {"X8R8G8B8", 0x40, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 0xFF332211},
        {"A8B8G8R8", 0x41, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 0x44112233},
        {"X8B8G8R8", 0x40, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, 0xFF112233},
        // A mask given without DDPF_ALPHAPIXELS is not alpha.
        {"alpha mask unflagged", 0x40, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
         0xFF332211},
    };
    for (const Case& c : cases) {
        DdsSpec s;
        s.pfFlags = c.pfFlags;
        std::memcpy(s.masks, c.masks, sizeof s.masks);
        s.data = data;
        SCOPED_TRACE(c.name);
        ExpectPixels(Decode(DdsFile(s)), 1, 1, {c.expected});
    }
}

TEST(Codecs, DdsTwentyFourSixteenAndLuminanceForms)
{
    DdsSpec rgb24;   // R8G8B8, width 3, packed rows (9 bytes each)
    rgb24.width = 3;
    rgb24.height = 2;
    rgb24.bitCount = 24;
    // Three bytes per pixel in B, G, R order with no row padding, 9 bytes a row: the first pixel
    // 01 02 03 reads 0xFF030201.
    rgb24.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    ExpectPixels(Decode(DdsFile(rgb24)), 3, 2,
                 {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110});

    DdsSpec padded = rgb24;   // the same with a declared pitch of 12
    // 0x8 says the pitch field is valid; the three bytes of padding after each row must then be
    // skipped.
    padded.flags |= 0x8;
    padded.pitch = 12;
    padded.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    ExpectPixels(Decode(DdsFile(padded)), 3, 2,
                 {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110});

    DdsSpec r5g6b5;
    r5g6b5.width = 2;
    r5g6b5.bitCount = 16;
    r5g6b5.masks[0] = 0xF800;
    r5g6b5.masks[1] = 0x07E0;
    r5g6b5.masks[2] = 0x001F;
    // Little-endian 0xF800 is full red and 0x001F full blue, with no alpha flag, so both are
    // opaque.
    r5g6b5.data = {0x00, 0xF8, 0x1F, 0x00};
    ExpectPixels(Decode(DdsFile(r5g6b5)), 2, 1, {0xFFFF0000, 0xFF0000FF});

    DdsSpec a1r5g5b5 = r5g6b5;
    a1r5g5b5.pfFlags = 0x41;
    a1r5g5b5.masks[0] = 0x7C00;
    a1r5g5b5.masks[1] = 0x03E0;
    a1r5g5b5.masks[2] = 0x001F;
    a1r5g5b5.masks[3] = 0x8000;
    // 0x83E0 has the alpha bit and full green; 0x001F has blue without alpha, so it comes out
    // fully transparent.
    a1r5g5b5.data = {0xE0, 0x83, 0x1F, 0x00};
    ExpectPixels(Decode(DdsFile(a1r5g5b5)), 2, 1, {0xFF00FF00, 0x000000FF});

    DdsSpec a8l8;
    a8l8.width = 2;
    a8l8.bitCount = 16;
    // Luminance plus alpha flags: the low byte is copied into all three colour channels and the
    // high byte is alpha, so 30 80 reads 0x80303030.
    a8l8.pfFlags = 0x20001;
    a8l8.masks[0] = 0x00FF;
    a8l8.masks[1] = a8l8.masks[2] = 0;
    a8l8.masks[3] = 0xFF00;
    a8l8.data = {0x30, 0x80, 0xFF, 0xFF};
    ExpectPixels(Decode(DdsFile(a8l8)), 2, 1, {0x80303030, 0xFFFFFFFF});
}

TEST(Codecs, DdsReadsOnlyTheTopMipLevel)
{
    DdsSpec s;
    s.width = 2;
    s.height = 2;
    // 16 bytes are the 2 × 2 top level; the four 0x99 bytes after it must not show in the picture.
    s.data = Bytes(16, 0x10);
    s.data.insert(s.data.end(), 4, 0x99);   // the 1 × 1 level after it
    ExpectPixels(Decode(DdsFile(s)), 2, 2, std::vector<uint32_t>(4, 0xFF101010));
}

//------------------------------------------------------------------------------------------------
// Damaged and hostile files
//------------------------------------------------------------------------------------------------

struct Fixture {
    std::string name;
    Bytes file;
};

// One valid file of each form the decoders read, to be cut and spoiled below.
std::vector<Fixture> ValidFixtures()
{
    std::vector<Fixture> f;
    std::vector<uint32_t> argb = Pattern(7, 5);
    f.push_back({"bmp written", Encode(plat::PICTURE_BMP, argb, 7, 5)});
    f.push_back({"png written", Encode(plat::PICTURE_PNG, argb, 7, 5)});
    f.push_back({"dds written", Encode(plat::PICTURE_DDS, argb, 7, 5)});
    f.push_back({"jpeg written", Encode(plat::PICTURE_JPG, Smooth(20, 12), 20, 12)});
    f.push_back({"jpeg progressive",
                 JpegFile(JpegKind::Progressive, 20, 12, [](int x, int y) { return uint32_t(x * 999 + y); })});
    f.push_back({"jpeg grey", JpegFile(JpegKind::Grey, 9, 9, [](int x, int) { return uint32_t(x); })});
    f.push_back({"bmp rle8", BmpFile(Rle8Spec())});
    BmpSpec rle4 = Rle4Spec();
    // Rle4Spec ends after an end of line and is accepted without an end-of-bitmap mark, so a cut
    // right after that end of line would still decode. Replacing its last byte with 1 makes the
    // end-of-bitmap mark the final byte.
    rle4.pixels.back() = 1;   // the top row ends by end of bitmap, so every cut leaves it unfinished
    f.push_back({"bmp rle4", BmpFile(rle4)});
    BmpSpec pal;
    pal.width = 5;
    pal.height = 3;
    pal.bpp = 4;
    pal.colorsUsed = 16;
    pal.palette.assign(16, 0x123456);
    // Five 4-bit pixels take three bytes, padded to four, for each of the three rows: 12 bytes.
    pal.pixels.assign(12, 0x31);
    f.push_back({"bmp 4 bpp", BmpFile(pal)});
    PngSpec png;
    png.width = 6;
    png.height = 4;
    png.colorType = 3;
    png.depth = 4;
    png.interlaced = true;
    png.plte = {1, 2, 3, 4, 5, 6};
    // tRNS gives entry 0 an alpha of 7; entry 1 stays opaque.
    png.trns = {7};
    for (int i = 0; i < 24; ++i)
        png.samples.push_back({uint16_t(i % 2)});
    f.push_back({"png palette interlaced", PngFile(png)});
    DdsSpec dds;
    dds.width = 3;
    dds.height = 3;
    dds.bitCount = 24;
    dds.data = Bytes(27, 0x42);
    f.push_back({"dds 24", DdsFile(dds)});
    return f;
}

// Cuts one byte short of whole, and at many lengths down to nothing.
std::vector<size_t> CutLengths(size_t size)
{
    std::vector<size_t> cuts;
    // Every length from 0 to 199, every length within 64 bytes of the end, and every seventh
    // length in between; the full length is never included. For 300 bytes that is 0 to 199, 203 to
    // 231 in steps of 7, and 237 to 299.
    for (size_t n = 0; n < size; ++n)
        if (n < 200 || n + 64 > size || n % 7 == 0)
            cuts.push_back(n);
    return cuts;
}

TEST(Codecs, EveryTruncatedFileIsRefused)
{
    for (const Fixture& fixture : ValidFixtures()) {
        plat::Picture picture;
        // The whole file must decode first, so each refused cut shows what truncation does and not
        // a file that was broken already.
        ASSERT_TRUE(plat::DecodePicture(fixture.file.data(), fixture.file.size(), &picture))
            << fixture.name;
        for (size_t cut : CutLengths(fixture.file.size())) {
            // A copy of exactly the cut length, so the sanitizers see any read past it.
            Bytes part(fixture.file.begin(), fixture.file.begin() + cut);
            // Filled before each call so the empty check below shows that the refused decode
            // cleared it and did not just leave it alone.
            picture.argb.assign(3, 1);
            EXPECT_FALSE(plat::DecodePicture(part.data(), part.size(), &picture))
                << fixture.name << " cut to " << cut << " of " << fixture.file.size();
            EXPECT_TRUE(picture.argb.empty()) << fixture.name;
        }
    }
}

// A spoiled copy of a valid file, by patching bytes or rebuilding it from a recipe.
struct Corrupt {
    std::string name;
    Bytes file;
};

std::vector<Corrupt> CorruptFiles()
{
    std::vector<Corrupt> c;
    // The file is taken by value, so each case patches its own copy and the base file stays valid
    // for the next case.
    auto patched = [](Bytes file, size_t at, uint32_t value) {
        PatchLe32(&file, at, value);
        return file;
    };
    std::vector<uint32_t> argb = Pattern(4, 4);
    const Bytes bmp = Encode(plat::PICTURE_BMP, argb, 4, 4);
    const Bytes dds = Encode(plat::PICTURE_DDS, argb, 4, 4);

    // BMP: sizes, offsets, header fields, palettes.
    c.push_back({"bmp width 20000", patched(bmp, 18, 20000)});
    c.push_back({"bmp width negative", patched(bmp, 18, uint32_t(-4))});
    c.push_back({"bmp width 0", patched(bmp, 18, 0)});
    c.push_back({"bmp height 1<<20", patched(bmp, 22, 1u << 20)});
    // 0x80000000 is the most negative height, which has no positive counterpart to turn into a row
    // count.
    c.push_back({"bmp height INT_MIN", patched(bmp, 22, 0x80000000u)});
    c.push_back({"bmp 16384 x 8192 (128 Mi pixels)",
                 patched(patched(bmp, 18, 16384), 22, 8192)});
    // A negative height is top-down, but the area, 256 Mi pixels, is still over the limit.
    c.push_back({"bmp 16384 x 16384 top-down", patched(patched(bmp, 18, 16384), 22, uint32_t(-16384))});
    c.push_back({"bmp data offset 0xFFFFFFFF", patched(bmp, 10, 0xFFFFFFFF)});
    c.push_back({"bmp data offset past the end", patched(bmp, 10, uint32_t(bmp.size() + 1))});
    c.push_back({"bmp data offset inside the header", patched(bmp, 10, 20)});
    // The written file is 122 + 64 = 186 bytes, so starting the pixels at 126 leaves 60 bytes for
    // 64 bytes of pixels.
    c.push_back({"bmp data offset leaves too few bytes", patched(bmp, 10, 126)});
    c.push_back({"bmp header size 41", patched(bmp, 14, 41)});
    c.push_back({"bmp header size 0xFFFFFFFF", patched(bmp, 14, 0xFFFFFFFF)});
    c.push_back({"bmp header size 64 (OS/2 2)", patched(bmp, 14, 64)});
    {
        Bytes b = bmp;
        // The low byte of the planes field; its high byte is already 0, so planes becomes 0.
        b[26] = 0;   // planes
        c.push_back({"bmp planes 0", b});
    }
    for (uint32_t bpp : {0u, 2u, 7u, 64u, 0xFFFFu}) {
        Bytes b = bmp;
        b[28] = uint8_t(bpp);
        b[29] = uint8_t(bpp >> 8);
        c.push_back({"bmp bpp " + std::to_string(bpp), b});
    }
    // Compression codes outside the ones the BMP tests above read (0, 1, 2, 3 and 6).
    for (uint32_t compression : {4u, 5u, 11u, 99u, 0xFFFFFFFFu})
        c.push_back({"bmp compression " + std::to_string(compression), patched(bmp, 30, compression)});
    // Offset 54 is the red mask inside the V4 header; 0x00F0F000 has a gap between its set bits.
    c.push_back({"bmp red mask not contiguous", patched(bmp, 54, 0x00F0F000)});
    {
        BmpSpec s;
        s.width = 2;
        s.bpp = 24;
        s.compression = 3;
        s.masks = {0xFF0000, 0xFF00, 0xFF};
        s.pixels.assign(8, 0);
        c.push_back({"bmp bit fields at 24 bpp", BmpFile(s)});
        s.bpp = 16;
        s.masks = {0xFF0000, 0xFF00, 0xFF};
        c.push_back({"bmp 16 bpp masks past 16 bits", BmpFile(s)});
        s.masks.clear();
        s.compression = 3;
        s.pixels.clear();
        Bytes b = BmpFile(s);
        // Keeps the 40-byte header and 6 of the 12 mask bytes, then points the pixel offset at the
        // end of the file.
        b.resize(14 + 40 + 6);   // the masks after the header cut short
        PatchLe32(&b, 10, uint32_t(b.size()));
        c.push_back({"bmp bit fields cut short", b});
    }
    {
        BmpSpec s;
        s.width = 2;
        s.bpp = 8;
        s.colorsUsed = 257;
        s.palette.assign(257, 0);
        s.pixels.assign(4, 0);
        c.push_back({"bmp 8 bpp with 257 colours", BmpFile(s)});
        Bytes b = BmpFile(s);
        // Offset 46 is the colours-used field (14 + 32).
        PatchLe32(&b, 46, 0xFFFFFFFF);
        c.push_back({"bmp colours used 0xFFFFFFFF", b});
        s.bpp = 1;
        s.colorsUsed = 3;
        s.palette.assign(3, 0);
        c.push_back({"bmp 1 bpp with 3 colours", BmpFile(s)});
        s.bpp = 4;
        s.colorsUsed = 16;
        s.palette.assign(16, 0);
        s.pixels.clear();
        Bytes cut = BmpFile(s);
        // Ten of sixteen palette entries, with the pixel offset moved to the cut, so the declared
        // palette runs past both the offset and the file.
        cut.resize(14 + 40 + 10 * 4);   // palette cut short, nothing after it
        PatchLe32(&cut, 10, uint32_t(cut.size()));
        c.push_back({"bmp palette past the end of the file", cut});
        // At 4 bits per pixel and colours used 0, sixteen entries are implied, yet the pixels
        // start right after the header.
        s.colorsUsed = 0;
        s.palette.clear();
        s.pixels.assign(4, 0);
        c.push_back({"bmp implied palette with no room", BmpFile(s)});
    }
    {
        BmpSpec s = Rle8Spec();
        // RLE bitmaps are refused when top-down, because negative-height RLE files are refused.
        s.height = -3;
        c.push_back({"bmp rle8 top-down", BmpFile(s)});
        s = Rle8Spec();
        s.bpp = 4;
        c.push_back({"bmp rle8 at 4 bpp", BmpFile(s)});
        s = Rle8Spec();
        s.pixels = {0, 5, 1, 2};   // absolute run of 5 with 2 bytes left
        c.push_back({"bmp rle8 absolute run past the end", BmpFile(s)});
        s.pixels = {0, 2, 1};      // delta with one byte left
        c.push_back({"bmp rle8 delta past the end", BmpFile(s)});
        // A run of 2 and an end of line finish only the first of three rows before the data runs
        // out; Rle4Spec is accepted only because all its rows end.
        s.pixels = {2, 1, 0, 0};   // rows left and no end of bitmap
        c.push_back({"bmp rle8 stops early", BmpFile(s)});
        s = Rle4Spec();
        // Seven 4-bit pixels need four data bytes, but only two follow.
        s.pixels = {0, 7, 0x12, 0x34};
        c.push_back({"bmp rle4 absolute run past the end", BmpFile(s)});
    }

    // PNG: checksums, sizes, structure.
    PngSpec ps;
    ps.width = 4;
    ps.height = 4;
    for (int i = 0; i < 16; ++i)
        ps.samples.push_back({1, 2, 3, 4});
    const Bytes png = PngFile(ps);
    {
        Bytes b = png;
        // IHDR's data starts at byte 16, so this flips a bit in the width while leaving the stored
        // CRC unchanged.
        b[17] ^= 1;   // width in IHDR, CRC now wrong
        c.push_back({"png IHDR CRC", b});
        b = png;
        b[png.size() - 20] ^= 0x55;   // inside the second IDAT
        c.push_back({"png IDAT CRC", b});
        b = png;
        b.erase(b.end() - 12, b.end());
        c.push_back({"png without IEND", b});
    }
    auto pngSized = [&](uint32_t w, uint32_t h) {
        PngSpec s = ps;
        s.width = 1;
        s.height = 1;
        s.samples.resize(1);
        Bytes b = PngFile(s);
        // Copies IHDR's 13 data bytes, writes the new width and height into them big-endian and
        // re-chunks them with a fresh CRC, so the size is the only thing wrong.
        Bytes ihdr(b.begin() + 16, b.begin() + 29);
        for (int i = 0; i < 4; ++i) {
            ihdr[i] = uint8_t(w >> (24 - 8 * i));
            ihdr[4 + i] = uint8_t(h >> (24 - 8 * i));
        }
        Bytes out(b.begin(), b.begin() + 8);
        Chunk(&out, "IHDR", ihdr);
        // The rest of the 1 × 1 file after its IHDR (which ends at byte 33), so "png too little
        // image data" asks for 4 × 4 pixels from one pixel's data.
        out.insert(out.end(), b.begin() + 33, b.end());
        return out;
    };
    c.push_back({"png width 20000", pngSized(20000, 1)});
    c.push_back({"png 16384 x 8192", pngSized(16384, 8192)});
    c.push_back({"png 0x7FFFFFFF high", pngSized(1, 0x7FFFFFFF)});
    c.push_back({"png too little image data", pngSized(4, 4)});
    {
        PngSpec s = ps;
        s.colorType = 3;
        s.depth = 8;
        s.plte.clear();
        for (auto& v : s.samples)
            v = {0};
        c.push_back({"png palette image without PLTE", PngFile(s)});
    }

    // JPEG: sizes and structure.
    const Bytes jpeg = Encode(plat::PICTURE_JPG, Smooth(16, 16), 16, 16);
    {
        size_t sof = 2;
        // Looks for the FF C0 marker that starts a baseline frame; its length takes two bytes,
        // precision one, then height at +5, width at +7 and the component count at +9.
        while (sof + 1 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0))
            ++sof;
        Bytes b = jpeg;
        b[sof + 5] = b[sof + 6] = b[sof + 7] = b[sof + 8] = 0xFF;   // 65535 × 65535
        c.push_back({"jpeg 65535 x 65535", b});
        b = jpeg;
        b[sof + 5] = b[sof + 6] = 0;   // height 0
        c.push_back({"jpeg height 0", b});
        b = jpeg;
        b[sof + 9] = 7;   // seven components
        c.push_back({"jpeg seven components", b});
        // The start-of-image marker followed at once by end-of-image, with no frame.
        b = Bytes(jpeg.begin(), jpeg.begin() + 2);
        b.insert(b.end(), {0xFF, 0xD9});
        c.push_back({"jpeg no frame", b});
    }

    // DDS: sizes, formats, pitch.
    c.push_back({"dds header size 123", patched(dds, 4, 123)});
    // The pixel format block's own size field is at offset 76.
    c.push_back({"dds pixel format size 0", patched(dds, 76, 0)});
    c.push_back({"dds width 0x7FFFFFFF", patched(dds, 16, 0x7FFFFFFF)});
    c.push_back({"dds height 16385", patched(dds, 12, 16385)});
    c.push_back({"dds 16384 x 8192", patched(patched(dds, 16, 16384), 12, 8192)});
    c.push_back({"dds width 0", patched(dds, 16, 0)});
    // The 4 × 4 file's rows need 16 bytes, so a pitch of 15 is one byte short.
    c.push_back({"dds pitch too small", patched(dds, 20, 15)});
    c.push_back({"dds pitch 0xFFFFFFFF", patched(dds, 20, 0xFFFFFFFF)});
    c.push_back({"dds bit count 0", patched(dds, 88, 0)});
    c.push_back({"dds bit count 12", patched(dds, 88, 12)});
    c.push_back({"dds bit count 0xFFFFFFFF", patched(dds, 88, 0xFFFFFFFF)});
    // At 16 bits per pixel, a red mask in the third byte points outside every pixel.
    c.push_back({"dds mask past 16 bits", patched(patched(dds, 88, 16), 92, 0x00FF0000)});
    c.push_back({"dds mask not contiguous", patched(dds, 92, 0x00F0F000)});
    c.push_back({"dds no colour mask", patched(patched(patched(dds, 92, 0), 96, 0), 100, 0)});
    c.push_back({"dds no format flags", patched(dds, 80, 0)});
    // 0x2 is the alpha-only flag, a form the decoder does not read.
    c.push_back({"dds alpha-only", patched(dds, 80, 0x2)});
    c.push_back({"dds cube map", patched(dds, 112, 0x200 | 0xFC00)});
    c.push_back({"dds volume", patched(dds, 112, 0x200000)});
    for (const char* fourCC : {"DXT1", "DXT3", "DXT5", "DX10"}) {
        // 0x4 says a fourCC names the format, and these four names stand for block-compressed and
        // extended formats.
        Bytes b = patched(dds, 80, 0x4);
        std::memcpy(b.data() + 84, fourCC, 4);
        c.push_back({std::string("dds ") + fourCC, b});
    }
    c.push_back({"dds magic only", Bytes{'D', 'D', 'S', ' '}});
    return c;
}

TEST(Codecs, EveryCorruptFileIsRefused)
{
    for (const Corrupt& corrupt : CorruptFiles()) {
        plat::Picture picture;
        // Filled in advance, so the checks below show that refusal both cleared the pixels and
        // reset the width.
        picture.argb.assign(3, 1);
        EXPECT_FALSE(plat::DecodePicture(corrupt.file.data(), corrupt.file.size(), &picture))
            << corrupt.name;
        EXPECT_TRUE(picture.argb.empty()) << corrupt.name;
        EXPECT_EQ(picture.width, 0) << corrupt.name;
    }
}

// Random damage need not be refused (a flipped pixel byte is still a picture), but it must never
// crash, and whatever decodes must be whole.
TEST(Codecs, RandomDamageNeverCrashes)
{
    // A fixed seed makes the damage the same on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (const Fixture& fixture : ValidFixtures()) {
        for (int round = 0; round < 300; ++round) {
            Bytes file = fixture.file;
            int flips = 1 + int(random() % 4);
            for (int i = 0; i < flips; ++i)
                file[random() % file.size()] = uint8_t(random());
            plat::Picture picture;
            if (plat::DecodePicture(file.data(), file.size(), &picture)) {
                // A picture that decodes must still be within the size limits, with exactly width
                // × height pixels.
                ASSERT_TRUE(plat::PictureSizeAllowed(picture.width, picture.height)) << fixture.name;
                ASSERT_EQ(picture.argb.size(), size_t(picture.width) * size_t(picture.height))
                    << fixture.name;
            } else {
                ASSERT_TRUE(picture.argb.empty()) << fixture.name;
            }
        }
    }
}

//------------------------------------------------------------------------------------------------
// Whole files
//------------------------------------------------------------------------------------------------

TEST(Codecs, ReadWholeFileReadsUpToItsCap)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Make("vx_codecs_"));
    std::string path = folder / "picture.bin";
    Bytes content(10000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = uint8_t(i * 7);
    ASSERT_TRUE(WriteBytes(path, content));

    Bytes bytes = {9};
    // The cap is inclusive: a file of 10000 bytes reads with a cap of 10000 and is refused with
    // 9999, which also leaves the output empty.
    EXPECT_TRUE(plat::ReadWholeFile(path, &bytes, 10000));
    EXPECT_EQ(bytes, content);
    EXPECT_FALSE(plat::ReadWholeFile(path, &bytes, 9999));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(plat::ReadWholeFile(folder / "missing", &bytes, 1 << 20));
    // A folder path is refused like a missing file.
    EXPECT_FALSE(plat::ReadWholeFile(folder.path.string(), &bytes, 1 << 20));   // a folder

    std::string empty = folder / "empty";
    ASSERT_TRUE(WriteBytes(empty, {}));
    bytes = {1};
    // An empty file with a cap of 0 succeeds and clears the output's old contents.
    EXPECT_TRUE(plat::ReadWholeFile(empty, &bytes, 0));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
