// Sound files to PCM: the whole file read (or its bytes taken from memory), then handed to the
// codec the engine chose by its name.
#include "engine/platform/codecs.h"

namespace plat {

DecodeResult DecodeSoundFile(const std::string& path, SoundCodec codec, DecodedSound* sound)
{
    *sound = {};
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, kAudioMaxBytes))
        return DECODE_NO_FILE;
    return DecodeSoundBytes(bytes.data(), bytes.size(), codec, sound);
}

DecodeResult DecodeSoundBytes(const uint8_t* bytes, size_t size, SoundCodec codec,
                              DecodedSound* sound)
{
    *sound = {};
    // A file this large would not have been read.
    if (size > kAudioMaxBytes)
        return DECODE_NO_FILE;
    bool ok = false;
    switch (codec) {
    case SOUND_WAV: ok = DecodeWav(bytes, size, sound); break;
    case SOUND_OGG: ok = DecodeOgg(bytes, size, sound); break;
    case SOUND_MP3: ok = DecodeMp3(bytes, size, sound); break;
    }
    return ok ? DECODE_OK : DECODE_BAD_DATA;
}

}  // namespace plat
