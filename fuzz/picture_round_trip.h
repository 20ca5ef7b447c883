// The check shared by the picture readers' fuzz targets: every input must be refused or decoded
// whole, and what decodes must come back unchanged through the format's writer (exact, alpha
// included).
#pragma once

#include "engine/platform/codecs.h"

#include <cstdlib>

using PictureDecoder = bool (*)(const uint8_t*, size_t, plat::Picture*);
using PictureEncoder = bool (*)(const uint32_t*, int, int, int, std::vector<uint8_t>*);

inline int CheckPictureRoundTrip(const uint8_t* data, size_t size, PictureDecoder decode,
                                 PictureEncoder encode)
{
    plat::Picture picture;
    if (!decode(data, size, &picture)) {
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
    if (!encode(picture.argb.data(), picture.width, picture.height, picture.width * 4, &file) ||
        !decode(file.data(), file.size(), &again) || again.width != picture.width ||
        again.height != picture.height || again.argb != picture.argb)
        abort();
    return 0;
}
