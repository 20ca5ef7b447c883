// Picture files: the choice of codec by signature, the size limits every decoder obeys, and
// whole-file reading. The codecs themselves live in png.cpp, jpeg.cpp, bmp.cpp and dds.cpp.
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plat {

bool PictureSizeAllowed(int64_t width, int64_t height)
{
    // The side checks run first, so the product stays far inside int64. Both sides can pass and
    // the area still fail: 16384 × 16384 = 268,435,456 pixels, over kPictureMaxPixels
    // (67,108,864).
    return width >= 1 && height >= 1 && width <= kPictureMaxSide && height <= kPictureMaxSide &&
           width * height <= kPictureMaxPixels;
}

bool DecodePicture(const void* bytes, size_t size, Picture* picture)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};

    if (!picture)
        return false;
    *picture = Picture();
    if (!bytes)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    // Each size test guards its memcmp so it never reads past a short input. The four signatures
    // differ in their first byte, so the order of the tests does not change which decoder is
    // chosen.
    if (size >= 8 && std::memcmp(p, kPng, 8) == 0)
        return DecodePng(p, size, picture);
    if (size >= 3 && std::memcmp(p, kJpeg, 3) == 0)
        return DecodeJpeg(p, size, picture);
    if (size >= 2 && p[0] == 'B' && p[1] == 'M')
        return DecodeBmp(p, size, picture);
    if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0)
        return DecodeDds(p, size, picture);
    return false;
}

bool EncodePicture(PictureFormat format, const uint32_t* argb, int width, int height, int pitch,
                   std::vector<uint8_t>* file)
{
    if (!file)
        return false;
    // Any format value outside the four cases falls through to the clear below.
    switch (format) {
    case PICTURE_BMP: return EncodeBmp(argb, width, height, pitch, file);
    case PICTURE_JPG: return EncodeJpeg(argb, width, height, pitch, file);
    case PICTURE_PNG: return EncodePng(argb, width, height, pitch, file);
    case PICTURE_DDS: return EncodeDds(argb, width, height, pitch, file);
    }
    file->clear();
    return false;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, size_t maxBytes)
{
    if (!bytes)
        return false;
    bytes->clear();
    int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    // The size is checked against maxBytes before any buffer is allocated from it.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        uint64_t(st.st_size) > maxBytes) {
        close(fd);
        return false;
    }
    // The size is only a hint: the file may grow or shrink while it is read, so read to the end
    // and still hold the cap.
    std::vector<uint8_t> data(size_t(st.st_size));
    size_t done = 0;
    bool ok = true;
    for (;;) {
        // The buffer is full: grow it, or at the cap probe for one more byte. An empty stat size
        // grows to 4096, then 8192, and so on, never past maxBytes.
        if (done == data.size()) {
            if (data.size() >= maxBytes) {
                uint8_t probe;
                ssize_t n = read(fd, &probe, 1);
                if (n < 0 && errno == EINTR)
                    continue;
                // Only end-of-file on the probe succeeds; a byte beyond the cap, or an error,
                // fails the read.
                ok = n == 0;
                break;
            }
            data.resize(std::min(maxBytes, std::max<size_t>(4096, data.size() * 2)));
        }
        ssize_t n = read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    close(fd);
    if (!ok)
        return false;
    // Trims the buffer to the bytes actually read, since it may have grown past the end or the
    // file may have shrunk.
    data.resize(done);
    *bytes = std::move(data);
    return true;
}

}  // namespace plat
