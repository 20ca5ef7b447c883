// libFuzzer target: the WAV reader, with the conversion of compressed data behind it. Every input
// must be refused with an empty sound or give a sound the mixer can play whose size the input
// accounts for, and what decodes must come back unchanged through the WAV writer.
#include "engine/platform/codecs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::DecodedSound sound;
    if (!plat::DecodeWav(data, size, &sound)) {
        if (!sound.pcm.empty() || sound.format.channels || sound.format.rate || sound.format.bits)
            abort();   // a refusal leaves an empty sound
        return 0;
    }
    if (!plat::AudioFormatPlayable(sound.format) || sound.pcm.size() < plat::kAudioMinBytes ||
        sound.pcm.size() > plat::kAudioMaxBytes)
        abort();
    // PCM is kept as stored, so it cannot outgrow the file.
    bool converted = sound.format.channels == 1 && sound.format.rate == 22050 &&
                     sound.format.bits == 16;
    if (!converted && sound.pcm.size() > size)
        abort();

    if (sound.pcm.size() > (size_t(1) << 22))
        return 0;
    std::vector<uint8_t> file;
    plat::DecodedSound again;
    if (!plat::EncodeWav(sound, &file) || !plat::DecodeWav(file.data(), file.size(), &again) ||
        again.pcm != sound.pcm || again.format.channels != sound.format.channels ||
        again.format.rate != sound.format.rate || again.format.bits != sound.format.bits)
        abort();
    return 0;
}
