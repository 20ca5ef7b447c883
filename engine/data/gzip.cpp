// Gzip helpers: whole files to and from gzip files, and memory blocks to and from gzip streams.
//
// GzipMemory goes through temporary files, since zlib's gzip writer (whose bytes it gives) only
// writes files: it makes them in the engine's private temporary folder under a unique name
// "TMP......" (mkstemp) and that name with ".gz" appended, and removes both on every path,
// failures included. GunzipMemory unpacks in memory exactly what the gzip file reader would. A
// damaged, truncated or non-gzip stream gives no block, and the output of GunzipMemory is capped,
// so a hostile stream cannot make it fill the memory.
// Depends on the file calls and the gzip copies of the platform layer.

#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/platform/codecs.h"
#include "engine/vantrex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <algorithm>

namespace vx {

namespace {

constexpr uint64_t kNoLimit = UINT64_MAX;
constexpr uint64_t kGunzipMemoryLimit = uint64_t(1) << 30;   // 1 GiB
constexpr const char* kMemoryGzipMode = "wb9";

std::string Resolve(const std::string& path)
{
    return plat::ResolvePath(path.c_str());
}

bool EndsInGz(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 3, 3, ".gz") == 0;
}

// Decompresses as GunzipFile does, with a cap on the bytes written.
int Gunzip(const std::string& path, uint64_t limit)
{
    std::string in = EndsInGz(path) ? path : path + ".gz";
    std::string out = EndsInGz(path) ? path.substr(0, path.size() - 3) : path;
    std::string from = Resolve(in);
    // A failed copy keeps the compressed file: it may be the only copy of the data.
    if (!plat::GunzipCopy(from, Resolve(out), limit)) return 0;
    unlink(from.c_str());
    return 1;
}

bool WriteAll(int fd, const void* bytes, int length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        ssize_t put = write(fd, p, static_cast<size_t>(length));
        if (put <= 0) return false;
        p += put;
        length -= static_cast<int>(put);
    }
    return true;
}

// Makes a new empty file with a unique "TMP" name in the temporary folder and returns its open
// descriptor, or -1.
int MakeTempFile(std::string* name)
{
    VString folder = SpecialFolder("tempdir");
    if (Len(folder) == 0) return -1;
    *name = std::string(folder.c_str()) + "TMPXXXXXX";
    return mkstemp(name->data());
}

// Reads the whole file into a new malloc block (at least 1 byte, so an empty file still gives
// a block). Null when it cannot be read or holds more than limit bytes.
uint8_t* ReadAll(const std::string& path, uint64_t limit, int* length)
{
    int fd = plat::OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) > limit ||
        info.st_size > INT_MAX) {
        close(fd);
        return nullptr;
    }
    size_t size = static_cast<size_t>(info.st_size);
    uint8_t* block = static_cast<uint8_t*>(malloc(size > 0 ? size : 1));
    size_t done = 0;
    while (block && done < size) {
        ssize_t got = read(fd, block + done, size - done);
        if (got <= 0) {
            free(block);
            block = nullptr;
        } else {
            done += static_cast<size_t>(got);
        }
    }
    close(fd);
    if (block) *length = static_cast<int>(size);
    return block;
}

}  // namespace

int GzipFile(const VString& path, const VString& mode)
{
    std::string from = Resolve(path.c_str());
    if (!plat::GzipCopy(from, Resolve(std::string(path.c_str()) + ".gz"), mode.c_str())) return 0;
    unlink(from.c_str());
    return 1;
}

int GunzipFile(const VString& path)
{
    return Gunzip(path.c_str(), kNoLimit);
}

uint8_t* GzipMemory(const void* bytes, int length, int* outLength)
{
    if (outLength) *outLength = 0;
    if (length < 0 || (!bytes && length > 0)) return nullptr;

    std::string name;
    int fd = MakeTempFile(&name);
    if (fd < 0) return nullptr;
    bool written = WriteAll(fd, bytes, length);
    if (close(fd) != 0) written = false;
    std::string packed = name + ".gz";
    if (!written || !GzipFile(name.c_str(), kMemoryGzipMode)) {
        unlink(name.c_str());
        return nullptr;
    }

    int size = 0;
    uint8_t* block = ReadAll(packed, INT_MAX, &size);
    unlink(packed.c_str());
    if (block && outLength) *outLength = size;
    return block;
}

// The caller's copy of a block, released with free: the form the memory helpers hand out.
static uint8_t* HandOut(const std::vector<uint8_t>& bytes, int* outLength)
{
    if (bytes.size() > size_t(INT_MAX)) return nullptr;
    uint8_t* block = static_cast<uint8_t*>(malloc(bytes.empty() ? 1 : bytes.size()));
    if (!block) return nullptr;
    std::copy(bytes.begin(), bytes.end(), block);
    if (outLength) *outLength = int(bytes.size());
    return block;
}

uint8_t* GunzipMemory(const void* bytes, int length, int* outLength)
{
    if (outLength) *outLength = 0;
    if (length < 0 || (!bytes && length > 0)) return nullptr;
    std::vector<uint8_t> plain;
    if (!plat::GunzipMembers(bytes, size_t(length), kGunzipMemoryLimit, &plain)) return nullptr;
    return HandOut(plain, outLength);
}

uint8_t* GzipBytes(const void* bytes, int length, int* outLength)
{
    if (outLength) *outLength = 0;
    if (length < 0 || (!bytes && length > 0)) return nullptr;
    std::vector<uint8_t> packed;
    if (!plat::GzipBytes(bytes, size_t(length), &packed)) return nullptr;
    return HandOut(packed, outLength);
}

uint8_t* GunzipBytes(const void* bytes, int length, int limit, int* outLength)
{
    if (outLength) *outLength = 0;
    if (length < 0 || limit < 0 || (!bytes && length > 0)) return nullptr;
    std::vector<uint8_t> plain;
    if (!plat::GunzipBytes(bytes, size_t(length), size_t(limit), &plain)) return nullptr;
    return HandOut(plain, outLength);
}

}  // namespace vx
