// WAV files, read and written by hand.
//
// The reader walks the chunk list of the RIFF "WAVE" form: "fmt " is the first chunk of that name
// and must lie whole inside the form; "data" is the first one after it, and a data chunk that the
// file ends inside is taken as far as it goes. The form ends where its header says or where the
// file does, whichever comes first. PCM (format tag 1) that the mixer plays is kept byte for byte;
// every other tag is handed to ConvertWavData. The writer makes the plainest PCM file.
#include "engine/platform/codecs.h"
#include "engine/platform/codecs/codec_util.h"
#include "engine/platform/codecs/wav_convert.h"

#include <algorithm>

namespace plat {

using codec::Le16;
using codec::Le32;

namespace {

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr size_t kFormatMinSize = 16;   // tag, channels, rate, bytes per second, align, bits

struct Chunk {
    size_t at;         // first byte of the body
    uint64_t size;     // the size the header declares
};

bool IdIs(const uint8_t* p, const char* id)
{
    return memcmp(p, id, 4) == 0;
}

// The first chunk called id whose header starts in [from, end); false when the walk reaches the
// end (or a chunk that claims to reach past it) first.
bool FindChunk(const uint8_t* bytes, size_t from, size_t end, const char* id, Chunk* chunk)
{
    uint64_t at = from;
    while (at + 8 <= end) {
        uint64_t size = Le32(bytes + at + 4);
        if (IdIs(bytes + at, id)) {
            *chunk = {size_t(at + 8), size};
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace

bool DecodeWav(const uint8_t* bytes, size_t size, DecodedSound* sound)
{
    if (!sound)
        return false;
    *sound = {};
    if (!bytes || size < 12 || !IdIs(bytes, "RIFF") || !IdIs(bytes + 8, "WAVE"))
        return false;
    size_t end = size_t(std::min<uint64_t>(size, 8 + uint64_t(Le32(bytes + 4))));

    Chunk format, data;
    if (!FindChunk(bytes, 12, end, "fmt ", &format) || format.size < kFormatMinSize ||
        format.at + format.size > end)
        return false;
    size_t afterFormat = format.at + size_t(format.size) + (format.size & 1);
    if (!FindChunk(bytes, afterFormat, end, "data", &data))
        return false;
    size_t dataSize = size_t(std::min<uint64_t>(data.size, end - data.at));
    const uint8_t* f = bytes + format.at;
    const uint8_t* samples = bytes + data.at;

    bool ok;
    if (Le16(f) == WAVE_FORMAT_PCM) {
        sound->format = {Le16(f + 2), Le32(f + 4), Le16(f + 14)};
        ok = AudioFormatPlayable(sound->format) && dataSize >= kAudioMinBytes &&
             dataSize <= kAudioMaxBytes;
        if (ok)
            sound->pcm.assign(samples, samples + dataSize);
    } else {
        ok = ConvertWavData(f, size_t(format.size), samples, dataSize, sound) &&
             sound->pcm.size() >= kAudioMinBytes;
    }
    if (!ok)
        *sound = {};
    return ok;
}

bool EncodeWav(const DecodedSound& sound, std::vector<uint8_t>* file)
{
    if (!file)
        return false;
    file->clear();
    const AudioFormat& f = sound.format;
    if (f.channels == 0 || (f.bits != 8 && f.bits != 16) || f.rate == 0 ||
        sound.pcm.size() > kAudioMaxBytes)
        return false;
    uint32_t align = uint32_t(f.channels) * f.bits / 8;
    uint32_t dataSize = uint32_t(sound.pcm.size());
    uint32_t pad = dataSize & 1;
    file->reserve(44 + dataSize + pad);
    file->insert(file->end(), {'R', 'I', 'F', 'F'});
    codec::PutLe32(file, 36 + dataSize + pad);
    file->insert(file->end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    codec::PutLe32(file, 16);
    codec::PutLe16(file, WAVE_FORMAT_PCM);
    codec::PutLe16(file, f.channels);
    codec::PutLe32(file, f.rate);
    codec::PutLe32(file, f.rate * align);
    codec::PutLe16(file, align);
    codec::PutLe16(file, f.bits);
    file->insert(file->end(), {'d', 'a', 't', 'a'});
    codec::PutLe32(file, dataSize);
    file->insert(file->end(), sound.pcm.begin(), sound.pcm.end());
    if (pad)
        file->push_back(0);
    return true;
}

}  // namespace plat
