// libFuzzer target: the DDS reader, checked by the shared round trip through the DDS writer.
#include "picture_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return CheckPictureRoundTrip(data, size, plat::DecodeDds, plat::EncodeDds);
}
