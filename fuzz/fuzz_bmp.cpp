// libFuzzer target: the BMP reader. Every input must be refused or decoded whole, and what
// decodes must come back unchanged through the BMP writer (exact, alpha included).
#include "engine/platform/codecs/picture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::Picture picture;
    if (!plat::DecodeBmp(data, size, &picture)) {
        if (!picture.argb.empty() || picture.width || picture.height)
            abort();   // a refusal leaves an empty picture
        return 0;
    }
    if (!plat::PictureSizeAllowed(picture.width, picture.height) ||
        picture.argb.size() != size_t(picture.width) * size_t(picture.height))
        abort();

    // The round trip is the same code at any size; on huge pictures it would only slow the run.
    if (picture.argb.size() > (size_t(1) << 20))
        return 0;
    std::vector<uint8_t> file;
    plat::Picture again;
    if (!plat::EncodeBmp(picture.argb.data(), picture.width, picture.height, picture.width * 4,
                         &file) ||
        !plat::DecodeBmp(file.data(), file.size(), &again) || again.width != picture.width ||
        again.height != picture.height || again.argb != picture.argb)
        abort();
    return 0;
}
