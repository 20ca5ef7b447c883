// libFuzzer target: the PNG reader, checked by the shared round trip through the PNG writer, and
// the header reader that deferred decoding sizes an image by: it must agree with the decoder on
// every file the decoder takes.
#include "picture_round_trip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int width = 0, height = 0;
    bool sized = plat::ReadPngSize(data, size, &width, &height);
    plat::Picture picture;
    if (plat::DecodePng(data, size, &picture) &&
        (!sized || width != picture.width || height != picture.height))
        abort();
    return CheckPictureRoundTrip(data, size, plat::DecodePng, plat::EncodePng);
}
