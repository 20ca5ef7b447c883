// libFuzzer target: the BMP reader, checked by the shared round trip through the BMP writer.
#include "picture_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return CheckPictureRoundTrip(data, size, plat::DecodeBmp, plat::EncodeBmp);
}
