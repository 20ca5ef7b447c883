// Animations out of the pack. The GIF and AVI readers read files, so an entry's bytes go to a
// new uniquely named file of the engine's temporary folder, whose path the animation loader
// gets. The by-name loader has the animation delete that file when it is freed; the by-index
// loader leaves it to the engine's shutdown, which deletes every temporary file.
#include "engine/data/pack_file.h"
#include "engine/vantrex.h"

namespace vx {

namespace {

int MakeAnimation(PackFile* pack, int index, bool deleteWhenFreed)
{
    const uint8_t* data = index >= 0 ? pack->EntryData(index) : nullptr;
    int handle = 0;
    int file = data ? FileCreateTempUnique() : 0;
    if (file) {
        VString path = FileName(file);
        int size = pack->EntrySize(index);
        FileWriteBytes(data, file, 0, size);
        FileClose(file);
        // A short write (a full disk) must not pass as the asset.
        if (FileSize(path) == size)
            handle = LoadAnimation(path, deleteWhenFreed);
        if (!handle)
            FileDelete(path);
    }
    if (index >= 0)
        pack->UnloadEntry(index);
    return handle;
}

}  // namespace

int LoadAnimationFromPack(const VString& name)
{
    PackFile* pack = CurrentPack();
    return pack ? MakeAnimation(pack, pack->FindEntry(name), true) : 0;
}

int LoadAnimationFromPackIndex(int index)
{
    PackFile* pack = CurrentPack();
    // AllEntries is no entry: it would load the whole pack only to give nothing back.
    if (!pack || index < 0 || index >= pack->EntryCount())
        return 0;
    return MakeAnimation(pack, pack->LoadEntry(index), false);
}

}  // namespace vx
