// Compressed WAV data to PCM, for the WAV reader (wav.cpp). Internal to codecs/: libsndfile on
// the desktop (wav_convert.cpp), a refusal in the browser build (web/web_codecs.cpp).
#pragma once

#include "engine/platform/codecs.h"

namespace plat {

// Converts the body of a non-PCM "fmt " chunk and its sample data to kWavConversionTarget. False
// when libsndfile is missing (always, in the browser build) or refuses the data; DecodeWav then
// empties the sound.
bool ConvertWavData(const uint8_t* format, size_t formatSize, const uint8_t* data, size_t dataSize,
                    DecodedSound* sound);

}  // namespace plat
