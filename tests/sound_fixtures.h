// Sound fixtures the sound tests make for themselves: synthesised signals, WAV files built byte by
// byte, compressed files written through libsndfile (IMA ADPCM and the rest, Ogg Vorbis) and
// libmp3lame (MP3: libsndfile's own MP3 writer garbles stereo), a private folder for them, and
// the measures that compare decoded sound with what went in.
#pragma once

#include "shared_fixture.h"

#include <gtest/gtest.h>
#include <lame/lame.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace soundtest {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;

inline void Le16(Bytes* b, uint32_t v)
{
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}

inline void Le32(Bytes* b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b->push_back(uint8_t(v >> (8 * i)));
}

// One RIFF chunk; declared is the size its header states (by default the body's).
struct Chunk {
    std::string id;
    Bytes body;
    int64_t declared = -1;
};

inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    Bytes b;
    uint16_t align = uint16_t(channels * bits / 8);
    Le16(&b, tag);
    Le16(&b, channels);
    Le32(&b, rate);
    Le32(&b, rate * align);
    Le16(&b, align);
    Le16(&b, bits);
    return b;
}

// "RIFF" size "WAVE" and the chunks, each padded to an even length; riffSize overrides the
// form's declared size.
inline Bytes Riff(const std::vector<Chunk>& chunks, int64_t riffSize = -1)
{
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        b.insert(b.end(), c.id.begin(), c.id.end());
        Le32(&b, uint32_t(c.declared >= 0 ? c.declared : int64_t(c.body.size())));
        b.insert(b.end(), c.body.begin(), c.body.end());
        if (c.body.size() & 1)
            b.push_back(0);
    }
    uint32_t size = uint32_t(riffSize >= 0 ? riffSize : int64_t(b.size() - 8));
    for (int i = 0; i < 4; ++i)
        b[4 + i] = uint8_t(size >> (8 * i));
    return b;
}

inline Bytes PcmWav(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& data)
{
    return Riff({{"fmt ", FormatBody(1, channels, rate, bits)}, {"data", data}});
}

inline Bytes SamplesAsBytes(const Samples& s)
{
    Bytes b;
    for (int16_t v : s)
        Le16(&b, uint16_t(v));
    return b;
}

inline Samples BytesAsSamples(const Bytes& b)
{
    Samples s(b.size() / 2);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = int16_t(uint16_t(b[2 * i] | b[2 * i + 1] << 8));
    return s;
}

// A sine of the given frequency and amplitude in every channel (phase shifted per channel, so
// swapped channels show).
inline Samples Sine(int frames, int channels, int rate, double hz, double amplitude)
{
    Samples s(size_t(frames) * channels);
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            s[size_t(i) * channels + c] =
                int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate + c * 0.5)));
    return s;
}

// Writes interleaved 16-bit frames through libsndfile in a format of its (SF_FORMAT_...).
inline bool WriteWithSndfile(const std::string& path, int format, int channels, int rate,
                             const Samples& samples)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    sf_count_t frames = sf_count_t(samples.size() / channels);
    bool ok;
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
        // Shorts would be stored as floats of their own size, not within -1 .. 1.
        std::vector<float> scaled(samples.begin(), samples.end());
        for (float& v : scaled)
            v /= 32768.0f;
        ok = sf_writef_float(file, scaled.data(), frames) == frames;
    } else {
        ok = sf_writef_short(file, samples.data(), frames) == frames;
    }
    return sf_close(file) == 0 && ok;
}

// A chirp from 200 Hz up to 3 kHz over the frames: no two stretches alike, so a misplaced sample
// shows as a lag.
inline Samples Chirp(int frames, int channels, int rate, double amplitude)
{
    Samples s(size_t(frames) * channels);
    double length = double(frames) / rate;
    for (int i = 0; i < frames; i++) {
        double t = double(i) / rate;
        double phase = 2 * M_PI * (200 * t + 1400 * t * t / length);
        for (int c = 0; c < channels; c++)
            s[size_t(i) * channels + c] =
                int16_t(std::lround(amplitude * std::sin(phase + c * 0.5)));
    }
    return s;
}

// Encodes interleaved 16-bit frames as MP3 at 128 kbit/s, with the encoder's info frame at the
// start so that a decoder can trim its delay and padding.
inline bool WriteMp3(const std::string& path, int channels, int rate, const Samples& samples)
{
    lame_global_flags* lame = lame_init();
    if (!lame)
        return false;
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_brate(lame, 128);
    if (channels == 1)
        lame_set_mode(lame, MONO);
    int frames = int(samples.size() / channels);
    std::vector<unsigned char> out(size_t(frames) * 5 / 4 + 7200 + 16384);
    int n = -1, m = -1;
    if (lame_init_params(lame) >= 0) {
        Samples copy = samples;   // the encoder takes non-const buffers
        n = channels == 2 ? lame_encode_buffer_interleaved(lame, copy.data(), frames, out.data(),
                                                           int(out.size()))
                          : lame_encode_buffer(lame, copy.data(), copy.data(), frames, out.data(),
                                               int(out.size()));
        if (n >= 0)
            m = lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
    }
    unsigned char tag[4096];
    size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    lame_close(lame);
    if (n < 0 || m < 0)
        return false;
    out.resize(size_t(n + m));
    // The encoder left room for the info frame as its first frame.
    if (tagSize > 0 && tagSize <= out.size())
        memcpy(out.data(), tag, tagSize);
    return WriteBytes(path, Bytes(out.begin(), out.end()));
}

// A private folder for one test's files, removed with them.
struct Folder : TestFolder {
    Folder() { Make("vxsound-"); }
};

// Normalised correlation of a[i] and b[i + lag] over the frames both have.
inline double Correlation(const Samples& a, const Samples& b, int lag = 0)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); i++) {
        int64_t j = int64_t(i) + lag;
        if (j < 0 || j >= int64_t(b.size()))
            continue;
        ab += double(a[i]) * b[size_t(j)];
        aa += double(a[i]) * a[i];
        bb += double(b[size_t(j)]) * b[size_t(j)];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The lag in [-range, range] at which b matches a best.
inline int BestLag(const Samples& a, const Samples& b, int range)
{
    int best = 0;
    double bestValue = -2;
    for (int lag = -range; lag <= range; lag++) {
        double c = Correlation(a, b, lag);
        if (c > bestValue) {
            bestValue = c;
            best = lag;
        }
    }
    return best;
}

// One channel of interleaved frames.
inline Samples Channel(const Samples& interleaved, int channels, int channel)
{
    Samples s;
    for (size_t i = size_t(channel); i < interleaved.size(); i += size_t(channels))
        s.push_back(interleaved[i]);
    return s;
}

}  // namespace soundtest
