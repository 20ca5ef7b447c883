// Compressed WAV data (IMA and MS ADPCM, mu-law, A-law, GSM 6.10, float, ...) to 22050 Hz mono
// 16-bit PCM: libsndfile decodes, the channels are averaged, and the result is resampled.
//
// libsndfile is handed a clean file rebuilt from the two chunks the WAV reader accepted, so it
// sees exactly the format and the (already clipped) sample data the reader checked, and nothing
// else of the original file. The library is opened at the first compressed WAV (late_library.h).
#include "engine/platform/codecs.h"
#include "engine/platform/codecs/codec_util.h"
#include "engine/platform/codecs/late_library.h"
#include "engine/platform/codecs/resample.h"
#include "engine/platform/codecs/wav_convert.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

struct SndfileCalls {
    decltype(&::sf_open_virtual) sf_open_virtual;
    decltype(&::sf_readf_float) sf_readf_float;
    decltype(&::sf_close) sf_close;
};

// The library's calls, opened once; null when that failed.
const SndfileCalls* Sndfile()
{
    static SndfileCalls calls;
    static const bool ready = [] {
        void* library = OpenLateLibrary(VANTREX_SNDFILE_SONAME, "compressed WAV sounds");
        return library && LATE_BIND(library, calls, sf_open_virtual) &&
               LATE_BIND(library, calls, sf_readf_float) &&
               LATE_BIND(library, calls, sf_close);
    }();
    return ready ? &calls : nullptr;
}

struct MemoryFile {
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t at;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<MemoryFile*>(user)->size;
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile* m = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
    if (offset < -base || offset > m->size - base)
        return -1;
    m->at = base + offset;
    return m->at;
}

sf_count_t MemoryRead(void* into, sf_count_t count, void* user)
{
    MemoryFile* m = static_cast<MemoryFile*>(user);
    sf_count_t n = std::clamp<sf_count_t>(m->size - m->at, 0, std::max<sf_count_t>(count, 0));
    memcpy(into, m->bytes + m->at, size_t(n));
    m->at += n;
    return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->at;
}

std::vector<uint8_t> RebuildWav(const uint8_t* format, size_t formatSize, const uint8_t* data,
                                size_t dataSize)
{
    size_t formatPad = formatSize & 1, dataPad = dataSize & 1;
    std::vector<uint8_t> file;
    file.reserve(28 + formatSize + formatPad + dataSize + dataPad);
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    codec::PutLe32(&file, uint32_t(20 + formatSize + formatPad + dataSize + dataPad));
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    codec::PutLe32(&file, uint32_t(formatSize));
    file.insert(file.end(), format, format + formatSize);
    file.resize(file.size() + formatPad);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    codec::PutLe32(&file, uint32_t(dataSize));
    file.insert(file.end(), data, data + dataSize);
    file.resize(file.size() + dataPad);
    return file;
}

}  // namespace

bool ConvertWavData(const uint8_t* format, size_t formatSize, const uint8_t* data, size_t dataSize,
                    DecodedSound* sound)
{
    *sound = {};
    if (formatSize > 0xFFFF || dataSize > kAudioMaxBytes)
        return false;
    const SndfileCalls* sf = Sndfile();
    if (!sf)
        return false;
    std::vector<uint8_t> file = RebuildWav(format, formatSize, data, dataSize);
    MemoryFile memory = {file.data(), sf_count_t(file.size()), 0};
    SF_VIRTUAL_IO io = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO info = {};
    SNDFILE* in = sf->sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!in)
        return false;
    const AudioFormat& to = kWavConversionTarget;
    // The frame count comes from the data really present. Refuse at once what would pass the
    // buffer limit, as the mono signal in between or once resampled.
    bool ok = info.channels >= 1 && info.channels <= 8 && info.samplerate >= int(kAudioMinRate) &&
              info.samplerate <= int(kAudioMaxRate) && info.frames > 0 &&
              double(info.frames) * sizeof(float) <= double(kAudioMaxBytes) &&
              double(info.frames) * to.rate / info.samplerate * 2 <= double(kAudioMaxBytes);
    std::vector<float> mono;
    if (ok) {
        // Floats come normalised to -1 .. 1 whatever the stored format.
        constexpr sf_count_t kBlockFrames = 4096;
        std::vector<float> block(size_t(kBlockFrames) * size_t(info.channels));
        sf_count_t got;
        while (mono.size() < size_t(info.frames) &&
               (got = sf->sf_readf_float(in, block.data(), kBlockFrames)) > 0) {
            for (sf_count_t i = 0; i < got && mono.size() < size_t(info.frames); i++) {
                float sum = 0;
                for (int c = 0; c < info.channels; c++)
                    sum += block[size_t(i) * size_t(info.channels) + size_t(c)];
                mono.push_back(sum / float(info.channels));
            }
        }
    }
    sf->sf_close(in);
    if (!ok || mono.empty())
        return false;

    std::vector<float> resampled = Resample(mono, uint32_t(info.samplerate), to.rate);
    sound->format = to;
    sound->pcm.resize(resampled.size() * 2);
    for (size_t i = 0; i < resampled.size(); i++) {
        long v = std::lrint(std::clamp(resampled[i] * 32768.0f, -32768.0f, 32767.0f));
        sound->pcm[2 * i] = uint8_t(v);
        sound->pcm[2 * i + 1] = uint8_t(uint16_t(v) >> 8);
    }
    return true;
}

}  // namespace plat
