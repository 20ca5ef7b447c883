// The codecs the web build leaves out. Marivole's pack holds PNG pictures, WAV sounds and Ogg
// Vorbis music (codecs/ogg.cpp, built in as on the desktop); AVI animations (FFmpeg), MP3 sounds
// and compressed WAV data (libsndfile) would each add megabytes to the page for files the game
// never opens. Asked for all the same, they fail as a damaged file does, and say why once on the
// console.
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
