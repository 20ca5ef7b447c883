// The software mixer behind every backend's audio output, and the device's open and close.
//
// Buffers are voices over their own PCM. Each output frame a playing voice reads its source at a
// 32.32 fixed-point position that moves by rate / 44100 source frames, interpolating linearly
// between neighbouring frames, and adds the result with its volume and pan gains to a float
// accumulator; the sum is rounded and clipped to 16 bits once at the end. A 16-bit voice at
// 44100 Hz, full volume and centre pan therefore comes out sample for sample as it went in.
//
// The lock guards the voice table: the backend's audio thread mixes under it, and the main thread
// takes it for every change. Copies and frees of sample data happen outside it, so the audio
// thread never waits for more than a few field writes.
#include "engine/platform/audio.h"
#include "engine/platform/audio/music_decoder.h"
#include "engine/platform/platform.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace plat {

namespace {

struct Voice {
    AudioFormat format;
    uint32_t flags;
    std::vector<uint8_t> data;
    uint32_t blockAlign;      // bytes per frame
    uint32_t frames;          // whole frames in data
    uint64_t position;        // source frames, 32.32 fixed point
    bool playing;
    bool looping;
    int32_t volume;           // hundredths of a decibel
    int32_t pan;
    uint32_t frequency;       // 0: the format's rate
    int group;                // volume group
    float gainLeft, gainRight;
};

std::mutex voiceLock;
std::vector<std::unique_ptr<Voice>> voices;   // id = index + 1; a released slot is empty
bool deviceOpen;
float groupGains[kAudioGroups] = {1.0f, 1.0f};

// Gain of an attenuation in hundredths of a decibel; the bottom of the range is silence.
float Attenuation(int32_t hundredthsDb)
{
    if (hundredthsDb <= -10000)
        return 0.0f;
    return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

void UpdateGains(Voice* v)
{
    float gain = Attenuation(v->volume) * groupGains[v->group];
    v->gainLeft = gain * (v->pan > 0 ? Attenuation(-v->pan) : 1.0f);
    v->gainRight = gain * (v->pan < 0 ? Attenuation(v->pan) : 1.0f);
}

Voice* Find(int id)
{
    if (id < 1 || size_t(id) > voices.size())
        return nullptr;
    return voices[size_t(id) - 1].get();
}

// Where a voice that does not loop rests after running out.
void StopAtEnd(Voice* v)
{
    v->playing = false;
    v->position = (v->flags & AUDIO_HOLD_AT_END) ? uint64_t(v->frames) << 32 : 0;
}

// Channel c of source frame i, in 16-bit units.
inline float SourceSample(const Voice& v, uint32_t i, int c)
{
    const uint8_t* p = v.data.data() + size_t(i) * v.blockAlign;
    if (v.format.bits == 8)
        return float((int(p[c]) - 128) * 256);
    return float(int16_t(uint16_t(p[2 * c] | p[2 * c + 1] << 8)));
}

// Adds frames of one voice to the accumulator (interleaved stereo) and moves it on.
void MixVoice(Voice* v, float* acc, int frames)
{
    uint32_t rate = v->frequency ? v->frequency : v->format.rate;
    uint64_t step = (uint64_t(rate) << 32) / kMixRate;
    uint64_t end = uint64_t(v->frames) << 32;
    bool stereo = v->format.channels == 2;
    for (int f = 0; f < frames; f++) {
        if (v->position >= end) {
            if (!v->looping) {
                StopAtEnd(v);
                return;
            }
            v->position %= end;
        }
        uint32_t i = uint32_t(v->position >> 32);
        // The frame after the last one is the first when looping, else the last one again, so a
        // sound's tail does not click against an invented zero.
        uint32_t next = i + 1 < v->frames ? i + 1 : (v->looping ? 0 : i);
        float t = float(uint32_t(v->position)) * (1.0f / 4294967296.0f);
        float left = SourceSample(*v, i, 0);
        float right = stereo ? SourceSample(*v, i, 1) : left;
        if (t != 0.0f) {
            float left1 = SourceSample(*v, next, 0);
            float right1 = stereo ? SourceSample(*v, next, 1) : left1;
            left += (left1 - left) * t;
            right += (right1 - right) * t;
        }
        acc[2 * f] += left * v->gainLeft;
        acc[2 * f + 1] += right * v->gainRight;
        v->position += step;
    }
    if (!v->looping && v->position >= end)
        StopAtEnd(v);
}

}  // namespace

//------------------------------------------------------------------------------------------------
// The device
//------------------------------------------------------------------------------------------------

bool OpenAudioDevice()
{
    if (!deviceOpen)
        deviceOpen = Current().OpenAudio();
    return deviceOpen;
}

void CloseAudioDevice()
{
    if (deviceOpen)
        Current().CloseAudio();
    deviceOpen = false;
    DropMusic();
    std::vector<std::unique_ptr<Voice>> released;
    {
        std::lock_guard<std::mutex> hold(voiceLock);
        released.swap(voices);
    }
}

bool AudioDeviceOpen()
{
    return deviceOpen;
}

int ListAudioDevices(char names[][128], int max)
{
    if (!names || max <= 0)
        return 0;
    return std::clamp(Current().ListAudioDevices(names, max), 0, max);
}

//------------------------------------------------------------------------------------------------
// Buffers
//------------------------------------------------------------------------------------------------

int CreateAudioBuffer(const AudioFormat& format, uint32_t flags, const void* bytes, size_t size)
{
    if (!deviceOpen || !bytes || !AudioFormatPlayable(format) || size < kAudioMinBytes ||
        size > kAudioMaxBytes)
        return 0;
    auto v = std::unique_ptr<Voice>(new (std::nothrow) Voice{});
    if (!v)
        return 0;
    try {
        const uint8_t* from = static_cast<const uint8_t*>(bytes);
        v->data.assign(from, from + size);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    v->format = format;
    v->flags = flags;
    v->blockAlign = uint32_t(format.channels) * format.bits / 8;
    v->frames = uint32_t(size / v->blockAlign);
    UpdateGains(v.get());

    std::lock_guard<std::mutex> hold(voiceLock);
    return TakeFreeSlot(voices, std::move(v));
}

void ReleaseAudioBuffer(int id)
{
    std::unique_ptr<Voice> released;
    std::lock_guard<std::mutex> hold(voiceLock);
    if (Find(id))
        released.swap(voices[size_t(id) - 1]);
}

int32_t PlayAudioBuffer(int id, bool looping)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v)
        return AUDIO_FAIL;
    v->playing = true;
    v->looping = looping;
    if (v->position >= uint64_t(v->frames) << 32) {
        if (looping)
            v->position = 0;
        else
            StopAtEnd(v);
    }
    return AUDIO_OK;
}

int32_t StopAudioBuffer(int id)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v)
        return AUDIO_FAIL;
    v->playing = false;
    return AUDIO_OK;
}

int32_t SetAudioPosition(int id, uint32_t byteOffset)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v)
        return AUDIO_FAIL;
    if (byteOffset > v->data.size())
        return AUDIO_INVALIDPARAM;
    v->position = uint64_t(byteOffset / v->blockAlign) << 32;
    return AUDIO_OK;
}

int32_t GetAudioPosition(int id, uint32_t* byteOffset)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v || !byteOffset)
        return v ? AUDIO_INVALIDPARAM : AUDIO_FAIL;
    uint64_t frame = std::min(v->position >> 32, uint64_t(v->frames));
    *byteOffset = uint32_t(frame * v->blockAlign);
    return AUDIO_OK;
}

int32_t GetAudioStatus(int id, uint32_t* status)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v || !status)
        return v ? AUDIO_INVALIDPARAM : AUDIO_FAIL;
    *status = v->playing ? AUDIO_STATUS_PLAYING | (v->looping ? AUDIO_STATUS_LOOPING : 0) : 0;
    return AUDIO_OK;
}

int32_t SetAudioVolume(int id, int32_t volume)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v)
        return AUDIO_FAIL;
    if (!(v->flags & AUDIO_CTRL_VOLUME))
        return AUDIO_CONTROLUNAVAIL;
    if (volume < -10000 || volume > 0)
        return AUDIO_INVALIDPARAM;
    v->volume = volume;
    UpdateGains(v);
    return AUDIO_OK;
}

int32_t SetAudioPan(int id, int32_t pan)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v)
        return AUDIO_FAIL;
    if (!(v->flags & AUDIO_CTRL_PAN))
        return AUDIO_CONTROLUNAVAIL;
    if (pan < -10000 || pan > 10000)
        return AUDIO_INVALIDPARAM;
    v->pan = pan;
    UpdateGains(v);
    return AUDIO_OK;
}

int32_t SetAudioFrequency(int id, uint32_t hertz)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v)
        return AUDIO_FAIL;
    if (!(v->flags & AUDIO_CTRL_FREQUENCY))
        return AUDIO_CONTROLUNAVAIL;
    if (hertz != 0 && (hertz < kAudioMinRate || hertz > kAudioMaxRate))
        return AUDIO_INVALIDPARAM;
    v->frequency = hertz;
    return AUDIO_OK;
}

int32_t SetAudioGroup(int id, int group)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v)
        return AUDIO_FAIL;
    if (group < 0 || group >= kAudioGroups)
        return AUDIO_INVALIDPARAM;
    v->group = group;
    UpdateGains(v);
    return AUDIO_OK;
}

void SetAudioGroupGain(int group, float gain)
{
    if (group < 0 || group >= kAudioGroups || !(gain >= 0.0f))
        return;
    std::lock_guard<std::mutex> hold(voiceLock);
    groupGains[group] = std::min(gain, 1.0f);
    for (const std::unique_ptr<Voice>& v : voices)
        if (v && v->group == group)
            UpdateGains(v.get());
}

bool GetAudioBufferInfo(int id, AudioFormat* format, uint32_t* size)
{
    std::lock_guard<std::mutex> hold(voiceLock);
    Voice* v = Find(id);
    if (!v)
        return false;
    if (format)
        *format = v->format;
    if (size)
        *size = uint32_t(v->data.size());
    return true;
}

//------------------------------------------------------------------------------------------------
// Mixing
//------------------------------------------------------------------------------------------------

// A sound may peak near full scale, so a few of them at once (a brick break, a splash and a
// cry) can add up past it; a game's mix leaves room, but nothing guarantees it. Up to 90% of full scale, above any one
// such sound, the mix passes unchanged; beyond, it bends smoothly toward full scale instead of
// clipping flat, which is heard as a crackle.
static int16_t Limit(float sample)
{
    constexpr float knee = 29500.0f, room = 32767.0f - knee;
    float size = std::fabs(sample);
    if (size <= knee)
        return int16_t(std::lrint(sample));
    float over = size - knee;
    float bent = knee + room * over / (over + room);
    return int16_t(std::lrint(sample < 0 ? -bent : bent));
}

bool MixAudio(int16_t* out, int frames)
{
    constexpr int kChunk = 1024;
    float acc[2 * kChunk];
    bool any = false;
    std::lock_guard<std::mutex> hold(voiceLock);
    for (int done = 0; done < frames; done += kChunk) {
        int n = std::min(kChunk, frames - done);
        std::fill(acc, acc + 2 * n, 0.0f);
        for (const std::unique_ptr<Voice>& v : voices)
            if (v && v->playing) {
                any = true;
                MixVoice(v.get(), acc, n);
            }
        if (MixMusic(acc, n))
            any = true;
        int16_t* o = out + 2 * size_t(done);
        for (int i = 0; i < 2 * n; i++)
            o[i] = Limit(acc[i]);
    }
    return any;
}

}  // namespace plat
