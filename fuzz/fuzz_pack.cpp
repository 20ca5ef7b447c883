// libFuzzer target: the pack reader, versions 1.03 and 2.10. Each input is written to a file and
// opened as a pack; every entry is then loaded, described, found again by its name and unloaded.
// An entry's bytes, when they come, are read to their last byte (so the sanitizer sees a block
// shorter than the size the reader reports), and the gzip entries' temporary files must be gone,
// leaving only the pack in the engine's temporary folder.
#include "engine/data/pack_file.h"
#include "engine/platform/platform.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The names in the engine's temporary folder.
int TempFolderFiles()
{
    DIR* dir = opendir(plat::TempFolder().c_str());
    if (!dir)
        return -1;
    int count = 0;
    while (struct dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            count++;
    closedir(dir);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = plat::TempFolder() + "fuzz.vpf";
    // A new file each time: rewriting one in place makes the file system flush it.
    unlink(path.c_str());
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        abort();
    if (size && fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);

    vx::PackFile pack;
    pack.Open(path.c_str());
    if (pack.Version() == 0 && pack.EntryCount() != 0)
        abort();
    if (pack.LoadEntry(vx::AllEntries) != (pack.Version() ? vx::AllEntries : -1))
        abort();
    volatile uint8_t sink = 0;
    for (int i = 0; i < pack.EntryCount(); i++) {
        if (const uint8_t* bytes = pack.EntryData(i)) {
            int length = pack.EntrySize(i);
            if (length < 0)
                abort();
            for (int b = 0; b < length; b++)
                sink = sink + bytes[b];
        }
        // A 1.03 lookup reads every header before the one it finds; a few lookups per input
        // cover it without making the run quadratic in the entry count.
        vx::PackEntryInfo info;
        if (i < 32 && pack.DescribeEntry(i, &info)) {
            int found = pack.FindEntry(info.path.c_str());
            if (found >= pack.EntryCount())
                abort();
        }
        pack.UnloadEntry(i);
        if (pack.Version() == 210 && pack.EntryData(i))
            abort();
    }
    pack.UnloadEntry(vx::AllEntries);
    if (TempFolderFiles() != 1)
        abort();
    return 0;
}
