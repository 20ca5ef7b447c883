// JPEG files through libjpeg-turbo.
//
// Reads baseline and progressive files, grey, YCbCr or RGB (to opaque ARGB by libjpeg-turbo's
// own colour conversion) and CMYK or YCCK (converted here, Adobe's inverted form when an Adobe
// marker says so). A file that runs out of data before its end-of-image marker is refused, as
// is one with more than kMaxScans scans (a few hundred bytes of progressive scans can otherwise
// keep the decoder busy for minutes). Other damage that libjpeg recovers from on its own (bytes
// between markers, lost restart markers) gives the picture libjpeg recovers.
// Writes quality 90 with 4:4:4 sampling: screenshots of hard-edged 2D art keep their colour
// edges, at about a third more bytes than 4:2:0.
//
// libjpeg reports errors by longjmp. The jumps land only in the stage functions below, which
// hold nothing with a destructor; all state lives in a context the caller owns, and the
// source and destination managers are plain C callbacks over it.
#include "engine/platform/codecs/codec_util.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

namespace plat {

namespace {

constexpr int kQuality = 90;
constexpr int kMaxScans = 500;

// libjpeg-turbo writes 4-byte pixels in any byte order; this one reads as 0xAARRGGBB in memory.
constexpr J_COLOR_SPACE kArgbSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct JpegErrors {
    jpeg_error_mgr mgr;   // first: libjpeg hands back a pointer to it
    jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}

void SetUpErrors(JpegErrors* errors)
{
    jpeg_std_error(&errors->mgr);
    errors->mgr.error_exit = OnJpegError;
    errors->mgr.emit_message = OnJpegMessage;
}

//------------------------------------------------------------------------------------------------
// Decoding
//------------------------------------------------------------------------------------------------

// The whole file is in the buffer from the start, so a request for more is a truncated file.
void SourceInit(j_decompress_ptr) {}
void SourceTerm(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr cinfo)
{
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return FALSE;
}

void SourceSkip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    if (size_t(count) > src->bytes_in_buffer)
        ERREXIT(cinfo, JERR_INPUT_EOF);
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

void OnDecodeProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        ERREXIT(cinfo, JERR_NOT_COMPILED);
}

struct JpegDecoder {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    bool cmyk = false;

    ~JpegDecoder() { jpeg_destroy_decompress(&cinfo); }
};

// Stage 1: the headers, the output form chosen, decompression started (for a progressive file
// this reads every scan). A jump lands here.
bool StartDecoding(JpegDecoder* d, const uint8_t* bytes, size_t size)
{
    jpeg_decompress_struct* cinfo = &d->cinfo;
    cinfo->err = &d->errors.mgr;
    if (setjmp(d->errors.jump))
        return false;
    jpeg_create_decompress(cinfo);
    d->source.next_input_byte = bytes;
    d->source.bytes_in_buffer = size;
    d->source.init_source = SourceInit;
    d->source.fill_input_buffer = SourceFill;
    d->source.skip_input_data = SourceSkip;
    d->source.resync_to_restart = jpeg_resync_to_restart;
    d->source.term_source = SourceTerm;
    cinfo->src = &d->source;
    d->progress.progress_monitor = OnDecodeProgress;
    cinfo->progress = &d->progress;

    jpeg_read_header(cinfo, TRUE);
    if (!PictureSizeAllowed(cinfo->image_width, cinfo->image_height))
        ERREXIT(cinfo, JERR_IMAGE_TOO_BIG);
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        cinfo->out_color_space = kArgbSpace;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo->out_color_space = JCS_CMYK;
        d->cmyk = true;
        break;
    default:
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    }
    jpeg_start_decompress(cinfo);
    if (cinfo->output_width != cinfo->image_width ||
        cinfo->output_height != cinfo->image_height || cinfo->output_components != 4)
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    return true;
}

// Stage 2: every scanline into pixels (4 bytes each), then the rest of the file up to its
// end-of-image marker. A jump lands here.
bool FinishDecoding(JpegDecoder* d, uint32_t* pixels)
{
    jpeg_decompress_struct* cinfo = &d->cinfo;
    if (setjmp(d->errors.jump))
        return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + size_t(cinfo->output_scanline) *
                                                                cinfo->output_width);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            ERREXIT(cinfo, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// C, M, Y, K bytes to opaque ARGB. Adobe's files store the inks inverted (255 = no ink).
void CmykToArgb(std::vector<uint32_t>* pixels, bool inverted)
{
    for (uint32_t& pixel : *pixels) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&pixel);
        uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        pixel = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

//------------------------------------------------------------------------------------------------
// Encoding
//------------------------------------------------------------------------------------------------

// The compressed bytes go into a malloc'd block this context owns, so a jump from the middle of
// compression leaves nothing unowned.
struct JpegEncoder {
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    jpeg_destination_mgr destination{};
    unsigned char* block = nullptr;
    size_t capacity = 0;
    size_t used = 0;

    ~JpegEncoder()
    {
        jpeg_destroy_compress(&cinfo);
        std::free(block);
    }
};

constexpr size_t kFirstBlock = 64 * 1024;

JpegEncoder* EncoderOf(j_compress_ptr cinfo)
{
    return static_cast<JpegEncoder*>(cinfo->client_data);
}

void DestinationInit(j_compress_ptr cinfo)
{
    JpegEncoder* e = EncoderOf(cinfo);
    e->block = static_cast<unsigned char*>(std::malloc(kFirstBlock));
    if (!e->block)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    e->capacity = kFirstBlock;
    e->used = 0;
    e->destination.next_output_byte = e->block;
    e->destination.free_in_buffer = e->capacity;
}

// Called with the whole block full: double it.
boolean DestinationEmpty(j_compress_ptr cinfo)
{
    JpegEncoder* e = EncoderOf(cinfo);
    size_t grown = e->capacity * 2;
    unsigned char* block = static_cast<unsigned char*>(std::realloc(e->block, grown));
    if (!block)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    e->block = block;
    e->destination.next_output_byte = block + e->capacity;
    e->destination.free_in_buffer = grown - e->capacity;
    e->capacity = grown;
    return TRUE;
}

void DestinationTerm(j_compress_ptr cinfo)
{
    JpegEncoder* e = EncoderOf(cinfo);
    e->used = e->capacity - e->destination.free_in_buffer;
}

// The whole compression. A jump lands here.
bool Compress(JpegEncoder* e, const uint32_t* argb, int width, int height, int pitch)
{
    jpeg_compress_struct* cinfo = &e->cinfo;
    cinfo->err = &e->errors.mgr;
    cinfo->client_data = e;
    if (setjmp(e->errors.jump))
        return false;
    jpeg_create_compress(cinfo);
    e->destination.init_destination = DestinationInit;
    e->destination.empty_output_buffer = DestinationEmpty;
    e->destination.term_destination = DestinationTerm;
    cinfo->dest = &e->destination;

    cinfo->image_width = JDIMENSION(width);
    cinfo->image_height = JDIMENSION(height);
    cinfo->input_components = 4;
    cinfo->in_color_space = kArgbSpace;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, kQuality, TRUE);
    cinfo->comp_info[0].h_samp_factor = 1;
    cinfo->comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(cinfo, TRUE);
    const uint8_t* first = reinterpret_cast<const uint8_t*>(argb);
    while (cinfo->next_scanline < cinfo->image_height) {
        // libjpeg only reads the rows it is given, whatever its prototype says.
        JSAMPROW row = const_cast<JSAMPROW>(first + size_t(cinfo->next_scanline) * size_t(pitch));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* bytes, size_t size, Picture* picture)
{
    if (!picture)
        return false;
    *picture = Picture();
    if (!bytes || size < 3)
        return false;
    JpegDecoder decoder;
    SetUpErrors(&decoder.errors);
    if (!StartDecoding(&decoder, bytes, size))
        return false;
    Picture out;
    out.width = int(decoder.cinfo.output_width);
    out.height = int(decoder.cinfo.output_height);
    out.argb.assign(size_t(out.width) * size_t(out.height), 0);
    if (!FinishDecoding(&decoder, out.argb.data()))
        return false;
    if (decoder.cmyk)
        CmykToArgb(&out.argb, decoder.cinfo.saw_Adobe_marker);
    *picture = std::move(out);
    return true;
}

bool EncodeJpeg(const uint32_t* argb, int width, int height, int pitch, std::vector<uint8_t>* file)
{
    if (file)
        file->clear();
    if (!codec::EncodeArgumentsValid(argb, width, height, pitch, file))
        return false;
    JpegEncoder encoder;
    SetUpErrors(&encoder.errors);
    if (!Compress(&encoder, argb, width, height, pitch))
        return false;
    file->assign(encoder.block, encoder.block + encoder.used);
    return true;
}

}  // namespace plat
