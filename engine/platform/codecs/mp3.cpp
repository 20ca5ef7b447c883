// MPEG audio through libmpg123, decoded whole: 16-bit signed samples in the stream's own channels
// and rate. The whole file is fed at once; the decoder skips what is not audio (tags, junk) and
// trims the encoder's delay and padding where the stream's info frame gives them. Decoding stops
// where the format changes in mid-stream, so one buffer holds one format. The library is opened
// at the first MP3 (late_library.h).
#include "engine/platform/codecs.h"
#include "engine/platform/codecs/late_library.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

struct Mpg123Calls {
    decltype(&::mpg123_init) mpg123_init;
    decltype(&::mpg123_new) mpg123_new;
    decltype(&::mpg123_delete) mpg123_delete;
    decltype(&::mpg123_param) mpg123_param;
    decltype(&::mpg123_format_none) mpg123_format_none;
    decltype(&::mpg123_rates) mpg123_rates;
    decltype(&::mpg123_format) mpg123_format;
    decltype(&::mpg123_open_feed) mpg123_open_feed;
    decltype(&::mpg123_feed) mpg123_feed;
    decltype(&::mpg123_read) mpg123_read;
    decltype(&::mpg123_getformat) mpg123_getformat;
};

// The library's calls, opened and initialised once; null when that failed.
const Mpg123Calls* Mpg123()
{
    static Mpg123Calls calls;
    static const bool ready = [] {
        void* library = OpenLateLibrary(VANTREX_MPG123_SONAME, "MP3 sounds");
        return library && LATE_BIND(library, calls, mpg123_init) &&
               LATE_BIND(library, calls, mpg123_new) &&
               LATE_BIND(library, calls, mpg123_delete) &&
               LATE_BIND(library, calls, mpg123_param) &&
               LATE_BIND(library, calls, mpg123_format_none) &&
               LATE_BIND(library, calls, mpg123_rates) &&
               LATE_BIND(library, calls, mpg123_format) &&
               LATE_BIND(library, calls, mpg123_open_feed) &&
               LATE_BIND(library, calls, mpg123_feed) &&
               LATE_BIND(library, calls, mpg123_read) &&
               LATE_BIND(library, calls, mpg123_getformat) &&
               calls.mpg123_init() == MPG123_OK;
    }();
    return ready ? &calls : nullptr;
}

}  // namespace

bool DecodeMp3(const uint8_t* bytes, size_t size, DecodedSound* sound)
{
    if (!sound)
        return false;
    *sound = {};
    if (!bytes || size == 0)
        return false;
    const Mpg123Calls* mpg = Mpg123();
    if (!mpg)
        return false;
    mpg123_handle* decoder = mpg->mpg123_new(nullptr, nullptr);
    if (!decoder)
        return false;
    mpg->mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg->mpg123_format_none(decoder);
    const long* rates;
    size_t rateCount;
    mpg->mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; i++)
        mpg->mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    bool ok = mpg->mpg123_open_feed(decoder) == MPG123_OK;
    // The feed takes a copy; hand it over in pieces so no single call sees a size it cannot hold.
    for (size_t at = 0; ok && at < size; at += 1 << 20)
        ok = mpg->mpg123_feed(decoder, bytes + at, std::min<size_t>(size - at, 1 << 20)) ==
             MPG123_OK;

    bool haveFormat = false;
    unsigned char block[16384];
    while (ok) {
        size_t got = 0;
        int result = mpg->mpg123_read(decoder, block, sizeof block, &got);
        if (result == MPG123_NEW_FORMAT) {
            long rate;
            int channels, encoding;
            mpg->mpg123_getformat(decoder, &rate, &channels, &encoding);
            AudioFormat format = {uint16_t(channels), uint32_t(rate), 16};
            if (haveFormat && (format.channels != sound->format.channels ||
                               format.rate != sound->format.rate))
                break;
            sound->format = format;
            haveFormat = true;
            continue;
        }
        if (got > 0) {
            if (sound->pcm.size() + got > kAudioMaxBytes) {
                ok = false;
                break;
            }
            sound->pcm.insert(sound->pcm.end(), block, block + got);
        }
        if (result != MPG123_OK)
            break;   // MPG123_NEED_MORE: all fed data is decoded; MPG123_DONE; or an error
    }
    mpg->mpg123_delete(decoder);
    ok = ok && haveFormat && AudioFormatPlayable(sound->format) &&
         sound->pcm.size() >= kAudioMinBytes;
    if (!ok)
        *sound = {};
    return ok;
}

}  // namespace plat
