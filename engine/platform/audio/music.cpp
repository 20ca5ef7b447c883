// The mixer's music: the track playing and the one fading out under it, each decoded a block
// ahead of the output.
//
// A track holds its compressed bytes and one block of decoded frames; the audio thread refills
// the block as it runs dry, reading no further than the loop's end, and goes back to the loop's
// start there, so the loop is joined sample for sample. Fades are equal-power (sine in, cosine
// out), so two unrelated tracks crossing keep about the same loudness.
//
// The music's lock guards the two tracks, the level and the pause. The audio thread takes it
// inside the mixer's lock; the main thread takes only this one, and decodes nothing under it.
#include "engine/platform/audio.h"
#include "engine/platform/audio/music_decoder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace plat {

namespace {

constexpr int kBlockFrames = 4096;
constexpr float kHalfPi = 1.5707963267948966f;
// The level moves to a new setting over 20 ms.
constexpr float kVolumeStep = 1.0f / (0.020f * kMixRate);

struct Track {
    std::vector<uint8_t> encoded;
    MusicDecoder* decoder = nullptr;
    MusicTrackInfo info = {};
    bool loop = false;
    uint64_t frame = 0;          // the next frame the decoder gives
    std::vector<int16_t> block;  // interleaved stereo
    int blockFrames = 0, blockAt = 0;
    int failures = 0;            // reads in a row that gave nothing
    bool ended = false;
    // The fade: gain goes from fadeFrom along a quarter sine (in) or cosine (out).
    bool fadingIn = false, fadingOut = false;
    float gain = 1.0f, fadeFrom = 1.0f;
    uint32_t fadeFrames = 0, fadeDone = 0;

    ~Track() { CloseMusicDecoder(decoder); }
};

std::mutex musicLock;
std::unique_ptr<Track> current, leaving;
float volume = 1.0f, volumeTarget = 1.0f;
bool paused;

uint32_t FadeFrames(int fadeMs)
{
    return fadeMs > 0 ? uint32_t(int64_t(fadeMs) * kMixRate / 1000) : 0;
}

// Starts the track's fade out from where its gain is; false when it is to go at once.
bool BeginFadeOut(Track* t, int fadeMs)
{
    t->fadeFrames = FadeFrames(fadeMs);
    if (t->fadeFrames == 0)
        return false;
    t->fadingIn = false;
    t->fadingOut = true;
    t->fadeFrom = t->gain;
    t->fadeDone = 0;
    return true;
}

// Decodes the next block; sets ended when the track has run out (or is too damaged to go on).
void Refill(Track* t)
{
    t->blockAt = 0;
    t->blockFrames = 0;
    uint64_t end = t->loop ? t->info.loopStart + t->info.loopLength : t->info.frames;
    while (t->blockFrames == 0 && !t->ended) {
        if (t->frame >= end) {
            if (!t->loop || !SeekMusicDecoder(t->decoder, t->info.loopStart)) {
                t->ended = true;
                break;
            }
            t->frame = t->info.loopStart;
        }
        int want = int(std::min<uint64_t>(kBlockFrames, end - t->frame));
        long got = ReadMusicDecoder(t->decoder, t->block.data(), want);
        if (got > 0) {
            t->blockFrames = int(got);
            t->frame += uint64_t(got);
            t->failures = 0;
        } else if (got == 0 && !t->loop) {
            t->ended = true;
        } else {
            // A track shorter than its header said, or a damaged stretch: a loop starts again,
            // but a stream that keeps giving nothing is given up.
            if (got == 0)
                t->frame = end;
            if (++t->failures >= 64)
                t->ended = true;
        }
    }
}

// Adds frames of one track at its fade gain into out; false once it has ended.
void MixTrack(Track* t, float* out, int frames)
{
    for (int f = 0; f < frames; f++) {
        if (t->blockAt == t->blockFrames)
            Refill(t);
        if (t->ended)
            return;
        if (t->fadingIn || t->fadingOut) {
            float x = float(t->fadeDone) / float(t->fadeFrames);
            t->gain = t->fadingIn ? std::sin(x * kHalfPi) : t->fadeFrom * std::cos(x * kHalfPi);
            if (++t->fadeDone > t->fadeFrames) {
                if (t->fadingOut) {
                    t->ended = true;
                    return;
                }
                t->fadingIn = false;
                t->gain = 1.0f;
            }
        }
        const int16_t* s = t->block.data() + 2 * t->blockAt++;
        out[2 * f] += float(s[0]) * t->gain;
        out[2 * f + 1] += float(s[1]) * t->gain;
    }
}

}  // namespace

bool PlayMusic(const void* bytes, size_t size, bool loop, int fadeMs)
{
    if (!AudioDeviceOpen() || !bytes)
        return false;
    auto track = std::unique_ptr<Track>(new (std::nothrow) Track);
    if (!track)
        return false;
    try {
        const uint8_t* from = static_cast<const uint8_t*>(bytes);
        track->encoded.assign(from, from + size);
        track->block.resize(2 * size_t(kBlockFrames));
    } catch (const std::bad_alloc&) {
        return false;
    }
    track->decoder = OpenMusicDecoder(track->encoded.data(), size, &track->info);
    if (!track->decoder)
        return false;
    track->loop = loop;

    std::unique_ptr<Track> gone[2];   // freed once the lock is let go
    std::lock_guard<std::mutex> hold(musicLock);
    gone[0] = std::move(leaving);
    if (!current)
        volume = volumeTarget;
    if (current) {
        uint32_t frames = FadeFrames(fadeMs);
        if (frames) {
            track->fadingIn = true;
            track->gain = 0.0f;
            track->fadeFrames = frames;
        }
        if (BeginFadeOut(current.get(), fadeMs))
            leaving = std::move(current);
        else
            gone[1] = std::move(current);
    }
    current = std::move(track);
    return true;
}

void StopMusic(int fadeMs)
{
    std::unique_ptr<Track> gone[2];
    std::lock_guard<std::mutex> hold(musicLock);
    gone[0] = std::move(leaving);
    if (current && BeginFadeOut(current.get(), fadeMs))
        leaving = std::move(current);
    gone[1] = std::move(current);
}

void SetMusicVolume(float gain)
{
    if (!(gain >= 0.0f))
        return;
    std::lock_guard<std::mutex> hold(musicLock);
    volumeTarget = std::min(gain, 1.0f);
    if (!current && !leaving)
        volume = volumeTarget;   // nothing sounds, so nothing to glide from
}

void PauseMusic(bool pause)
{
    std::lock_guard<std::mutex> hold(musicLock);
    paused = pause;
}

bool MusicPlaying()
{
    std::lock_guard<std::mutex> hold(musicLock);
    return current && !current->ended;
}

size_t MusicDecodedBytes()
{
    std::lock_guard<std::mutex> hold(musicLock);
    size_t bytes = 0;
    for (const Track* t : {current.get(), leaving.get()})
        if (t)
            bytes += t->block.capacity() * sizeof(int16_t);
    return bytes;
}

bool MixMusic(float* acc, int frames)
{
    constexpr int kChunk = 1024;
    float music[2 * kChunk];
    std::lock_guard<std::mutex> hold(musicLock);
    if (paused || (!current && !leaving))
        return false;
    for (int done = 0; done < frames; done += kChunk) {
        int n = std::min(kChunk, frames - done);
        std::fill(music, music + 2 * n, 0.0f);
        for (Track* t : {current.get(), leaving.get()})
            if (t)
                MixTrack(t, music, n);
        float* a = acc + 2 * size_t(done);
        for (int f = 0; f < n; f++) {
            if (volume != volumeTarget)
                volume = volume < volumeTarget ? std::min(volume + kVolumeStep, volumeTarget)
                                               : std::max(volume - kVolumeStep, volumeTarget);
            a[2 * f] += music[2 * f] * volume;
            a[2 * f + 1] += music[2 * f + 1] * volume;
        }
    }
    // An ended track goes here, on the audio thread: closing a decoder is quick.
    if (leaving && leaving->ended)
        leaving.reset();
    if (current && current->ended)
        current.reset();
    return true;
}

void DropMusic()
{
    std::unique_ptr<Track> gone[2];
    std::lock_guard<std::mutex> hold(musicLock);
    gone[0] = std::move(leaving);
    gone[1] = std::move(current);
    paused = false;
}

}  // namespace plat
