// The audio face of the platform seam: one software mixer at 44100 Hz stereo 16-bit, shared by
// every backend (audio/mixer.cpp).
//
// Each sound buffer keeps the PCM format it was made with (8-bit unsigned or 16-bit signed, mono
// or stereo, 100 .. 200000 Hz) and plays with its own position, volume, pan and frequency, the way
// secondary buffers of the old sound device did: volume and pan in hundredths of a decibel,
// results as 32-bit codes (0 success, negative failure). The backend pulls mixed frames through
// MixAudio (SDL from its audio thread, the headless backend as its virtual clock moves); every
// other call comes from the engine's main thread. The mixer's own lock keeps the two apart.
//
// Buffers are named by ids; the mixer owns the buffers and their samples, and the caller never
// holds a pointer into one. Every call that takes an id answers AUDIO_FAIL (or false, or does
// nothing) for an id that is not a live buffer. The id of a released buffer is given out again
// by a later CreateAudioBuffer, so the caller forgets it on release.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

constexpr int kMixRate = 44100;   // frames per second of the mixed output (2 channels, 16 bits)

// A PCM format: 1 or 2 channels, 8 (unsigned) or 16 (signed, little-endian) bits per sample.
struct AudioFormat {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
};

// Result codes, as the engine passes them on.
constexpr int32_t AUDIO_OK = 0;
constexpr int32_t AUDIO_FAIL = int32_t(0x80004005u);              // no such buffer
constexpr int32_t AUDIO_INVALIDPARAM = int32_t(0x80070057u);      // a value out of range
constexpr int32_t AUDIO_CONTROLUNAVAIL = int32_t(0x8878001Eu);    // the buffer lacks that control

// Limits of a buffer, the old device's: rates it plays, and sizes in bytes.
constexpr uint32_t kAudioMinRate = 100;
constexpr uint32_t kAudioMaxRate = 200000;
constexpr uint32_t kAudioMinBytes = 4;
constexpr uint32_t kAudioMaxBytes = 0x0FFFFFFF;

// Capabilities asked for at creation; a buffer refuses a setting whose control it lacks.
constexpr uint32_t AUDIO_CTRL_FREQUENCY = 0x20;
constexpr uint32_t AUDIO_CTRL_PAN = 0x40;
constexpr uint32_t AUDIO_CTRL_VOLUME = 0x80;
// A buffer that plays to its end stays there (a stream's position) instead of going back to its
// start, ready for the next Play (a sound effect's).
constexpr uint32_t AUDIO_HOLD_AT_END = 0x10000;

// Status bits.
constexpr uint32_t AUDIO_STATUS_PLAYING = 0x1;
constexpr uint32_t AUDIO_STATUS_LOOPING = 0x4;

// True when the mixer can make buffers for this format: 1 or 2 channels, 8 or 16 bits, a rate
// the device plays.
inline bool AudioFormatPlayable(const AudioFormat& format)
{
    return (format.channels == 1 || format.channels == 2) &&
           (format.bits == 8 || format.bits == 16) && format.rate >= kAudioMinRate &&
           format.rate <= kAudioMaxRate;
}

//------------------------------------------------------------------------------------------------
// The device
//------------------------------------------------------------------------------------------------

// Opens the backend's audio output (Backend::OpenAudio); true when it is (or already was) open,
// false when the backend has no usable device. Without a device no buffer can be made and the
// engine stays silent.
bool OpenAudioDevice();
// Stops the output if it is open and releases every buffer (their ids are dead from then on).
void CloseAudioDevice();
// Whether the output is open.
bool AudioDeviceOpen();
// Names of the backend's output devices into the caller's array (at most max, each cut to 127
// bytes and zero-terminated); the count, 0 when names is null or max is not positive.
int ListAudioDevices(char names[][128], int max);

//------------------------------------------------------------------------------------------------
// Buffers (ids from 1; 0 is never a buffer)
//------------------------------------------------------------------------------------------------

// Makes a stopped buffer at position 0, full volume, centre pan and the format's own rate,
// holding its own copy of bytes (kAudioMinBytes .. kAudioMaxBytes; a trailing part frame is never
// played): the caller's bytes may go as soon as it returns. The flags are the AUDIO_CTRL_ and
// AUDIO_HOLD_AT_END bits. Its id, or 0 when no device is open, bytes is null, the format is not
// playable, the size is out of range or memory runs out.
int CreateAudioBuffer(const AudioFormat& format, uint32_t flags, const void* bytes, size_t size);
// Frees the buffer and its samples; it stops sounding at once. An unknown id is ignored.
void ReleaseAudioBuffer(int id);

// Starts playing from the current position; a playing buffer goes on (its looping flag as now
// given). A buffer that does not loop stops at its end. AUDIO_FAIL for an unknown id.
int32_t PlayAudioBuffer(int id, bool looping);
// Stops where it is. AUDIO_FAIL for an unknown id.
int32_t StopAudioBuffer(int id);
// Moves to a byte offset (0 .. size, taken down to a whole frame); a playing buffer goes on from
// there. AUDIO_FAIL for an unknown id, AUDIO_INVALIDPARAM past the end.
int32_t SetAudioPosition(int id, uint32_t byteOffset);
// The play position in bytes (whole frames, at most the size) into *byteOffset. AUDIO_FAIL for an
// unknown id, AUDIO_INVALIDPARAM when byteOffset is null.
int32_t GetAudioPosition(int id, uint32_t* byteOffset);
// AUDIO_STATUS_ bits into *status (0 when stopped). AUDIO_FAIL for an unknown id,
// AUDIO_INVALIDPARAM when status is null.
int32_t GetAudioStatus(int id, uint32_t* status);
// Attenuation in hundredths of a decibel: -10000 (silence) .. 0 (as recorded). AUDIO_FAIL for an
// unknown id, AUDIO_CONTROLUNAVAIL without AUDIO_CTRL_VOLUME, AUDIO_INVALIDPARAM out of range.
int32_t SetAudioVolume(int id, int32_t volume);
// Hundredths of a decibel of attenuation of one side: -10000 .. 10000; negative attenuates the
// right channel, positive the left. AUDIO_FAIL for an unknown id, AUDIO_CONTROLUNAVAIL without
// AUDIO_CTRL_PAN, AUDIO_INVALIDPARAM out of range.
int32_t SetAudioPan(int id, int32_t pan);
// Playback rate in hertz (kAudioMinRate .. kAudioMaxRate), or 0 for the format's own rate.
// AUDIO_FAIL for an unknown id, AUDIO_CONTROLUNAVAIL without AUDIO_CTRL_FREQUENCY,
// AUDIO_INVALIDPARAM out of range.
int32_t SetAudioFrequency(int id, uint32_t hertz);
// Puts a buffer in a volume group (0 .. kAudioGroups - 1), whose gain scales it on top of its own
// volume: the player's effects and ambience levels. Buffers start in group 0. AUDIO_FAIL for an
// unknown id, AUDIO_INVALIDPARAM for a group out of range.
constexpr int kAudioGroups = 2;
int32_t SetAudioGroup(int id, int group);
// Gain of a group, 0.0 (silent) .. 1.0 (as the buffers' own volumes say; more counts as 1.0);
// every buffer of the group follows at once. A group out of range, or a gain that is negative or
// not a number, is ignored. Groups keep their gains across CloseAudioDevice.
void SetAudioGroupGain(int group, float gain);
// The buffer's format and size in bytes, each into its pointer when that is not null; false for
// an unknown id.
bool GetAudioBufferInfo(int id, AudioFormat* format, uint32_t* size);

//------------------------------------------------------------------------------------------------
// Music (audio/music.cpp)
//------------------------------------------------------------------------------------------------

// One track at a time, streamed: the mixer keeps the compressed bytes and decodes a block ahead
// of what it plays, never the whole track. A looping track comes back from the end of its loop
// (its LOOPSTART and LOOPLENGTH comments, else the whole track) to the loop's start sample for
// sample. Music has its own level and is in no volume group.

// Starts a track (Ogg Vorbis, 1 or 2 channels at kMixRate) from its own copy of bytes. A track
// already playing fades out over fadeMs while the new one fades in over the same time (both at
// once when fadeMs is 0). Without loop the track plays once and is gone. False, with the old
// track left playing, when no device is open or the bytes are not such a track.
bool PlayMusic(const void* bytes, size_t size, bool loop, int fadeMs);
// Fades the track out over fadeMs (at once for 0) and forgets it.
void StopMusic(int fadeMs);
// The music's level, 0.0 .. 1.0, reached over a few milliseconds so that a change does not click.
void SetMusicVolume(float gain);
// A paused track neither sounds nor moves; it goes on from the same sample.
void PauseMusic(bool paused);
// Whether a track is playing (or paused) and not fading out: false once a phrase has ended.
bool MusicPlaying();
// Bytes of decoded samples the music holds at this moment.
size_t MusicDecodedBytes();

//------------------------------------------------------------------------------------------------
// Mixing (called by backends)
//------------------------------------------------------------------------------------------------

// Mixes the next frames of every playing buffer into the caller's out (frames x 2 interleaved
// samples, left first) and moves them on; silence when nothing plays. False when nothing was
// playing. The one call a backend's audio thread makes; it takes the mixer's lock.
bool MixAudio(int16_t* out, int frames);

}  // namespace plat
