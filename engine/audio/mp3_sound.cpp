// Mp3Sound: an MP3 file decoded whole at load, played through the states of a media player.
//
// Each operation is allowed only in some states (nothing loaded 0, stopped 1, paused 2, running
// 3) and answers its own refusal code otherwise. Stop keeps the position, so Play resumes where
// the sound was; only Rewind goes back to the start. The buffer stays at its end when it runs
// out, as a player's stream does, and that is what "not playing" means for a sound that is not
// paused: a stopped sound in mid-file still counts as playing.
#include "engine/audio/sound.h"
#include "engine/platform/audio.h"
#include "engine/platform/platform.h"

namespace vx {

Mp3Sound::~Mp3Sound()
{
    plat::ReleaseAudioBuffer(buffer);
}

int32_t Mp3Sound::Take(plat::DecodeResult result, const plat::DecodedSound& sound)
{
    plat::ReleaseAudioBuffer(buffer);
    buffer = 0;
    state = NOTHING;
    decoded = false;

    switch (result) {
    case plat::DECODE_NO_FILE: return MP3_FILE_NOT_FOUND;
    case plat::DECODE_BAD_DATA: return MP3_UNSUPPORTED_STREAM;
    case plat::DECODE_OK: break;
    }
    decoded = true;
    uint32_t flags = plat::AUDIO_CTRL_VOLUME | plat::AUDIO_HOLD_AT_END;
    buffer = plat::CreateAudioBuffer(sound.format, flags, sound.pcm.data(), sound.pcm.size());
    if (!buffer)
        return plat::AudioDeviceOpen() ? SOUND_E_FAIL : MP3_NO_AUDIO_HARDWARE;
    state = STOPPED;
    return 0;
}

int32_t Mp3Sound::Play()
{
    if (state != STOPPED && state != PAUSED)
        return MP3_PLAY_REFUSED;
    int32_t result = plat::PlayAudioBuffer(buffer, false);
    if (result >= 0)
        state = RUNNING;
    return result;
}

int32_t Mp3Sound::Pause()
{
    if (state != RUNNING && state != STOPPED)
        return MP3_PAUSE_REFUSED;
    int32_t result = plat::StopAudioBuffer(buffer);
    if (result >= 0)
        state = PAUSED;
    return result;
}

int32_t Mp3Sound::Rewind()
{
    if (state == NOTHING)
        return MP3_REWIND_REFUSED;
    Stop();
    return plat::SetAudioPosition(buffer, 0);
}

int32_t Mp3Sound::Stop()
{
    if (state != RUNNING && state != PAUSED)
        return MP3_STOP_REFUSED;
    int32_t result = plat::StopAudioBuffer(buffer);
    if (result >= 0)
        state = STOPPED;
    return result;
}

int32_t Mp3Sound::SetVolume(float volume)
{
    if (state == NOTHING)
        return MP3_VOLUME_REFUSED;
    return plat::SetAudioVolume(buffer, VolumeToHundredthsDb(volume));
}

int32_t Mp3Sound::SetFrequency(int32_t)
{
    return 0;
}

int32_t Mp3Sound::SetPan(float)
{
    return 0;
}

bool Mp3Sound::IsPlaying()
{
    if (state == NOTHING || state == PAUSED)
        return false;
    plat::AudioFormat format;
    uint32_t size, position;
    if (!plat::GetAudioBufferInfo(buffer, &format, &size) ||
        plat::GetAudioPosition(buffer, &position) < 0)
        return false;
    uint32_t frameBytes = uint32_t(format.channels) * format.bits / 8;
    return position < size / frameBytes * frameBytes;
}

bool Mp3Sound::IsPaused()
{
    return state == PAUSED;
}

}  // namespace vx
