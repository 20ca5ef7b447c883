// DDS files, read and written by hand.
//
// Reads the top mip level of a plain 2D texture stored uncompressed: RGB formats of 8 to 32 bits
// described by their masks (A8R8G8B8, X8R8G8B8, A8B8G8R8, X8B8G8R8, R8G8B8, R5G6B5, A1R5G5B5,
// A4R4G4B4, ...), and luminance (L8, A8L8, L16). Alpha is read only when the pixel format says
// it has alpha (DDPF_ALPHAPIXELS); otherwise the picture is opaque. Refused cleanly: every
// FourCC format (DXT1..5, the DX10 extended header, float formats), cube maps and volumes.
// Rows are packed as Microsoft's readers expect (width × bytes per pixel); a header that
// declares a pitch (DDSD_PITCH, non-zero) is followed when it is at least that long and its
// rows fit in the file, since some writers pad rows to 4 bytes.
// Writes one level of uncompressed A8R8G8B8 with a complete header.
#include "engine/platform/codecs/codec_util.h"

namespace plat {

using codec::Le32;

namespace {

constexpr size_t kHeaderEnd = 128;   // magic + 124-byte header

// Header flags, pixel format flags and caps, in Microsoft's numbering.
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PITCH = 0x8;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

// Field offsets from the start of the file (after the 4-byte magic).
constexpr size_t kSize = 4, kFlags = 8, kHeight = 12, kWidth = 16, kPitch = 20;
constexpr size_t kPfSize = 76, kPfFlags = 80, kBitCount = 88, kMasks = 92;
constexpr size_t kCaps2 = 112;

}  // namespace

bool DecodeDds(const uint8_t* bytes, size_t size, Picture* picture)
{
    if (!picture)
        return false;
    *picture = Picture();
    if (!bytes || size < kHeaderEnd || std::memcmp(bytes, "DDS ", 4) != 0)
        return false;
    if (Le32(bytes + kSize) != 124 || Le32(bytes + kPfSize) != 32)
        return false;

    const uint32_t flags = Le32(bytes + kFlags);
    const uint32_t pfFlags = Le32(bytes + kPfFlags);
    if (pfFlags & DDPF_FOURCC)
        return false;
    if (Le32(bytes + kCaps2) & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME))
        return false;
    const uint32_t width = Le32(bytes + kWidth), height = Le32(bytes + kHeight);
    if (!PictureSizeAllowed(width, height))
        return false;

    const uint32_t bitCount = Le32(bytes + kBitCount);
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    uint32_t m[4];
    for (int i = 0; i < 4; ++i)
        m[i] = Le32(bytes + kMasks + 4 * i);
    if (!(pfFlags & DDPF_ALPHAPIXELS))
        m[3] = 0;
    // Every mask must lie inside the pixel.
    if (bitCount < 32 && ((m[0] | m[1] | m[2] | m[3]) >> bitCount) != 0)
        return false;

    codec::PixelMasks masks;
    bool luminance = false;
    if (pfFlags & DDPF_RGB) {
        if ((m[0] | m[1] | m[2]) == 0 || !masks.Set(m[0], m[1], m[2], m[3]))
            return false;
    } else if (pfFlags & DDPF_LUMINANCE) {
        if (m[0] == 0 || !masks.Set(m[0], 0, 0, m[3]))
            return false;
        luminance = true;
    } else {
        return false;   // alpha-only, YUV and bump-map formats
    }

    const uint64_t bytesPerPixel = bitCount / 8;
    const uint64_t rowBytes = uint64_t(width) * bytesPerPixel;
    uint64_t pitch = rowBytes;
    const uint32_t declared = Le32(bytes + kPitch);
    if ((flags & DDSD_PITCH) && declared != 0) {
        if (declared < rowBytes)
            return false;
        pitch = declared;
    }
    if (pitch * (height - 1) + rowBytes > size - kHeaderEnd)
        return false;

    Picture out;
    out.width = int(width);
    out.height = int(height);
    out.argb.resize(size_t(width) * size_t(height));
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes + kHeaderEnd + y * pitch;
        uint32_t* dest = out.argb.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bytesPerPixel;
            uint32_t v = p[0];
            for (uint64_t i = 1; i < bytesPerPixel; ++i)
                v |= uint32_t(p[i]) << (8 * i);
            uint32_t argb = masks.ToArgb(v);
            if (luminance) {
                uint32_t l = (argb >> 16) & 0xFF;
                argb = (argb & 0xFF000000u) | l << 16 | l << 8 | l;
            }
            dest[x] = argb;
        }
    }
    *picture = std::move(out);
    return true;
}

bool EncodeDds(const uint32_t* argb, int width, int height, int pitch, std::vector<uint8_t>* file)
{
    if (file)
        file->clear();
    if (!codec::EncodeArgumentsValid(argb, width, height, pitch, file))
        return false;
    std::vector<uint8_t> out;
    out.reserve(kHeaderEnd + size_t(width) * size_t(height) * 4);
    out.insert(out.end(), {'D', 'D', 'S', ' '});
    codec::PutLe32(&out, 124);
    codec::PutLe32(&out, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT);
    codec::PutLe32(&out, uint32_t(height));
    codec::PutLe32(&out, uint32_t(width));
    codec::PutLe32(&out, uint32_t(width) * 4);   // pitch
    codec::PutLe32(&out, 0);                     // depth
    codec::PutLe32(&out, 0);                     // mip levels: none beyond the top one
    out.resize(out.size() + 11 * 4, 0);          // reserved
    codec::PutLe32(&out, 32);                    // pixel format size
    codec::PutLe32(&out, DDPF_RGB | DDPF_ALPHAPIXELS);
    codec::PutLe32(&out, 0);                     // no FourCC
    codec::PutLe32(&out, 32);
    codec::PutLe32(&out, 0x00FF0000);
    codec::PutLe32(&out, 0x0000FF00);
    codec::PutLe32(&out, 0x000000FF);
    codec::PutLe32(&out, 0xFF000000);
    codec::PutLe32(&out, DDSCAPS_TEXTURE);
    out.resize(out.size() + 4 * 4, 0);           // caps 2..4, reserved

    codec::PutPixelsLe32(&out, argb, width, height, pitch, false);
    *file = std::move(out);
    return true;
}

}  // namespace plat
