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

#include <climits>
#include <cstdint>
#include <cstdio>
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
    plat::RemoveFile(from);
    return 1;
}

// Makes a new empty file with a unique "TMP" name in the temporary folder, open for writing, or
// null.
FILE* MakeTempFile(std::string* name)
{
    VString folder = SpecialFolder("tempdir");
    if (Len(folder) == 0) return nullptr;
    *name = std::string(folder.c_str()) + "TMPXXXXXX";
    return plat::CreateUniqueStream(name);
}

// Reads the whole file into a new malloc block (at least 1 byte, so an empty file still gives
// a block). Null when it cannot be read or holds more than limit bytes.
uint8_t* ReadAll(const std::string& path, uint64_t limit, int* length)
{
    FILE* stream = plat::OpenRegularStream(path, "rb");
    if (!stream) return nullptr;
    uint64_t size = 0;
    if (!plat::StreamFileSize(stream, &size) || size > limit || size > INT_MAX) {
        fclose(stream);
        return nullptr;
    }
    uint8_t* block = static_cast<uint8_t*>(malloc(size > 0 ? size_t(size) : 1));
    if (block && fread(block, 1, size_t(size), stream) != size) {
        free(block);
        block = nullptr;
    }
    fclose(stream);
    if (block) *length = static_cast<int>(size);
    return block;
}

}  // namespace

int GzipFile(const VString& path, const VString& mode)
{
    std::string from = Resolve(path.c_str());
    if (!plat::GzipCopy(from, Resolve(std::string(path.c_str()) + ".gz"), mode.c_str())) return 0;
    plat::RemoveFile(from);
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
    FILE* stream = MakeTempFile(&name);
    if (!stream) return nullptr;
    bool written = length == 0 || fwrite(bytes, 1, size_t(length), stream) == size_t(length);
    if (fclose(stream) != 0) written = false;
    std::string packed = name + ".gz";
    if (!written || !GzipFile(name.c_str(), kMemoryGzipMode)) {
        plat::RemoveFile(name);
        return nullptr;
    }

    int size = 0;
    uint8_t* block = ReadAll(packed, INT_MAX, &size);
    plat::RemoveFile(packed);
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
