// Ogg Vorbis through libvorbisfile: decoded whole for sounds, 16-bit little-endian signed samples
// in the first stream's channels and rate; or a block at a time for the mixer's music.
//
// The stream's length as its last page states it bounds the output, but is never allocated on
// trust: the output grows with what really decodes, so a valid file gives exactly its length and
// a file that claims more gives what it has. Holes in the stream add nothing.
#include "engine/platform/audio/music_decoder.h"
#include "engine/platform/codecs.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <strings.h>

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

//------------------------------------------------------------------------------------------------
// Music, a block at a time
//------------------------------------------------------------------------------------------------

struct MusicDecoder {
    MemoryFile memory;
    OggVorbis_File file;
    int channels;
    int16_t scratch[2 * 2048];
};

namespace {

// The value of a NAME=number comment, or -1 when it is missing or not a plain number.
int64_t CommentNumber(vorbis_comment* comment, const char* name)
{
    const char* text = nullptr;
    size_t length = strlen(name);
    for (int i = 0; comment && i < comment->comments && !text; i++) {
        const char* c = comment->user_comments[i];
        if (c && size_t(comment->comment_lengths[i]) > length && c[length] == '=' &&
            strncasecmp(c, name, length) == 0)
            text = c + length + 1;
    }
    if (!text || *text < '0' || *text > '9')
        return -1;
    char* end = nullptr;
    unsigned long long value = strtoull(text, &end, 10);
    if (*end != '\0' || value > uint64_t(INT64_MAX))
        return -1;
    return int64_t(value);
}

}  // namespace

MusicDecoder* OpenMusicDecoder(const uint8_t* bytes, size_t size, MusicTrackInfo* info)
{
    if (!bytes || !info)
        return nullptr;
    MusicDecoder* d = new MusicDecoder{};
    d->memory = {bytes, size, 0};
    ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    if (ov_open_callbacks(&d->memory, &d->file, nullptr, 0, callbacks) != 0) {
        delete d;
        return nullptr;
    }
    vorbis_info* vi = ov_info(&d->file, -1);
    ogg_int64_t frames = ov_pcm_total(&d->file, -1);
    if (!vi || frames <= 0 || vi->channels < 1 || vi->channels > 2 || vi->rate != kMixRate ||
        ov_seekable(&d->file) == 0) {
        CloseMusicDecoder(d);
        return nullptr;
    }
    d->channels = vi->channels;
    info->frames = uint64_t(frames);
    int64_t start = CommentNumber(ov_comment(&d->file, -1), "LOOPSTART");
    int64_t length = CommentNumber(ov_comment(&d->file, -1), "LOOPLENGTH");
    if (start >= 0 && length > 0 && uint64_t(start) < info->frames &&
        uint64_t(length) <= info->frames - uint64_t(start)) {
        info->loopStart = uint64_t(start);
        info->loopLength = uint64_t(length);
    } else {
        info->loopStart = 0;
        info->loopLength = info->frames;
    }
    return d;
}

long ReadMusicDecoder(MusicDecoder* d, int16_t* out, int frames)
{
    int bitstream = 0;
    if (d->channels == 2) {
        long got = ov_read(&d->file, reinterpret_cast<char*>(out), frames * 4, 0, 2, 1, &bitstream);
        return got < 0 ? got : got / 4;
    }
    int want = std::min(frames, int(sizeof d->scratch / 2));
    long got = ov_read(&d->file, reinterpret_cast<char*>(d->scratch), want * 2, 0, 2, 1, &bitstream);
    if (got <= 0)
        return got;
    got /= 2;
    for (long i = 0; i < got; i++)
        out[2 * i] = out[2 * i + 1] = d->scratch[i];
    return got;
}

bool SeekMusicDecoder(MusicDecoder* d, uint64_t frame)
{
    return ov_pcm_seek(&d->file, ogg_int64_t(frame)) == 0;
}

void CloseMusicDecoder(MusicDecoder* d)
{
    if (!d)
        return;
    ov_clear(&d->file);
    delete d;
}

}  // namespace plat
