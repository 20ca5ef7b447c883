// vxtool sound: sounds as the engine's loaders decode them.
#include "commands.h"
#include "engine/audio/sound.h"
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"

#include <cstdio>

static const char* soundUsage =
    "usage: vxtool sound decode IN OUT.wav\n"
    "\n"
    "Decodes a sound file exactly as the engine loads it and writes the samples the engine would\n"
    "play as a PCM WAV file in the same format. The decoder is chosen as the engine chooses it,\n"
    "by the first of \".wav\", \".ogg\", \".mp3\" that the input name contains (letter case as\n"
    "written; WAV when none): PCM WAV of 8 or 16 bits stays as it is, compressed WAV becomes\n"
    "22050 Hz mono 16-bit, Ogg Vorbis and MP3 keep their own rate and channels.\n";

int SoundCommand(const Arguments& args)
{
    if (args.size() == 1 && args[0] == "--help") {
        fputs(soundUsage, stdout);
        return 0;
    }
    // Any other argument count, or a first argument other than "decode", prints the usage to
    // stderr and exits with 2, the code for wrong usage. Read, decode and write failures below
    // exit with 1 instead.
    if (args.size() != 3 || args[0] != "decode") {
        fputs(soundUsage, stderr);
        return 2;
    }
    const std::string& in = args[1];
    const std::string& out = args[2];
    // Indexed by the codec value that SoundKindOfPath returns, so this order must follow the
    // values of plat::SoundCodec.
    static const char* const kindNames[] = {"WAV", "Ogg Vorbis", "MP3"};
    // The codec is picked from the name as typed, while the file itself is opened through
    // ResolvePath.
    plat::SoundCodec kind = vx::SoundKindOfPath(in.c_str());
    plat::DecodedSound sound;
    switch (plat::DecodeSoundFile(plat::ResolvePath(in.c_str()), kind, &sound)) {
    case plat::DECODE_NO_FILE:
        fprintf(stderr, "vxtool: cannot read '%s'\n", in.c_str());
        return 1;
    case plat::DECODE_BAD_DATA:
        fprintf(stderr, "vxtool: '%s' does not decode as %s; the engine would load it as a sound "
                        "that plays nothing\n", in.c_str(), kindNames[kind]);
        return 1;
    case plat::DECODE_OK:
        break;
    }
    std::vector<uint8_t> wav;
    // The short-circuit means that when EncodeWav fails nothing is written. Both kinds of failure
    // get the same message.
    if (!plat::EncodeWav(sound, &wav) || !WriteWholeFile(out, wav)) {
        fprintf(stderr, "vxtool: cannot write '%s'\n", out.c_str());
        return 1;
    }
    // Bytes per frame: 2 channels of 16 bits give 2 * 16 / 8 = 4, so 88200 PCM bytes are reported
    // as 22050 frames.
    uint32_t frameBytes = uint32_t(sound.format.channels) * sound.format.bits / 8;
    printf("%s: %s, %u Hz, %u channel%s, %u bits, %zu frames\n", in.c_str(), kindNames[kind],
           sound.format.rate, sound.format.channels, sound.format.channels == 1 ? "" : "s",
           sound.format.bits, sound.pcm.size() / frameBytes);
    return 0;
}
