// The codecs the web build leaves out. Marivole's pack holds PNG pictures and WAV sounds only;
// AVI animations (FFmpeg), Ogg Vorbis and MP3 sounds and compressed WAV data (libsndfile) would
// each add megabytes to the page for files the game never opens. Asked for all the same, they
// fail as a damaged file does, and say why once on the console.
#include "engine/platform/audio/music_decoder.h"
#include "engine/platform/codecs.h"
#include "engine/platform/codecs/wav_convert.h"

#include <cstdio>

namespace plat {

static void SayLeftOut(bool* said, const char* what)
{
    if (*said)
        return;
    *said = true;
    fprintf(stderr, "vantrex: %s are not in the web build; the file is skipped\n", what);
}

struct AviVideo {};

AviVideo* OpenAviVideo(const std::string&, int, int)
{
    static bool said;
    SayLeftOut(&said, "AVI animations");
    return nullptr;
}

void CloseAviVideo(AviVideo*)
{
}

const AviInfo& AviVideoInfo(const AviVideo*)
{
    static const AviInfo none = {};
    return none;
}

const uint32_t* AviReadFrame(AviVideo*, int)
{
    return nullptr;
}

bool DecodeOgg(const uint8_t*, size_t, DecodedSound*)
{
    static bool said;
    SayLeftOut(&said, "Ogg Vorbis sounds");
    return false;
}

struct MusicDecoder {};

MusicDecoder* OpenMusicDecoder(const uint8_t*, size_t, MusicTrackInfo*)
{
    static bool said;
    SayLeftOut(&said, "Ogg Vorbis music tracks");
    return nullptr;
}

long ReadMusicDecoder(MusicDecoder*, int16_t*, int)
{
    return 0;
}

bool SeekMusicDecoder(MusicDecoder*, uint64_t)
{
    return false;
}

void CloseMusicDecoder(MusicDecoder*)
{
}

bool DecodeMp3(const uint8_t*, size_t, DecodedSound*)
{
    static bool said;
    SayLeftOut(&said, "MP3 sounds");
    return false;
}

bool ConvertWavData(const uint8_t*, size_t, const uint8_t*, size_t, DecodedSound*)
{
    static bool said;
    SayLeftOut(&said, "compressed WAV sounds");
    return false;
}

}  // namespace plat
