// PNG files through libpng.
//
// Reading uses libpng's full interface so that every colour type and depth comes out as the
// stored 8-bit samples: palettes and grey expanded, tRNS turned into alpha, 16-bit samples
// scaled to 8 bits with rounding, interlaced files de-interlaced. No gamma, sRGB or ICC
// correction is made: a game's art is drawn in the numbers it was saved with. A file that ends
// before IEND, fails a CRC of a critical chunk, or has too little image data is refused.
//
// libpng reports errors by longjmp. The jumps land only in ReadHeader and ReadPixels below,
// which hold nothing with a destructor, and the callbacks they pass through hold nothing either;
// the picture buffer is allocated between the two stages, outside any jump's reach.
//
// Writing uses libpng's simplified interface (png_image_write_to_memory), which needs no jump:
// 8-bit RGBA, not interlaced, marked sRGB.
#include "engine/platform/codecs/codec_util.h"

#include <png.h>

namespace plat {

namespace {

struct PngSource {
    const uint8_t* bytes;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->size - source->pos < length)
        png_error(png, "truncated");
    std::memcpy(out, source->bytes + source->pos, length);
    source->pos += length;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int passes = 1;
};

// Stage 1: the chunks up to the image data, and the transforms that make every pixel the four
// bytes of its 0xAARRGGBB word. A jump lands here.
bool ReadHeader(png_structp png, png_infop info, PngHeader* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kPictureMaxSide, kPictureMaxSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!PictureSizeAllowed(width, height))
        png_error(png, "too large");

    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTrns)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // The four bytes of a pixel in the order of a 0xAARRGGBB word in memory.
    if constexpr (std::endian::native == std::endian::little)
        png_set_bgr(png);
    else
        png_set_swap_alpha(png);
    header->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row layout");
    header->width = width;
    header->height = height;
    return true;
}

// Stage 2: every row of every pass into pixels (rows top down), then the chunks after the image
// data up to IEND. A jump lands here.
bool ReadPixels(png_structp png, const PngHeader* header, uint8_t* pixels)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const size_t rowBytes = size_t(header->width) * 4;
    for (int pass = 0; pass < header->passes; ++pass)
        for (png_uint_32 y = 0; y < header->height; ++y)
            png_read_row(png, pixels + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    return true;
}

// Owns the libpng read structures, so they go on every path out of DecodePng and ReadPngSize,
// and reads the file from memory.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source = {};
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }

    // Stage 1 on the file; false when it is no PNG or its header does not read.
    bool Start(const uint8_t* bytes, size_t size, PngHeader* header)
    {
        if (!bytes || size < 8 || png_sig_cmp(bytes, 0, 8) != 0)
            return false;
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (!png)
            return false;
        info = png_create_info_struct(png);
        if (!info)
            return false;
        source = {bytes, size, 0};
        png_set_read_fn(png, &source, ReadFromMemory);
        return ReadHeader(png, info, header);
    }
};

}  // namespace

bool ReadPngSize(const uint8_t* bytes, size_t size, int* width, int* height)
{
    PngReader reader;
    PngHeader header;
    if (!reader.Start(bytes, size, &header))
        return false;
    *width = int(header.width);
    *height = int(header.height);
    return true;
}

bool DecodePng(const uint8_t* bytes, size_t size, Picture* picture)
{
    if (!picture)
        return false;
    *picture = Picture();
    PngReader reader;
    PngHeader header;
    if (!reader.Start(bytes, size, &header))
        return false;
    Picture out;
    out.width = int(header.width);
    out.height = int(header.height);
    out.argb.assign(size_t(header.width) * header.height, 0);
    if (!ReadPixels(reader.png, &header, reinterpret_cast<uint8_t*>(out.argb.data())))
        return false;
    *picture = std::move(out);
    return true;
}

bool EncodePng(const uint32_t* argb, int width, int height, int pitch, std::vector<uint8_t>* file)
{
    if (file)
        file->clear();
    if (!codec::EncodeArgumentsValid(argb, width, height, pitch, file))
        return false;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    uint8_t* d = rgba.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, d += 4) {
            uint32_t v = codec::SourcePixel(argb, pitch, x, y);
            d[0] = uint8_t(v >> 16);
            d[1] = uint8_t(v >> 8);
            d[2] = uint8_t(v);
            d[3] = uint8_t(v >> 24);
        }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;

    // A first guess that fits most pictures; when it does not, libpng says how much it needs.
    std::vector<uint8_t> out(rgba.size() / 2 + 4096);
    for (int attempt = 0; attempt < 2; ++attempt) {
        png_alloc_size_t capacity = out.size();
        png_alloc_size_t written = capacity;
        if (png_image_write_to_memory(&image, out.data(), &written, 0, rgba.data(),
                                      png_int_32(width) * 4, nullptr)) {
            out.resize(written);
            *file = std::move(out);
            return true;
        }
        if (written <= capacity) {
            break;   // a real failure, not a short buffer
        }
        out.resize(written);
        image.warning_or_error = 0;
    }
    png_image_free(&image);
    return false;
}

}  // namespace plat
