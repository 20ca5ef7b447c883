// libFuzzer target: GunzipMemory, which the pack reader gives the stored bytes of gzip entries.
// Any bytes must give a block or none without a fault, every temporary file must be gone after
// the call, and what decompresses must come back the same through GzipMemory + GunzipMemory.
#include "engine/vantrex.h"

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The engine's temporary folder is private to this process, so it must be empty between calls.
bool TempFolderEmpty()
{
    static const std::string folder = vx::SpecialFolder("tempdir").c_str();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool empty = true;
    while (struct dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            empty = false;
    closedir(dir);
    return empty;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    int length = -1;
    uint8_t* block = vx::GunzipMemory(data, static_cast<int>(size), &length);
    if (!TempFolderEmpty())
        abort();
    if (!block) {
        if (length != 0)
            abort();
        return 0;
    }
    if (length < 0)
        abort();

    int packedLength = 0;
    uint8_t* packed = vx::GzipMemory(block, length, &packedLength);
    if (!packed)
        abort();
    int backLength = -1;
    uint8_t* back = vx::GunzipMemory(packed, packedLength, &backLength);
    if (!back || backLength != length || memcmp(back, block, static_cast<size_t>(length)) != 0)
        abort();
    free(back);
    free(packed);
    free(block);
    if (!TempFolderEmpty())
        abort();
    return 0;
}
