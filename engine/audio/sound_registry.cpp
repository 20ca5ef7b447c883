// The sound registry: sounds behind 1-based handles, the audio device's lifetime, the per-frame
// restart of looping sounds, and the calls the game makes on handles.
//
// The registry is made at device start-up whether or not an audio device opens; without one,
// sounds still load into handles and every buffer operation on them fails. A handle is valid
// while the registry exists and its slot holds a sound; every call on an invalid handle does
// nothing and answers 0 or false.
#include "engine/audio/sound.h"
#include "engine/internal.h"
#include "engine/platform/audio.h"
#include "engine/vantrex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace vx {

namespace {

constexpr int kMaxDevices = 10;

struct SoundRegistry {
    std::vector<std::unique_ptr<Sound>> slots;   // handle h is slot h - 1; a freed slot is empty
};

SoundRegistry* registry = nullptr;

char deviceNames[kMaxDevices][128];
int deviceCount;

Sound* Lookup(int handle)
{
    if (!registry || handle < 1 || size_t(handle) > registry->slots.size())
        return nullptr;
    return registry->slots[size_t(handle) - 1].get();
}

std::unique_ptr<Sound> MakeSound(plat::SoundCodec kind)
{
    switch (kind) {
    case plat::SOUND_OGG: return std::make_unique<OggSound>();
    case plat::SOUND_MP3: return std::make_unique<Mp3Sound>();
    case plat::SOUND_WAV: break;
    }
    return std::make_unique<WavSound>();
}

}  // namespace

plat::SoundCodec SoundKindOfPath(const char* path)
{
    if (strstr(path, ".wav"))
        return plat::SOUND_WAV;
    if (strstr(path, ".ogg"))
        return plat::SOUND_OGG;
    if (strstr(path, ".mp3"))
        return plat::SOUND_MP3;
    return plat::SOUND_WAV;
}

int SoundDeviceCount()
{
    return deviceCount;
}

const char* SoundDeviceName(int index)
{
    return index >= 0 && index < deviceCount ? deviceNames[index] : "";
}

//------------------------------------------------------------------------------------------------
// Lifetime and the per-frame service
//------------------------------------------------------------------------------------------------

void SoundInit()
{
    if (!registry)
        registry = new SoundRegistry;
    if (!plat::AudioDeviceOpen() && plat::OpenAudioDevice())
        deviceCount = plat::ListAudioDevices(deviceNames, kMaxDevices);
}

void SoundShutdown()
{
    if (registry) {
        // Every sound releases its buffer before the device goes.
        registry->slots.clear();
        delete registry;
        registry = nullptr;
    }
    deviceCount = 0;
    memset(deviceNames, 0, sizeof deviceNames);
    plat::CloseAudioDevice();
}

bool SoundRegistryExists()
{
    return registry != nullptr;
}

// A looping sound that ran out is started again from its beginning; one stopped or paused by a
// call is left alone until it is played again.
void SoundUpdate()
{
    if (!registry || !plat::AudioDeviceOpen())
        return;
    for (const std::unique_ptr<Sound>& sound : registry->slots)
        if (sound && sound->looping && !sound->IsPlaying() && !sound->IsPaused()) {
            sound->Rewind();
            sound->Play();
        }
}

//------------------------------------------------------------------------------------------------
// Calls on handles
//------------------------------------------------------------------------------------------------

int SoundLoad(const VString& path)
{
    StartTimer timer(START_SOUNDS);
    if (!registry)
        return 0;
    std::unique_ptr<Sound> sound = MakeSound(SoundKindOfPath(path.c_str()));
    sound->Load(path);
    return plat::TakeFreeSlot(registry->slots, std::move(sound));
}

int SoundLoadBytes(const uint8_t* bytes, size_t size, const char* name)
{
    StartTimer timer(START_SOUNDS);
    if (!registry)
        return 0;
    std::unique_ptr<Sound> sound = MakeSound(SoundKindOfPath(name));
    sound->LoadBytes(bytes, size);
    return plat::TakeFreeSlot(registry->slots, std::move(sound));
}

int SoundLoaded(int handle)
{
    Sound* sound = Lookup(handle);
    return sound && sound->decoded ? 1 : 0;
}

void SoundFree(int handle)
{
    if (Lookup(handle))
        registry->slots[size_t(handle) - 1].reset();
}

int SoundPlay(int handle)
{
    Sound* sound = Lookup(handle);
    if (!sound)
        return 0;
    sound->Play();
    return handle;
}

int32_t SoundPlayResult(int handle)
{
    Sound* sound = Lookup(handle);
    return sound ? sound->Play() : 0;
}

void SoundStop(int handle)
{
    if (Sound* sound = Lookup(handle))
        sound->Stop();
}

int32_t SoundPause(int handle)
{
    Sound* sound = Lookup(handle);
    return sound ? sound->Pause() : 0;
}

void SoundSetLooping(int handle)
{
    if (Sound* sound = Lookup(handle))
        sound->looping = 1;
}

int32_t SoundSetVolume(int handle, float volume)
{
    Sound* sound = Lookup(handle);
    return sound ? sound->SetVolume(volume) : 0;
}

int32_t SoundSetFrequency(int handle, int hertz)
{
    Sound* sound = Lookup(handle);
    return sound ? sound->SetFrequency(hertz) : 0;
}

int32_t SoundSetPan(int handle, float pan)
{
    Sound* sound = Lookup(handle);
    return sound ? sound->SetPan(pan) : 0;
}

bool SoundIsPlaying(int handle)
{
    Sound* sound = Lookup(handle);
    return sound && sound->IsPlaying();
}

void SoundSetGroup(int handle, int group)
{
    Sound* sound = Lookup(handle);
    if (sound && sound->buffer)
        plat::SetAudioGroup(sound->buffer, group);
}

void SetGroupVolume(int group, int percent)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    // Loudness is heard in decibels: a level of 50 is about half as loud, not half the amplitude.
    float gain = percent == 0 ? 0.0f : float(std::pow(10.0, (percent - 100) / 50.0));
    plat::SetAudioGroupGain(group, gain);
}

void StopMusic(int fadeMs)
{
    plat::StopMusic(fadeMs);
}

void SetMusicVolume(int percent)
{
    percent = std::clamp(percent, 0, 100);
    plat::SetMusicVolume(percent == 0 ? 0.0f : float(std::pow(10.0, (percent - 100) / 50.0)));
}

void PauseMusic(bool paused)
{
    plat::PauseMusic(paused);
}

bool MusicPlaying()
{
    return plat::MusicPlaying();
}

}  // namespace vx
