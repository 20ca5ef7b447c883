// Sound decoding: WAV, Ogg Vorbis and MP3 files to the PCM that an audio buffer holds.
//
// WAV is read here by hand (RIFF chunks, PCM kept as it is); compressed WAV data goes through
// libsndfile and SDL's resampler to 22050 Hz mono 16-bit; Ogg Vorbis through libvorbisfile; MP3
// through libmpg123. Everything is decoded completely, at once. Every byte handed in is hostile:
// no size from a header decides an allocation on its own (output grows only with data that was
// really decoded, and stops at kAudioMaxBytes), and a damaged or unsupported file gives false and
// an empty sound. No function keeps state between calls.
#pragma once

#include "engine/platform/audio/audio_out.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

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

// Reads the file at a POSIX path and decodes it with the given codec.
DecodeResult DecodeSoundFile(const std::string& path, SoundCodec codec, DecodedSound* sound);
// The same with the file's bytes already in memory (a pack entry): what the file would give.
DecodeResult DecodeSoundBytes(const uint8_t* bytes, size_t size, SoundCodec codec,
                              DecodedSound* sound);

// A RIFF WAVE file: PCM of 8 or 16 bits, 1 or 2 channels, 100 .. 200000 Hz is kept as stored
// (a data chunk cut short by the end of the file is taken as far as it goes); any other format
// tag is converted to kWavConversionTarget. Needs "fmt " and, after it, "data".
bool DecodeWav(const uint8_t* bytes, size_t size, DecodedSound* sound);
// An Ogg Vorbis stream as 16-bit PCM in its own channels (1 or 2) and rate.
bool DecodeOgg(const uint8_t* bytes, size_t size, DecodedSound* sound);
// An MPEG audio stream (layer I, II or III) as 16-bit PCM in its own channels and rate.
bool DecodeMp3(const uint8_t* bytes, size_t size, DecodedSound* sound);

// A canonical PCM WAV file (16-byte "fmt ", "data") holding the sound as it is.
bool EncodeWav(const DecodedSound& sound, std::vector<uint8_t>* file);

// Converts the body of a non-PCM "fmt " chunk and its sample data to kWavConversionTarget
// (wav_convert.cpp; DecodeWav calls it).
bool ConvertWavData(const uint8_t* format, size_t formatSize, const uint8_t* data, size_t dataSize,
                    DecodedSound* sound);

}  // namespace plat
