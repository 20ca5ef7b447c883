// WavSound and OggSound: sounds decoded whole into one mixer buffer, and the volume and pan
// conversions every kind shares.
//
// The two kinds differ only in loading and in how they loop: a WAV buffer plays once and the
// per-frame service restarts a looping one after it ran out; an Ogg buffer loops by itself.
// Every operation on a sound whose load failed answers SOUND_E_FAIL.
#include "engine/audio/sound.h"
#include "engine/internal.h"
#include "engine/platform/audio.h"
#include "engine/platform/platform.h"

#include <algorithm>
#include <cmath>

namespace vx {

//------------------------------------------------------------------------------------------------
// Volume and pan
//------------------------------------------------------------------------------------------------

int32_t VolumeTableEntry(int index)
{
    // The table is built once, on the first call, and shared by every later call. The struct wraps
    // the array so the lambda can return it by value.
    static const auto table = [] {
        struct { int32_t entry[65]; } t;
        // log10(0) would be minus infinity, so index 0 gets the silence floor of -10000 instead.
        // For example, index 32 gives lround(1000 x log10(0.5)) = -301, and index 64 gives 0.
        t.entry[0] = -10000;
        for (int i = 1; i <= 64; i++)
            t.entry[i] = int32_t(std::lround(1000.0 * std::log10(i / 64.0)));
        return t;
    }();
    // Indices outside 0 .. 64 answer silence rather than reading past the table.
    return index >= 0 && index <= 64 ? table.entry[index] : -10000;
}

// NaN, which no clamp catches, is taken as silence and as the centre.
int32_t VolumeToHundredthsDb(float volume)
{
    // Clamping first keeps the index within 0 .. 64. Volume 0.5 gives int(32.0) = 32, which is
    // entry -301. Because of truncation, any volume under 1/64 selects the silent entry 0.
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return VolumeTableEntry(int(volume * 64.0f));
}

int32_t PanToHundredthsDb(float pan)
{
    // The sign is flipped, so pan 1.0 becomes -10000 and -1.0 becomes 10000, matching the header's
    // 1.0 left .. -1.0 right. Pan 0.25 gives -2500.
    pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    return TruncFloat(pan * -10000.0f);
}

//------------------------------------------------------------------------------------------------
// What both buffer kinds do alike
//------------------------------------------------------------------------------------------------

namespace {

// Every WAV and Ogg buffer is created with the frequency, pan and volume controls that the setters
// below drive.
constexpr uint32_t kControls =
    plat::AUDIO_CTRL_FREQUENCY | plat::AUDIO_CTRL_PAN | plat::AUDIO_CTRL_VOLUME;

// A new buffer of what was decoded; 0 without one.
int MakeBuffer(plat::DecodeResult result, const plat::DecodedSound& sound)
{
    // After a failed decode the sound keeps buffer 0, so each later operation answers SOUND_E_FAIL
    // through the checks below.
    if (result != plat::DECODE_OK)
        return 0;
    return plat::CreateAudioBuffer(sound.format, kControls, sound.pcm.data(), sound.pcm.size());
}

int32_t BufferPause(int buffer, uint8_t* paused)
{
    if (!buffer)
        return SOUND_E_FAIL;
    *paused = 1;
    // Pause stops the buffer but keeps its position.
    return plat::StopAudioBuffer(buffer);
}

int32_t BufferRewind(int buffer)
{
    return buffer ? plat::SetAudioPosition(buffer, 0) : SOUND_E_FAIL;
}

int32_t BufferStop(int buffer, uint8_t* paused)
{
    if (!buffer)
        return SOUND_E_FAIL;
    *paused = 1;
    // Stop is a pause plus a return to position 0. The platform results are dropped and 0 is
    // answered.
    plat::StopAudioBuffer(buffer);
    plat::SetAudioPosition(buffer, 0);
    return 0;
}

int32_t BufferSetVolume(int buffer, float volume)
{
    return buffer ? plat::SetAudioVolume(buffer, VolumeToHundredthsDb(volume)) : SOUND_E_FAIL;
}

int32_t BufferSetFrequency(int buffer, int32_t hertz)
{
    return buffer ? plat::SetAudioFrequency(buffer, uint32_t(hertz)) : SOUND_E_FAIL;
}

int32_t BufferSetPan(int buffer, float pan)
{
    return buffer ? plat::SetAudioPan(buffer, PanToHundredthsDb(pan)) : SOUND_E_FAIL;
}

bool BufferIsPlaying(int buffer)
{
    uint32_t status = 0;
    // status starts at 0, so a failed status query reads as not playing.
    return buffer && plat::GetAudioStatus(buffer, &status) >= 0 &&
           (status & plat::AUDIO_STATUS_PLAYING);
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Loading, for every kind
//------------------------------------------------------------------------------------------------

int32_t Sound::Load(const VString& path)
{
    // Load and LoadBytes differ only in where the decoder reads from. The kind supplies the codec,
    // and Take makes the buffer and chooses the answer.
    plat::DecodedSound sound;
    plat::DecodeResult result =
        plat::DecodeSoundFile(plat::ResolvePath(path.c_str()), Codec(), &sound);
    return Take(result, sound);
}

int32_t Sound::LoadBytes(const uint8_t* bytes, size_t size)
{
    plat::DecodedSound sound;
    plat::DecodeResult result = plat::DecodeSoundBytes(bytes, size, Codec(), &sound);
    return Take(result, sound);
}

//------------------------------------------------------------------------------------------------
// WavSound
//------------------------------------------------------------------------------------------------

WavSound::~WavSound()
{
    plat::ReleaseAudioBuffer(buffer);
}

int32_t WavSound::Take(plat::DecodeResult result, const plat::DecodedSound& sound)
{
    // Any earlier buffer is released before the new one replaces it, so loading a sound again
    // keeps only one buffer.
    plat::ReleaseAudioBuffer(buffer);
    buffer = MakeBuffer(result, sound);
    // decoded follows the decoder alone, so it can be true while buffer is 0 when no buffer could
    // be made.
    decoded = result == plat::DECODE_OK;
    // A WAV load answers 0 even when decoding failed; buffer and decoded carry the outcome.
    return 0;
}

int32_t WavSound::Play()
{
    if (!buffer)
        return SOUND_E_FAIL;
    // Clearing paused here makes IsPaused false again once the sound plays.
    paused = 0;
    // The looping flag is not passed, so a WAV buffer always plays once.
    return plat::PlayAudioBuffer(buffer, false);
}

int32_t WavSound::Pause() { return BufferPause(buffer, &paused); }
int32_t WavSound::Rewind() { return BufferRewind(buffer); }
int32_t WavSound::Stop() { return BufferStop(buffer, &paused); }
int32_t WavSound::SetVolume(float volume) { return BufferSetVolume(buffer, volume); }
int32_t WavSound::SetFrequency(int32_t hertz) { return BufferSetFrequency(buffer, hertz); }
int32_t WavSound::SetPan(float pan) { return BufferSetPan(buffer, pan); }
bool WavSound::IsPlaying() { return BufferIsPlaying(buffer); }
bool WavSound::IsPaused() { return paused != 0; }

//------------------------------------------------------------------------------------------------
// OggSound
//------------------------------------------------------------------------------------------------

OggSound::~OggSound()
{
    plat::ReleaseAudioBuffer(buffer);
}

int32_t OggSound::Take(plat::DecodeResult result, const plat::DecodedSound& sound)
{
    plat::ReleaseAudioBuffer(buffer);
    buffer = MakeBuffer(result, sound);
    decoded = result == plat::DECODE_OK;
    // An Ogg load answers 1 when decoded and 0 otherwise, whether or not a buffer was made.
    return decoded ? 1 : 0;
}

int32_t OggSound::Play()
{
    if (!buffer)
        return SOUND_E_FAIL;
    paused = 0;
    // Unlike WAV, the looping flag goes to the buffer, so an Ogg sound repeats by itself.
    return plat::PlayAudioBuffer(buffer, looping != 0);
}

int32_t OggSound::Pause() { return BufferPause(buffer, &paused); }
int32_t OggSound::Rewind() { return BufferRewind(buffer); }
int32_t OggSound::Stop() { return BufferStop(buffer, &paused); }
int32_t OggSound::SetVolume(float volume) { return BufferSetVolume(buffer, volume); }
int32_t OggSound::SetFrequency(int32_t hertz) { return BufferSetFrequency(buffer, hertz); }
int32_t OggSound::SetPan(float pan) { return BufferSetPan(buffer, pan); }
bool OggSound::IsPlaying() { return BufferIsPlaying(buffer); }
bool OggSound::IsPaused() { return paused != 0; }

}  // namespace vx
