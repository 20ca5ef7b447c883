// Gzip files to and from raw files with zlib's gzopen, gzread, gzwrite and gzclose.
#include "engine/platform/codecs/gzip_stream.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace plat {

namespace {

constexpr int kBlock = 16384;

}  // namespace

bool GzipCopy(const std::string& from, const std::string& to, const char* mode)
{
    FILE* in = fopen(from.c_str(), "rb");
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

}  // namespace plat
