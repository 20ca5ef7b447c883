// Gzip files to and from raw files with zlib's gzopen, gzread, gzwrite and gzclose.
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"

#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace plat {

namespace {

constexpr int kBlock = 16384;

}  // namespace

bool GzipCopy(const std::string& from, const std::string& to, const char* mode)
{
    FILE* in = plat::OpenRegularStream(from, "rb");
    if (!in)
        return false;
    gzFile out = gzopen(to.c_str(), mode);
    if (!out) {
        fclose(in);
        return false;
    }

    char block[kBlock];
    bool ok = true;
    for (;;) {
        size_t got = fread(block, 1, sizeof block, in);
        if (got == 0) {
            ok = !ferror(in);
            break;
        }
        if (gzwrite(out, block, static_cast<unsigned>(got)) != static_cast<int>(got)) {
            ok = false;
            break;
        }
    }
    fclose(in);
    if (gzclose(out) != Z_OK)
        ok = false;
    // Only a mode that truncates made the file anew; an appended-to file keeps what it had.
    if (!ok && strchr(mode, 'w'))
        unlink(to.c_str());
    return ok;
}

bool GunzipCopy(const std::string& from, const std::string& to, uint64_t limit)
{
    gzFile in = gzopen(from.c_str(), "rb");
    if (!in)
        return false;
    // zlib reads a file without a gzip header as it is; here that is a damaged stream.
    if (gzdirect(in)) {
        gzclose(in);
        return false;
    }
    FILE* out = fopen(to.c_str(), "wb");
    if (!out) {
        gzclose(in);
        return false;
    }

    char block[kBlock];
    bool ok = true;
    uint64_t total = 0;
    for (;;) {
        int got = gzread(in, block, sizeof block);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        total += static_cast<uint64_t>(got);
        if (total > limit ||
            fwrite(block, 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
            ok = false;
            break;
        }
    }
    // gzclose reports a stream that ended before its trailer (Z_BUF_ERROR) or a damaged one.
    if (gzclose(in) != Z_OK)
        ok = false;
    if (fclose(out) != 0)
        ok = false;
    if (!ok)
        unlink(to.c_str());
    return ok;
}

bool GunzipMembers(const void* bytes, size_t size, size_t limit, std::vector<uint8_t>* out)
{
    out->clear();
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // zlib's reader takes a file for gzip by its first two bytes (copying anything else as it
    // is, which is no stream here), and after a member looks at the next two the same way.
    auto memberAt = [&](size_t at) {
        return size - at >= 2 && in[at] == 0x1F && in[at + 1] == 0x8B;
    };
    if (!in || size > UINT_MAX || !memberAt(0))
        return false;
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return false;
    uint8_t block[kBlock];
    int result = Z_STREAM_END;
    for (size_t at = 0; result == Z_STREAM_END && memberAt(at); at = size - z.avail_in) {
        inflateReset(&z);
        z.next_in = const_cast<Bytef*>(in + at);
        z.avail_in = uInt(size - at);
        // Z_BUF_ERROR: the data end before the member does.
        do {
            z.next_out = block;
            z.avail_out = sizeof block;
            result = inflate(&z, Z_NO_FLUSH);
            size_t got = sizeof block - z.avail_out;
            if ((result != Z_OK && result != Z_STREAM_END) || got > limit - out->size()) {
                result = Z_DATA_ERROR;
                break;
            }
            out->insert(out->end(), block, block + got);
        } while (result == Z_OK);
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        out->clear();
    return result == Z_STREAM_END;
}

bool GzipBytes(const void* bytes, size_t size, std::vector<uint8_t>* out)
{
    out->clear();
    z_stream z{};
    // 15 + 16: the largest window, with the gzip wrapper.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out->resize(deflateBound(&z, uLong(size)) + 32);
    z.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    z.avail_in = uInt(size);
    z.next_out = out->data();
    z.avail_out = uInt(out->size());
    int result = deflate(&z, Z_FINISH);
    out->resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

bool GunzipBytes(const void* bytes, size_t size, size_t limit, std::vector<uint8_t>* out)
{
    out->clear();
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return false;
    z.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    z.avail_in = uInt(size);
    uint8_t block[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = block;
        z.avail_out = sizeof block;
        result = inflate(&z, Z_NO_FLUSH);
        size_t got = sizeof block - z.avail_out;
        if ((result != Z_OK && result != Z_STREAM_END) || out->size() + got > limit)
            break;
        out->insert(out->end(), block, block + got);
        if (result == Z_OK && got == 0 && z.avail_in == 0) {
            result = Z_BUF_ERROR;   // the stream stops short of its end
            break;
        }
    }
    bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole)
        out->clear();
    return whole;
}

}  // namespace plat
