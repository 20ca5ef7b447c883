// The engine's pack calls: one pack open at a time, and the loaders that make buffers, images,
// sounds and fonts out of its entries.
//
// Every loader brings the entry into memory (by name or by flat index), hands its bytes on, and
// unloads it again, so no entry's bytes outlive the call. No pack, no such entry or no bytes:
// the loader makes nothing and returns 0.
//
// Sounds are decoded from the entry's bytes in memory, of the kind a file named as the asset's
// bare file name would be (an asset whose name ends in a folder, "." or ".." makes no sound).
//
// A font entry is text: the face name is what stands before the first space, less its last
// character (a separator such as the comma of "Arial, 12"), and the size is the number after
// the space. Text without a space names no font.
#include "engine/data/pack_file.h"
#include "engine/graphics/image.h"
#include "engine/internal.h"
#include "engine/platform/audio.h"
#include "engine/platform/codecs.h"
#include "engine/vantrex.h"

#include <cstring>
#include <string>
#include <vector>

namespace vx {

namespace {

PackFile* g_pack = nullptr;

struct LastPicture {
    std::vector<uint8_t> bytes;                 // the entry's bytes
    std::shared_ptr<PendingPicture> picture;    // null: none held
};
LastPicture g_lastPicture;

int FindIndex(const VString& name)
{
    StartTimer timer(START_PACK);
    return g_pack ? g_pack->FindEntry(name) : -1;
}

int LoadIndex(int index)
{
    StartTimer timer(START_PACK);
    // AllEntries is no entry: it would load the whole pack only to give nothing back.
    if (!g_pack || index < 0 || index >= g_pack->EntryCount())
        return -1;
    return g_pack->LoadEntry(index);
}

const uint8_t* DataOf(int index)
{
    return index >= 0 ? g_pack->EntryData(index) : nullptr;
}

// Unloads the entry the loader used and passes its result on.
int Done(int index, int result)
{
    if (index >= 0 && g_pack)
        g_pack->UnloadEntry(index);
    return result;
}

int MakeBuffer(int index)
{
    const uint8_t* data = DataOf(index);
    if (!data)
        return Done(index, 0);
    int size = g_pack->EntrySize(index);
    int handle = BufferCreate(size);
    BufferWriteBytes(handle, 0, data, size);
    return Done(index, handle);
}

// The picture of a PNG entry's bytes, decoded when an image made from it first needs it. Games
// load some pictures several times over (an image for each bonus symbol, for each cloud), and
// the same bytes always give the same pixels, so the last one stays with the bytes it came from
// until another comes or the pack is closed, and the images made from it share one decoding.
std::shared_ptr<PendingPicture> PictureOf(const uint8_t* data, int size)
{
    if (g_lastPicture.picture && g_lastPicture.bytes.size() == size_t(size) &&
        memcmp(g_lastPicture.bytes.data(), data, size_t(size)) == 0)
        return g_lastPicture.picture;
    g_lastPicture = LastPicture();
    g_lastPicture.bytes.assign(data, data + size);
    g_lastPicture.picture = std::make_shared<PendingPicture>();
    g_lastPicture.picture->bytes = g_lastPicture.bytes;
    return g_lastPicture.picture;
}

// An image of the entry's whole picture, or of frameCount cells of it. A PNG waits for its first
// use while decoding is deferred, and is decoded at once otherwise; other formats are decoded at
// once.
// Gives a new image from the pack its larger pictures, when the larger packs hold its entry.
int WithLarger(int handle, int index, int sheetWidth, int sheetHeight)
{
    if (!handle || !IsImageHandle(handle))
        return handle;
    Image* image = images.items[size_t(handle) - 1];
    image->larger = LargerPictureOf(g_pack->EntryName(index), sheetWidth, sheetHeight);
    if (image->larger && !image->pending)
        FitLargerSources(image);
    return handle;
}

int MakePictureImage(int index, bool whole, int frameWidth, int frameHeight, int firstFrame,
                     int frameCount)
{
    StartTimer timer(START_PICTURES);
    const uint8_t* data = DataOf(index);
    if (!data || (!whole && (frameWidth <= 0 || frameHeight <= 0 || frameCount <= 0)))
        return Done(index, 0);
    const int size = g_pack->EntrySize(index);
    if (size <= 0)
        return Done(index, 0);
    int width = 0, height = 0;
    if (!plat::ReadPngSize(data, size_t(size), &width, &height)) {
        plat::Picture picture;
        if (!plat::DecodePicture(data, size_t(size), &picture))
            return Done(index, 0);
        int image = whole ? ImageFromPicture(picture)
                          : FramedImageFromPicture(picture, frameWidth, frameHeight, firstFrame,
                                                   frameCount);
        return Done(index, WithLarger(image, index, picture.width, picture.height));
    }
    if (whole) {
        frameWidth = width;
        frameHeight = height;
    }
    int image = WithLarger(WaitingImage(PictureOf(data, size), frameWidth, frameHeight, firstFrame,
                                        frameCount),
                           index, width, height);
    if (image && !PictureDecodingDeferred() && !ImageLoaded(image)) {
        FreeImage(image);
        image = 0;
    }
    return Done(index, image);
}

// The last part of a name that may hold folders ("Sound\foghorn.wav" gives "foghorn.wav");
// "" when nothing usable as a file name is left.
std::string BareFileName(const char* name)
{
    std::string bare = name ? name : "";
    size_t cut = bare.find_last_of("\\/");
    if (cut != std::string::npos)
        bare.erase(0, cut + 1);
    if (bare == "." || bare == "..")
        bare.clear();
    return bare;
}

int MakeSound(int index, const std::string& fileName)
{
    const uint8_t* data = DataOf(index);
    if (!data || fileName.empty())
        return Done(index, 0);
    return Done(index, SoundLoadBytes(data, size_t(g_pack->EntrySize(index)), fileName.c_str()));
}

int MakeFont(int index)
{
    const uint8_t* data = DataOf(index);
    if (!data)
        return Done(index, 0);
    const std::string text(reinterpret_cast<const char*>(data), size_t(g_pack->EntrySize(index)));
    size_t space = text.find(' ');
    if (space == std::string::npos || space == 0)
        return Done(index, 0);
    VString face(text.substr(0, space - 1).c_str());
    int size = Val(VString(text.substr(space + 1).c_str()));
    return Done(index, LoadFont(face, size, 0, 0));
}

}  // namespace

PackFile* CurrentPack()
{
    return g_pack;
}

void OpenPack(const VString& path)
{
    if (g_pack)
        return;
    StartTimer timer(START_PACK);
    g_pack = new PackFile;
    g_pack->Open(path);
    OpenLargerPacks(path.c_str());
}

void ClosePack()
{
    g_lastPicture = LastPicture();
    CloseLargerPacks();
    if (!g_pack)
        return;
    g_pack->UnloadEntry(AllEntries);
    delete g_pack;
    g_pack = nullptr;
}

int LoadBufferFromPack(const VString& name)
{
    return MakeBuffer(FindIndex(name));
}

int LoadBufferFromPackIndex(int index)
{
    return MakeBuffer(LoadIndex(index));
}

int LoadImageFromPack(const VString& name)
{
    return MakePictureImage(FindIndex(name), true, 0, 0, 0, 1);
}

int LoadImageFromPackIndex(int index)
{
    return MakePictureImage(LoadIndex(index), true, 0, 0, 0, 1);
}

int LoadFramedImageFromPack(const VString& name, int frameWidth, int frameHeight, int firstFrame,
                            int frameCount)
{
    return MakePictureImage(FindIndex(name), false, frameWidth, frameHeight, firstFrame,
                            frameCount);
}

int LoadFramedImageFromPackIndex(int index, int frameWidth, int frameHeight, int firstFrame,
                                 int frameCount)
{
    return MakePictureImage(LoadIndex(index), false, frameWidth, frameHeight, firstFrame,
                            frameCount);
}

int LoadSoundFromPack(const VString& name)
{
    return MakeSound(FindIndex(name), BareFileName(name.c_str()));
}

int LoadSoundFromPackIndex(int index)
{
    index = LoadIndex(index);
    return MakeSound(index, BareFileName(index >= 0 ? g_pack->EntryName(index) : nullptr));
}

bool PlayMusicFromPack(const VString& name, bool loop, int fadeMs)
{
    int index = FindIndex(name);
    const uint8_t* data = DataOf(index);
    if (!data)
        return Done(index, 0) != 0;
    // The mixer keeps its own copy of the compressed bytes, so the entry goes as usual.
    bool playing = plat::PlayMusic(data, size_t(g_pack->EntrySize(index)), loop, fadeMs);
    return Done(index, playing) != 0;
}

int LoadFontFromPack(const VString& name)
{
    return MakeFont(FindIndex(name));
}

int LoadFontFromPackIndex(int index)
{
    return MakeFont(LoadIndex(index));
}

}  // namespace vx
