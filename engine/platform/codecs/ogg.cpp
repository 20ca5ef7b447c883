// Ogg Vorbis through libvorbisfile, decoded whole: 16-bit little-endian signed samples in the
// first stream's channels and rate.
//
// The stream's length as its last page states it bounds the output, but is never allocated on
// trust: the output grows with what really decodes, so a valid file gives exactly its length and
// a file that claims more gives what it has. Holes in the stream add nothing.
#include "engine/platform/codecs.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

struct MemoryFile {
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

size_t MemoryRead(void* into, size_t size, size_t count, void* user)
{
    MemoryFile* m = static_cast<MemoryFile*>(user);
    if (size == 0)
        return 0;
    size_t n = std::min(count, (m->size - m->at) / size);
    memcpy(into, m->bytes + m->at, n * size);
    m->at += n * size;
    return n;
}

int MemorySeek(void* user, ogg_int64_t offset, int whence)
{
    MemoryFile* m = static_cast<MemoryFile*>(user);
    int64_t base = whence == SEEK_CUR ? int64_t(m->at) : whence == SEEK_END ? int64_t(m->size) : 0;
    if (offset < -base || offset > int64_t(m->size) - base)
        return -1;
    m->at = size_t(base + offset);
    return 0;
}

long MemoryTell(void* user)
{
    return long(static_cast<MemoryFile*>(user)->at);
}

}  // namespace

bool DecodeOgg(const uint8_t* bytes, size_t size, DecodedSound* sound)
{
    if (!sound)
        return false;
    *sound = {};
    if (!bytes)
        return false;
    MemoryFile memory = {bytes, size, 0};
    ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return false;

    vorbis_info* info = ov_info(&file, -1);
    ogg_int64_t samples = ov_pcm_total(&file, -1);
    bool ok = info && samples > 0 && info->channels >= 1 && info->channels <= 2 &&
              info->rate >= long(kAudioMinRate) && info->rate <= long(kAudioMaxRate) &&
              uint64_t(samples) <= kAudioMaxBytes / 2 / uint64_t(info->channels);
    if (ok) {
        sound->format = {uint16_t(info->channels), uint32_t(info->rate), 16};
        size_t total = size_t(samples) * 2 * size_t(info->channels);
        char block[16384];
        int bitstream = 0;
        int failures = 0;   // a damaged stream can answer the same error for ever
        while (sound->pcm.size() < total && failures < 64) {
            int want = int(std::min(sizeof block, total - sound->pcm.size()));
            long got = ov_read(&file, block, want, 0, 2, 1, &bitstream);
            if (got == 0)
                break;
            if (got < 0) {
                failures++;
                continue;
            }
            failures = 0;
            sound->pcm.insert(sound->pcm.end(), block, block + got);
        }
        ok = sound->pcm.size() >= kAudioMinBytes;
    }
    ov_clear(&file);
    if (!ok)
        *sound = {};
    return ok;
}

}  // namespace plat
