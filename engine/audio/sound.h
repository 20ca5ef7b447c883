// The sound kinds behind the sound handles, and what the audio module shares with its tests and
// with vxtool: the kind a path selects, the volume table, the output device list.
//
// A sound is one object with one platform buffer (WavSound, OggSound: decoded PCM in the mixer;
// Mp3Sound: the same, driven through the states of a media player). Results are 32-bit codes:
// 0 success, negative failure, passed on as the platform gives them.
#pragma once

#include "engine/platform/codecs.h"
#include "engine/vantrex.h"

#include <cstdint>

namespace vx {

// What a sound without a buffer answers to every buffer operation.
constexpr int32_t SOUND_E_FAIL = int32_t(0x80004005u);

// What Mp3Sound answers to an operation its state does not allow.
constexpr int32_t MP3_PLAY_REFUSED = int32_t(0x80000000u);
constexpr int32_t MP3_PAUSE_REFUSED = int32_t(0x80000001u);
constexpr int32_t MP3_REWIND_REFUSED = int32_t(0x80000002u);
constexpr int32_t MP3_STOP_REFUSED = int32_t(0x80000003u);
constexpr int32_t MP3_VOLUME_REFUSED = int32_t(0x80000004u);
// What Mp3Sound::Load answers when it fails.
constexpr int32_t MP3_FILE_NOT_FOUND = int32_t(0x80040216u);
constexpr int32_t MP3_UNSUPPORTED_STREAM = int32_t(0x80040265u);
constexpr int32_t MP3_NO_AUDIO_HARDWARE = int32_t(0x80040256u);

class Sound {
public:
    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    virtual ~Sound() = default;

    // Decode a file, or the bytes of one already in memory, into the sound; what the kind's
    // load answers.
    int32_t Load(const VString& path);
    int32_t LoadBytes(const uint8_t* bytes, size_t size);
    virtual int32_t Play() = 0;
    virtual int32_t Pause() = 0;
    virtual int32_t Rewind() = 0;                     // Back to the start
    virtual int32_t Stop() = 0;
    virtual int32_t SetVolume(float volume) = 0;      // 0.0 .. 1.0 through the volume table
    virtual int32_t SetFrequency(int32_t hertz) = 0;
    virtual int32_t SetPan(float pan) = 0;            // 1.0 left .. -1.0 right
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;

    uint8_t looping = 0;   // set by SoundSetLooping, never cleared
    int buffer = 0;        // mixer buffer; 0 until loaded
    bool decoded = false;  // the last Load decoded its file (with or without an audio device)

protected:
    virtual plat::SoundCodec Codec() const = 0;
    // What the load does with the decoder's result: the buffer made, the states set.
    virtual int32_t Take(plat::DecodeResult result, const plat::DecodedSound& sound) = 0;
};

// Paths containing ".wav", and paths containing none of the three endings.
class WavSound : public Sound {
public:
    ~WavSound() override;
    int32_t Play() override;
    int32_t Pause() override;
    int32_t Rewind() override;
    int32_t Stop() override;
    int32_t SetVolume(float volume) override;
    int32_t SetFrequency(int32_t hertz) override;
    int32_t SetPan(float pan) override;
    bool IsPlaying() override;
    bool IsPaused() override;

    uint8_t paused = 0;

protected:
    plat::SoundCodec Codec() const override { return plat::SOUND_WAV; }
    int32_t Take(plat::DecodeResult result, const plat::DecodedSound& sound) override;  // always 0
};

// Paths containing ".ogg". Unlike a WAV sound it loops in its buffer.
class OggSound : public Sound {
public:
    ~OggSound() override;
    int32_t Play() override;
    int32_t Pause() override;
    int32_t Rewind() override;
    int32_t Stop() override;
    int32_t SetVolume(float volume) override;
    int32_t SetFrequency(int32_t hertz) override;
    int32_t SetPan(float pan) override;
    bool IsPlaying() override;
    bool IsPaused() override;

    uint8_t paused = 0;

protected:
    plat::SoundCodec Codec() const override { return plat::SOUND_OGG; }
    // 1 decoded, 0 the file cannot be opened as Ogg
    int32_t Take(plat::DecodeResult result, const plat::DecodedSound& sound) override;
};

// Paths containing ".mp3": a media player's states over a decoded buffer. Stop keeps the
// position, so Play resumes; a stopped sound that has not reached its end counts as playing.
class Mp3Sound : public Sound {
public:
    enum : int32_t { NOTHING = 0, STOPPED = 1, PAUSED = 2, RUNNING = 3 };

    ~Mp3Sound() override;
    int32_t Play() override;
    int32_t Pause() override;
    int32_t Rewind() override;
    int32_t Stop() override;
    int32_t SetVolume(float volume) override;
    int32_t SetFrequency(int32_t hertz) override;  // no effect; 0
    int32_t SetPan(float pan) override;            // no effect; 0
    bool IsPlaying() override;
    bool IsPaused() override;

    int32_t state = NOTHING;

protected:
    plat::SoundCodec Codec() const override { return plat::SOUND_MP3; }
    // 0, or why it failed
    int32_t Take(plat::DecodeResult result, const plat::DecodedSound& sound) override;
};

// The kind a path selects: the first of ".wav", ".ogg", ".mp3" it contains, letter case as
// written; WAV when it contains none.
plat::SoundCodec SoundKindOfPath(const char* path);

// Volume table entry index (0 .. 64) in hundredths of a decibel: -10000 for 0, else
// 1000 x log10(index / 64) rounded.
int32_t VolumeTableEntry(int index);
// The entry a volume selects: clamped to 0.0 .. 1.0, times 64, truncated.
int32_t VolumeToHundredthsDb(float volume);
// The pan a buffer is given: clamped to -1.0 .. 1.0, times -10000, truncated.
int32_t PanToHundredthsDb(float pan);

// The output devices listed when the audio device was opened (at most 10).
int SoundDeviceCount();
const char* SoundDeviceName(int index);   // "" outside 0 .. count - 1

}  // namespace vx
