// Picture codecs: PNG, JPEG, BMP and DDS files to and from 32-bit ARGB pixels.
//
// This is what the image loaders and the surface saver of the graphics modules stand on. PNG
// goes through libpng, JPEG through libjpeg-turbo; BMP and DDS are read and written here by hand. Every byte
// handed to a decoder is treated as hostile: sizes are checked before anything is allocated,
// nothing is read past the input, and a damaged file gives false and an empty picture, never a
// half-decoded one. No function keeps state between calls, so any of them may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

//------------------------------------------------------------------------------------------------
// Pictures and limits
//------------------------------------------------------------------------------------------------

// A decoded picture: width × height pixels, rows top down, each pixel 0xAARRGGBB.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

constexpr int kPictureMaxSide = 16384;                     // widest and tallest picture accepted
constexpr int64_t kPictureMaxPixels = int64_t(64) << 20;   // most pixels accepted (256 MiB of ARGB)

// True when a picture of that size may be decoded or encoded: both sides 1 .. kPictureMaxSide and
// no more than kPictureMaxPixels pixels. Every decoder asks this before it allocates.
bool PictureSizeAllowed(int64_t width, int64_t height);

//------------------------------------------------------------------------------------------------
// Whole files
//------------------------------------------------------------------------------------------------

// File format codes, as SaveImageFile chooses them from the extension.
enum PictureFormat {
    PICTURE_BMP = 0,
    PICTURE_JPG = 1,
    PICTURE_PNG = 3,
    PICTURE_DDS = 4,
};

// Decodes a PNG, JPEG, BMP or DDS file held in memory, chosen by its signature (never by a name).
// False and an empty picture for anything damaged, truncated, unsupported or too large.
bool DecodePicture(const void* bytes, size_t size, Picture* picture);

// Encodes width × height ARGB pixels whose rows lie pitch bytes apart (at least width × 4) as a
// complete file of the format: BMP 32-bit with an alpha mask, JPEG quality 90 4:4:4 (alpha
// dropped), PNG 8-bit RGBA, DDS uncompressed A8R8G8B8. False, with file emptied, on failure.
bool EncodePicture(PictureFormat format, const uint32_t* argb, int width, int height, int pitch,
                   std::vector<uint8_t>* file);

// Reads the whole regular file at a POSIX path. False, with bytes emptied, when it cannot be
// opened or read, is not a regular file, or holds more than maxBytes bytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, size_t maxBytes);

//------------------------------------------------------------------------------------------------
// One format each (DecodePicture and EncodePicture dispatch to these; fuzz targets call them)
//------------------------------------------------------------------------------------------------

// Decode a PNG of any colour type and bit depth libpng reads (palette, grey, grey + alpha, RGB,
// RGBA; 1 to 16 bits; tRNS; interlaced) to 8-bit ARGB; samples taken as stored (no gamma).
bool DecodePng(const uint8_t* bytes, size_t size, Picture* picture);
// The size of a PNG from its chunks up to the image data, read as DecodePng reads them (the
// picture's own size limits included); false when those do not read. The image data are not
// looked at, so a PNG that passes may still fail to decode.
bool ReadPngSize(const uint8_t* bytes, size_t size, int* width, int* height);
// Decode a baseline or progressive JPEG (grey, YCbCr/RGB, CMYK/YCCK) to opaque ARGB.
bool DecodeJpeg(const uint8_t* bytes, size_t size, Picture* picture);
// Decode a "BM" bitmap: core, info, V2..V5 headers; 1/4/8 bpp palettes, RLE4, RLE8, 16/24/32 bpp
// with or without bit fields.
bool DecodeBmp(const uint8_t* bytes, size_t size, Picture* picture);
// Decode the top mip level of an uncompressed RGB or luminance DDS; compressed ones are refused.
bool DecodeDds(const uint8_t* bytes, size_t size, Picture* picture);

// Encode as PNG: 8-bit RGBA, not interlaced.
bool EncodePng(const uint32_t* argb, int width, int height, int pitch, std::vector<uint8_t>* file);
// Encode as JPEG: quality 90, 4:4:4, opaque.
bool EncodeJpeg(const uint32_t* argb, int width, int height, int pitch, std::vector<uint8_t>* file);
// Encode as BMP: BITMAPV4HEADER, 32 bpp BI_BITFIELDS with an alpha mask, bottom up.
bool EncodeBmp(const uint32_t* argb, int width, int height, int pitch, std::vector<uint8_t>* file);
// Encode as DDS: uncompressed A8R8G8B8, one mip level.
bool EncodeDds(const uint32_t* argb, int width, int height, int pitch, std::vector<uint8_t>* file);

}  // namespace plat
