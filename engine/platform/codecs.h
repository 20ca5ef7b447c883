// The codec face of the platform seam: pictures, animations, sound decoding, gzip streams and MD5,
// each over the library that does the work (codecs/, and web/web_codecs.cpp for what the browser
// build leaves out).
//
// Every byte handed to a decoder is treated as hostile: sizes are checked before anything is
// allocated, nothing is read past the input, and a damaged file gives false and an empty result,
// never a half-decoded one. Results go into records the caller owns (a Picture, a GifFile, a
// DecodedSound, a byte vector), which a call empties before it fills them; nothing handed back
// points into the codec's memory, except an AviVideo's picture.
#pragma once

#include "engine/platform/audio.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

//------------------------------------------------------------------------------------------------
// Pictures and limits
//------------------------------------------------------------------------------------------------
//
// PNG goes through libpng, JPEG through libjpeg-turbo; BMP and DDS are read and written here by
// hand (png.cpp, jpeg.cpp, bmp.cpp, dds.cpp, the choice by signature in picture.cpp). No picture
// call keeps state between calls, so any of them may run on any thread.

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

// File format codes, as SaveImageFile chooses them from the extension.
enum PictureFormat {
    PICTURE_BMP = 0,
    PICTURE_JPG = 1,
    PICTURE_PNG = 3,
    PICTURE_DDS = 4,
};

// Decodes a PNG, JPEG, BMP or DDS file held in memory, chosen by its signature (never by a name).
// False and an empty picture for anything damaged, truncated, unsupported or too large, and for
// null bytes; false alone for a null picture.
bool DecodePicture(const void* bytes, size_t size, Picture* picture);

// Encodes width × height ARGB pixels whose rows lie pitch bytes apart (at least width × 4) as a
// complete file of the format into the caller's vector: BMP 32-bit with an alpha mask, JPEG
// quality 90 4:4:4 (alpha dropped), PNG 8-bit RGBA, DDS uncompressed A8R8G8B8. False, with file
// emptied, for null pixels, a size PictureSizeAllowed refuses, a short pitch, an unknown format
// or a failing library; false alone for a null file.
bool EncodePicture(PictureFormat format, const uint32_t* argb, int width, int height, int pitch,
                   std::vector<uint8_t>* file);

// Reads the whole regular file at a POSIX path into the caller's vector. False, with bytes
// emptied, when it cannot be opened or read, is not a regular file (a FIFO or a device is never
// opened for reading), or holds more than maxBytes bytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, size_t maxBytes);

// One format each (DecodePicture and EncodePicture dispatch to these; fuzz targets call them).
// The decoders answer as DecodePicture does, the encoders as EncodePicture does.

// Decode a PNG of any colour type and bit depth libpng reads (palette, grey, grey + alpha, RGB,
// RGBA; 1 to 16 bits; tRNS; interlaced) to 8-bit ARGB; samples taken as stored (no gamma).
bool DecodePng(const uint8_t* bytes, size_t size, Picture* picture);
// The size of a PNG from its chunks up to the image data, read as DecodePng reads them (the
// picture's own size limits included); false, with width and height untouched, when those do not
// read. The image data are not looked at, so a PNG that passes may still fail to decode.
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

//------------------------------------------------------------------------------------------------
// GIF animations
//------------------------------------------------------------------------------------------------
//
// GIF87a and GIF89a decoded whole: every frame becomes a complete picture of the logical screen,
// composed over the frames before it as their disposal methods say. Pure code over bytes in
// memory (gif.cpp), with no engine or library behind it, so a fuzz target can link it alone.

constexpr int kGifMaxSide = 16384;                       // widest and tallest screen or frame
constexpr int64_t kGifMaxPixels = int64_t(64) << 20;     // the screen; all frames together by default

// The graphic-control extension that came before a frame.
struct GifGraphicControl {
    uint8_t flags = 0;              // bit 0 transparency, bits 2..4 disposal method
    uint16_t delay = 0;             // hundredths of a second
    uint8_t transparentIndex = 0;
};

struct GifFrame {
    // The image descriptor.
    uint16_t left = 0, top = 0, width = 0, height = 0;
    uint8_t flags = 0;              // bit 7 local table, bit 6 interlaced, bits 0..2 table size
    int localTableCount = 0;        // entries of the local table; 0 when there is none
    std::vector<uint8_t> localTable;    // RGB triplets, always 256 entries (the rest black)
    bool hasControl = false;
    GifGraphicControl control;
    // The picture to show: screen width x screen height pixels, 0xAARRGGBB, rows top down.
    std::vector<uint32_t> argb;
};

struct GifFile {
    char signature[6] = {};         // "GIF87a" or "GIF89a"
    // The logical screen descriptor.
    uint16_t screenWidth = 0, screenHeight = 0;
    uint8_t screenFlags = 0;        // bit 7 global table, bits 0..2 table size
    uint8_t backgroundIndex = 0;
    uint8_t aspect = 0;
    int globalTableCount = 0;       // entries of the global table; 0 when there is none
    std::vector<uint8_t> globalTable;   // RGB triplets, always 256 entries (the rest black)
    std::vector<GifFrame> frames;
};

// Decodes a GIF file held in memory into the caller's record. Damage after at least one whole
// frame ends the file there and keeps the frames before it; image data that merely runs out ends
// that frame early. False, with the file emptied, when the bytes are null, the header is not a
// GIF's, the screen is empty or above the limits, or no frame could be read. Frames are
// screen-sized, and reading stops before the frames together would pass maxPixels pixels.
bool DecodeGif(const uint8_t* bytes, size_t size, GifFile* gif,
               int64_t maxPixels = kGifMaxPixels);

// The disposal method of a frame: 0 when it has no graphic-control extension.
int GifDisposal(const GifFrame& frame);

//------------------------------------------------------------------------------------------------
// AVI animations
//------------------------------------------------------------------------------------------------
//
// AVI video streams read frame by frame (libavformat's AVI demuxer, libavcodec's decoders, opened
// on first use: codecs/late_library.h), each frame stretched to a fixed picture size (libswscale).
// Only the first video stream is read; sound streams are ignored. The browser build has no AVI:
// OpenAviVideo always fails there.

struct AviVideo;

// What the stream header says about the video.
struct AviInfo {
    int width, height;              // source frame size
    int frameCount;
    uint32_t millisecondsPerFrame;  // time of the frame after the last / frame count, at least 1
};

// Opens the first video stream of the AVI file at a POSIX path, for frames stretched to
// pictureWidth x pictureHeight (1 .. 16384 each). The caller owns the video and closes it with
// CloseAviVideo. Null when a picture side is out of range, FFmpeg cannot be loaded, or the file
// is no AVI, has no video stream or frame, or its decoder cannot be opened.
AviVideo* OpenAviVideo(const std::string& path, int pictureWidth, int pictureHeight);
// Closes the file and frees the video with its picture. Null is ignored.
void CloseAviVideo(AviVideo* video);
// The header's facts of an open video (not null); the record lives as long as the video.
const AviInfo& AviVideoInfo(const AviVideo* video);

// Decodes frame index (0 .. frameCount - 1) of an open video (not null) and answers its
// picture: pictureWidth x pictureHeight pixels, 0xAARRGGBB, rows top down, owned by the video
// and valid until the next call or the close. Frames are meant to be asked for in order; asking
// for an earlier one rewinds to the start of the stream. Never null: a frame that cannot be
// decoded, or an index out of range, leaves the picture of the last one that could (opaque black
// before any).
const uint32_t* AviReadFrame(AviVideo* video, int index);

//------------------------------------------------------------------------------------------------
// Sounds
//------------------------------------------------------------------------------------------------
//
// WAV, Ogg Vorbis and MP3 files to the PCM that an audio buffer holds. WAV is read here by hand
// (RIFF chunks, PCM kept as it is); compressed WAV data goes through libsndfile and the
// windowed-sinc resampler to 22050 Hz mono 16-bit; Ogg Vorbis through libvorbisfile; MP3
// through libmpg123 (libsndfile and libmpg123 opened on first use). Everything is decoded
// completely, at once, and no sound call keeps state between calls. No size from a header
// decides an allocation on its own: output grows only with data that was really decoded, and
// stops at kAudioMaxBytes. The browser build reads WAV files of PCM only.

// Decoded samples in the format they are to be played in.
struct DecodedSound {
    AudioFormat format = {};
    std::vector<uint8_t> pcm;
};

// What compressed WAV data becomes: PCM, 1 channel, 22050 Hz, 16 bits.
constexpr AudioFormat kWavConversionTarget = {1, 22050, 16};

enum SoundCodec { SOUND_WAV, SOUND_OGG, SOUND_MP3 };

enum DecodeResult {
    DECODE_OK,
    DECODE_NO_FILE,      // the file cannot be read (missing, not a regular file, too large)
    DECODE_BAD_DATA,     // read, but not something that decodes to a playable sound
};

// Reads the file at a POSIX path (at most kAudioMaxBytes) and decodes it with the given codec
// into the caller's sound, which is emptied on anything but DECODE_OK.
DecodeResult DecodeSoundFile(const std::string& path, SoundCodec codec, DecodedSound* sound);
// The same with the file's bytes already in memory (a pack entry): what the file would give,
// DECODE_NO_FILE included for more than kAudioMaxBytes.
DecodeResult DecodeSoundBytes(const uint8_t* bytes, size_t size, SoundCodec codec,
                              DecodedSound* sound);

// One codec each (DecodeSoundBytes dispatches to these; fuzz targets call them). False, with the
// sound emptied, for null or damaged bytes or a sound the mixer could not play; false alone for a
// null sound.

// A RIFF WAVE file: PCM of 8 or 16 bits, 1 or 2 channels, 100 .. 200000 Hz is kept as stored
// (a data chunk cut short by the end of the file is taken as far as it goes); any other format
// tag is converted to kWavConversionTarget. Needs "fmt " and, after it, "data".
bool DecodeWav(const uint8_t* bytes, size_t size, DecodedSound* sound);
// An Ogg Vorbis stream as 16-bit PCM in its own channels (1 or 2) and rate.
bool DecodeOgg(const uint8_t* bytes, size_t size, DecodedSound* sound);
// An MPEG audio stream (layer I, II or III) as 16-bit PCM in its own channels and rate.
bool DecodeMp3(const uint8_t* bytes, size_t size, DecodedSound* sound);

// A canonical PCM WAV file (16-byte "fmt ", "data") holding the sound as it is, into the
// caller's vector. False, with file emptied, for a format a WAV file cannot hold; false alone
// for a null file.
bool EncodeWav(const DecodedSound& sound, std::vector<uint8_t>* file);

//------------------------------------------------------------------------------------------------
// Gzip streams
//------------------------------------------------------------------------------------------------
//
// Gzip files (RFC 1952) to and from raw files, through zlib's gzip interface; the engine's gzip
// helpers (engine/data/gzip.cpp) stand on these. The file copies work in blocks of 16384 bytes
// and close every file on every path; a copy that fails removes the output it made, so the
// caller never sees half a file. The vectors are the caller's and must not be null.

// Compresses the file at from into a gzip file at to, opened with the gzopen mode (for example
// "wb9"). False when from cannot be read, to cannot be opened, a write falls short or the gzip
// file does not close cleanly.
bool GzipCopy(const std::string& from, const std::string& to, const char* mode);

// Decompresses the gzip file at from into a new raw file at to. False when from cannot be
// opened or is not a gzip stream, when the stream is damaged or ends early, when it would give
// more than limit bytes, or when to cannot be written.
bool GunzipCopy(const std::string& from, const std::string& to, uint64_t limit);

// The gzip data held in memory, unpacked exactly as GunzipCopy unpacks a file holding them: one
// gzip member after another while the bytes after a member start with the gzip magic, whatever
// else follows ignored. False (and out emptied) when the data do not start as gzip, when a member
// is damaged or cut short, or when they would give more than limit bytes. out's capacity is kept,
// so a caller that knows the size can reserve it.
bool GunzipMembers(const void* bytes, size_t size, size_t limit, std::vector<uint8_t>* out);

// The same two in memory, for small blocks that need no file: a whole gzip stream (level 9) of
// the bytes, and the bytes of one whole gzip stream. Unpacking fails, with out emptied, on a
// damaged or short stream, on anything after its end, and past limit bytes; packing fails when
// zlib does.
bool GzipBytes(const void* bytes, size_t size, std::vector<uint8_t>* out);
bool GunzipBytes(const void* bytes, size_t size, size_t limit, std::vector<uint8_t>* out);

//------------------------------------------------------------------------------------------------
// MD5
//------------------------------------------------------------------------------------------------
//
// MD5 digests (RFC 1321) through libmd, for the data-file transform's key schedule. MD5 serves
// here as a mixing function, not as protection against anyone.

constexpr int kMd5Size = 16;

// The digest of the bytes first ‖ second into the caller's digest; either part may be empty
// (null with length 0). Never fails.
void Md5(const void* first, size_t firstLength, const void* second, size_t secondLength,
         uint8_t digest[kMd5Size]);

}  // namespace plat
