// Pack files: packs of both versions made by the pack writer and read back by the engine's
// loaders (names in any letter case, extra backslashes, flat indices), the lazy entry states of
// the reader, sounds by their bare names, and damaged packs (truncated anywhere, counts,
// offsets and sizes that lie), which must give 0 from every loader and leave nothing behind.
#include "engine/audio/sound.h"
#include "engine/data/pack_file.h"
#include "engine/data/pack_writer.h"
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"
#include "graphics_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using vx::PackInput;

// Copies the characters of the text as bytes, with no terminator added, so Of("first") is five
// bytes and an empty string gives an empty vector.
Bytes Of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Builds a width by height picture of opaque pixels whose colours vary from pixel to pixel and
// encodes it as a PNG with a stride of width * 4 bytes. A failed encoding is recorded as a test
// failure, and whatever the file holds is still returned.
Bytes Png(int width, int height)
{
    std::vector<uint32_t> argb(size_t(width) * height);
    // The top byte is always 0xFF, so every pixel is fully opaque. The low 24 bits come from the
    // pixel's index, which keeps the picture from being one flat colour that any decoder could
    // fake.
    for (size_t i = 0; i < argb.size(); i++)
        argb[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    Bytes file;
    EXPECT_TRUE(plat::EncodePicture(plat::PICTURE_PNG, argb.data(), width, height, width * 4, &file));
    return file;
}

// A 16-bit mono PCM WAV file of a rising tone.
Bytes Wav(int samples)
{
    // Writes v least significant byte first, the byte order every WAV header field uses.
    auto put32 = [](Bytes& b, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [](Bytes& b, uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    // The RIFF size counts what follows it: 4 bytes of "WAVE", the 24-byte fmt chunk and the
    // 8-byte data chunk header make 36, plus the sample bytes. For 3000 samples that is 36 + 6000
    // = 6036.
    Bytes b = Of("RIFF");
    put32(b, 36 + samples * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The fmt chunk is 16 bytes long: format 1 (PCM), 1 channel, 22050 samples a second, 44100
    // bytes a second (22050 * 2), 2-byte blocks and 16 bits a sample.
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 22050);
    put32(b, 44100);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, samples * 2);
    for (int i = 0; i < samples; i++)
        put16(b, uint16_t((i * i) % 20000));
    return b;
}

// The game's kinds of asset, in folders. Flat indices of 2.10 (root files, then each folder
// depth first, all sorted): backdrop.png notes.txt Title.txt Sheet.png level.bin foghorn.wav.
// Of 1.03 (whole names sorted): backdrop.png Fonts\Title.txt Gfx\Sheet.png
// Levels\Deep\level.bin notes.txt Sound\foghorn.wav.
std::vector<PackInput> Assets()
{
    // Two hundred similar lines give text the compressing methods can shrink, so PACK_SMALLEST has
    // something to choose between.
    std::string notes;
    for (int i = 0; i < 200; i++)
        notes += "Gulls over the harbour, line " + std::to_string(i) + ".\n";
    // Each 17 bytes hold 5 zeros, and the other bytes take a value from 1 to 5 that changes every
    // 68 bytes. The repetition makes the data compressible, and its 4000-byte size is the one
    // Version210KnowsNamesFromTheStartAndLoadsOnce expects.
    Bytes level(4000);
    for (size_t i = 0; i < level.size(); i++)
        level[i] = uint8_t(i % 17 < 5 ? 0 : 1 + (i / 68) % 5);
    // The entries are listed in neither version's order, so the writer has to sort them. The flat
    // indices in the comment above, and IndexOf, depend on that sorting.
    return {
        {"Sound\\foghorn.wav", Wav(3000)},
        {"backdrop.png", Png(8, 4)},
        {"Gfx\\Sheet.png", Png(16, 16)},
        {"Fonts\\Title.txt", Of("Courier, 20")},
        {"Levels\\Deep\\level.bin", level},
        {"notes.txt", Of(notes)},
    };
}

// The assets are built once and kept in a static, so the returned reference stays valid. An
// unknown name adds a failure and returns a static empty vector rather than a dangling reference.
const Bytes& AssetBytes(const std::string& name)
{
    static const std::vector<PackInput> assets = Assets();
    for (const PackInput& asset : assets)
        if (asset.name == name)
            return asset.bytes;
    static const Bytes none;
    ADD_FAILURE() << "no asset " << name;
    return none;
}

// Gives the flat index of an asset in a pack of the given version, following the orders listed
// above Assets. Any version other than 210 uses the 1.03 order. An unknown name gives -1, which
// the loaders treat as out of range.
int IndexOf(int version, const std::string& name)
{
    static const char* order210[] = {"backdrop.png", "notes.txt", "Fonts\\Title.txt",
                                     "Gfx\\Sheet.png", "Levels\\Deep\\level.bin",
                                     "Sound\\foghorn.wav"};
    static const char* order103[] = {"backdrop.png", "Fonts\\Title.txt", "Gfx\\Sheet.png",
                                     "Levels\\Deep\\level.bin", "notes.txt", "Sound\\foghorn.wav"};
    for (int i = 0; i < 6; i++)
        if (name == (version == 210 ? order210[i] : order103[i]))
            return i;
    return -1;
}

// "Sound\foghorn.wav" as "sOuNd\FoGhOrN.WaV".
std::string MixedCase(const std::string& name)
{
    // Even positions are lowered and odd ones raised; backslashes are unchanged. Every name
    // therefore reaches the loaders with its letter case scrambled.
    std::string mixed = name;
    for (size_t i = 0; i < mixed.size(); i++)
        mixed[i] = char(i % 2 ? toupper(mixed[i]) : tolower(mixed[i]));
    return mixed;
}

// A handle that made nothing gives null data and so an empty vector. Comparing the result with the
// expected bytes therefore catches a failed load as well as wrong bytes.
Bytes BufferBytes(int handle)
{
    const uint8_t* data = vx::BufferData(handle);
    return data ? Bytes(data, data + vx::BufferSize(handle)) : Bytes();
}

// Lists a folder's names without "." and "..". A folder that cannot be opened gives an empty list,
// the same as an empty folder.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// A headless engine, a private folder for the test's packs (never the engine's temporary
// folder, which every loader must leave as it found it: empty) and an open pack closed after.
class Packs : public Graphics {
protected:
    // The engine is started first. The scratch folder is made but not entered, so the working
    // directory stays as Graphics left it and every pack path is built from folder.
    void SetUp() override
    {
        Graphics::SetUp();
        ASSERT_TRUE(scratch.Make("vxpack-"));
        folder = scratch.path.string() + "/";
    }
    void TearDown() override
    {
        // The pack is closed before the temporary folder is checked, so nothing the open pack
        // still holds counts against the loaders. The engine is stopped last.
        vx::ClosePack();
        EXPECT_EQ(FolderEntries(plat::TempFolder()), std::vector<std::string>())
            << "a loader left a file in the temporary folder";
        scratch.Remove();
        Graphics::TearDown();
    }

    // Writes the bytes to a file in the scratch folder and returns its full path. Tests call it
    // again with the same name to rewrite a pack the engine already has open.
    std::string Save(const std::string& name, const Bytes& bytes)
    {
        std::string path = folder + name;
        // A new file rather than a truncated one: ext4 flushes a truncated file's blocks on close.
        unlink(path.c_str());
        EXPECT_TRUE(WriteBytes(path, bytes)) << path;
        return path;
    }

    // Returns an empty pack when the writer refuses the inputs, after recording the failure
    // together with the writer's message.
    Bytes Build(int version, int method, const std::vector<PackInput>& inputs)
    {
        Bytes pack;
        std::string error;
        EXPECT_TRUE(vx::BuildPack(version, method, inputs, &pack, &error)) << error;
        return pack;
    }

    TestFolder scratch;
    std::string folder;   // the scratch folder, ending in '/'
};

//------------------------------------------------------------------------------------------------
// Reading back what the writer made
//------------------------------------------------------------------------------------------------

TEST_F(Packs, EveryEntryComesBackByNameAndByIndex)
{
    // PACK_GZIP appears only with 2.10, because the writer refuses gzip for 1.03 (see
    // WriterRefusesWhatTheReaderCouldNotFind).
    struct Case {
        int version, method;
    } cases[] = {
        {103, vx::PACK_STORED}, {103, vx::PACK_LZRW3}, {103, vx::PACK_SMALLEST},
        {210, vx::PACK_STORED}, {210, vx::PACK_LZRW3}, {210, vx::PACK_GZIP},
        {210, vx::PACK_SMALLEST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " method " + std::to_string(c.method));
        // Every case rewrites the same assets.vpf. The pack is closed at the end of each case, so
        // the next OpenPack is not ignored.
        vx::OpenPack(Save("assets.vpf", Build(c.version, c.method, Assets())).c_str());
        for (const PackInput& asset : Assets()) {
            SCOPED_TRACE(asset.name);
            std::vector<std::string> names = {asset.name, MixedCase(asset.name)};
            // Only 2.10 drops a single leading or trailing backslash. In 1.03 those names are
            // different whole names (see Version103ComparesWholeNames).
            if (c.version == 210) {
                names.push_back("\\" + MixedCase(asset.name));
                names.push_back(asset.name + "\\");
                names.push_back("\\" + asset.name + "\\");
            }
            for (const std::string& name : names)
                EXPECT_EQ(BufferBytes(vx::LoadBufferFromPack(name.c_str())), asset.bytes) << name;
            EXPECT_EQ(BufferBytes(vx::LoadBufferFromPackIndex(IndexOf(c.version, asset.name))),
                      asset.bytes);
        }
        // Six entries make 6 the first index past the end, and AllEntries is not an index a buffer
        // can be loaded from.
        EXPECT_EQ(vx::LoadBufferFromPackIndex(6), 0);
        EXPECT_EQ(vx::LoadBufferFromPackIndex(-1), 0);
        EXPECT_EQ(vx::LoadBufferFromPackIndex(vx::AllEntries), 0);
        vx::ClosePack();
    }
}

TEST_F(Packs, LoadersMakeImagesSoundsAndFonts)
{
    // The line height of Courier at 20 is the reference for the fonts loaded below from the text
    // "Courier, 20".
    const int courier = vx::LoadFont("Courier", 20, 0, 0);
    vx::SelectFont(courier);
    const int courierHeight = vx::LineHeight();
    for (int version : {103, 210}) {
        SCOPED_TRACE(version);
        vx::OpenPack(Save("assets.vpf", Build(version, vx::PACK_SMALLEST, Assets())).c_str());

        // The upper-case name checks that the image loader matches names without regard to case,
        // as the buffer loader does.
        for (int image : {vx::LoadImageFromPack("BACKDROP.PNG"),
                          vx::LoadImageFromPackIndex(IndexOf(version, "backdrop.png"))}) {
            EXPECT_EQ(vx::ImageWidth(image), 8);
            EXPECT_EQ(vx::ImageHeight(image), 4);
        }
        // Frames of 8 by 8, numbered from 1, four of them: the 16 by 16 sheet holds exactly four
        // such frames.
        for (int framed : {vx::LoadFramedImageFromPack("gfx\\sheet.png", 8, 8, 1, 4),
                           vx::LoadFramedImageFromPackIndex(IndexOf(version, "Gfx\\Sheet.png"),
                                                            8, 8, 1, 4)}) {
            vx::Image* image = vx::ImageOf(framed);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->frameCount, 4u);
            EXPECT_EQ(image->firstFrame, 1);
            EXPECT_EQ(vx::ImageWidth(framed), 8);
        }
        // A sound that plays was decoded whole from the entry, as a WAV by its name.
        for (int sound : {vx::LoadSoundFromPack("Sound\\Foghorn.wav"),
                          vx::LoadSoundFromPackIndex(IndexOf(version, "Sound\\foghorn.wav"))}) {
            ASSERT_NE(sound, 0);
            EXPECT_EQ(vx::SoundPlayResult(sound), 0);
        }
        for (int font : {vx::LoadFontFromPack("fonts\\title.TXT"),
                         vx::LoadFontFromPackIndex(IndexOf(version, "Fonts\\Title.txt"))}) {
            ASSERT_NE(font, 0);
            vx::SelectFont(font);
            EXPECT_EQ(vx::LineHeight(), courierHeight);
        }
        // A picture loader given bytes that are no picture makes nothing.
        EXPECT_EQ(vx::LoadImageFromPack("notes.txt"), 0);
        vx::ClosePack();
    }
}

TEST_F(Packs, FontTextNamesAFaceBeforeItsSpaceAndASizeAfter)
{
    struct Case {
        const char* text;
        bool made;
    } cases[] = {
        {"Courier, 20", true},
        {"Courier,20", false},      // no space: no size
        {" 20", false},             // nothing before the space
        {"X 20", true},             // "" once its last character is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A one-entry stored pack holding only the case's font text.
        vx::OpenPack(Save("font.vpf", Build(210, vx::PACK_STORED, {{"f.txt", Of(c.text)}})).c_str());
        EXPECT_EQ(vx::LoadFontFromPack("f.txt") != 0, c.made);
        vx::ClosePack();
    }
}

TEST_F(Packs, Version210LooksUpFoldersFromTheRoot)
{
    vx::OpenPack(Save("assets.vpf", Build(210, vx::PACK_STORED, Assets())).c_str());
    struct Case {
        const char* name;
        const char* asset;      // null: not found
    } cases[] = {
        {"sound\\FOGHORN.wav", "Sound\\foghorn.wav"},
        {"\\Sound\\foghorn.wav\\", "Sound\\foghorn.wav"},
        {"Levels\\deep\\LEVEL.BIN", "Levels\\Deep\\level.bin"},
        {"\\backdrop.png", "backdrop.png"},
        {"foghorn.wav", nullptr},                   // only the root's files without a folder
        {"\\\\Sound\\foghorn.wav", nullptr},        // one leading backslash is dropped, not two
        {"Sound\\foghorn.wav\\\\", nullptr},
        {"Music\\foghorn.wav", nullptr},            // no such folder
        {"Sound\\siren.wav", nullptr},              // the folder lacks the file
        {"Sound/foghorn.wav", nullptr},             // '/' is an ordinary character
        {"Levels\\level.bin", nullptr},
        {"Sound", nullptr},
        {"", nullptr},
    };
    // Unfound names are given to every kind of loader, because each does its own lookup and each
    // must give 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int buffer = vx::LoadBufferFromPack(c.name);
        if (c.asset) {
            EXPECT_EQ(BufferBytes(buffer), AssetBytes(c.asset));
        } else {
            EXPECT_EQ(buffer, 0);
            EXPECT_EQ(vx::LoadImageFromPack(c.name), 0);
            EXPECT_EQ(vx::LoadFramedImageFromPack(c.name, 8, 8, 0, 1), 0);
            EXPECT_EQ(vx::LoadSoundFromPack(c.name), 0);
            EXPECT_EQ(vx::LoadFontFromPack(c.name), 0);
        }
    }
}

// 1.03 matches the whole stored name without regard to case. It strips no backslashes and does not
// match a bare file name inside a folder.
TEST_F(Packs, Version103ComparesWholeNames)
{
    vx::OpenPack(Save("assets.vpf", Build(103, vx::PACK_STORED, Assets())).c_str());
    EXPECT_EQ(BufferBytes(vx::LoadBufferFromPack("SOUND\\foghorn.WAV")),
              AssetBytes("Sound\\foghorn.wav"));
    for (const char* name : {"\\Sound\\foghorn.wav", "Sound\\foghorn.wav\\", "foghorn.wav",
                             "Sound/foghorn.wav", ""})
        EXPECT_EQ(vx::LoadBufferFromPack(name), 0) << name;
}

//------------------------------------------------------------------------------------------------
// The reader's entry states
//------------------------------------------------------------------------------------------------

TEST_F(Packs, Version103KnowsANameOnlyWhileItsEntryIsLoaded)
{
    // The reader is used directly, so the per-entry loaded state can be checked without the
    // engine's loaders.
    vx::PackFile pack;
    pack.Open(Save("assets.vpf", Build(103, vx::PACK_LZRW3, Assets())).c_str());
    ASSERT_EQ(pack.Version(), 103);
    ASSERT_EQ(pack.EntryCount(), 6);
    const int notes = IndexOf(103, "notes.txt");
    // Before its entry is loaded, a 1.03 entry has neither name nor size: both come from the
    // entry's own header.
    EXPECT_EQ(pack.EntryName(notes), nullptr);
    EXPECT_EQ(pack.EntrySize(notes), 0);

    // LoadEntry returns the index it loaded. An index out of range gives -1 instead.
    EXPECT_EQ(pack.LoadEntry(notes), notes);
    ASSERT_NE(pack.EntryName(notes), nullptr);
    EXPECT_STREQ(pack.EntryName(notes), "notes.txt");
    EXPECT_EQ(pack.EntrySize(notes), int(AssetBytes("notes.txt").size()));
    EXPECT_EQ(Bytes(pack.EntryData(notes), pack.EntryData(notes) + pack.EntrySize(notes)),
              AssetBytes("notes.txt"));

    // Unloading forgets the name and size again, which shows they belong to the loaded entry
    // rather than the index.
    pack.UnloadEntry(notes);
    EXPECT_EQ(pack.EntryName(notes), nullptr);
    EXPECT_EQ(pack.EntrySize(notes), 0);

    // EntryData brings a 1.03 entry in by itself.
    ASSERT_NE(pack.EntryData(notes), nullptr);
    EXPECT_STREQ(pack.EntryName(notes), "notes.txt");

    EXPECT_EQ(pack.LoadEntry(6), -1);
    EXPECT_EQ(pack.LoadEntry(-1), -1);
    EXPECT_EQ(pack.EntryData(6), nullptr);
    // The entry is loaded at this point, and the lookup ignores letter case.
    EXPECT_EQ(pack.FindEntry("NOTES.TXT"), notes);
}

TEST_F(Packs, Version210KnowsNamesFromTheStartAndLoadsOnce)
{
    vx::PackFile pack;
    pack.Open(Save("assets.vpf", Build(210, vx::PACK_LZRW3, Assets())).c_str());
    ASSERT_EQ(pack.Version(), 210);
    // 2.10 entry names are bare file names without their folders, in the flat order of root files
    // first and then each folder depth first.
    const char* names[] = {"backdrop.png", "notes.txt", "Title.txt", "Sheet.png", "level.bin",
                           "foghorn.wav"};
    for (int i = 0; i < 6; i++) {
        ASSERT_NE(pack.EntryName(i), nullptr) << i;
        EXPECT_STREQ(pack.EntryName(i), names[i]);
        EXPECT_EQ(pack.EntryData(i), nullptr) << "nothing is read at open";
    }
    // The size is known before the entry's data are read, since it comes from the directory read
    // at open.
    EXPECT_EQ(pack.EntrySize(4), 4000);

    const int level = pack.FindEntry("levels\\deep\\level.bin");
    EXPECT_EQ(level, 4);
    const uint8_t* bytes = pack.EntryData(level);
    ASSERT_NE(bytes, nullptr);
    // Found again while in memory: the same index, the same bytes, nothing read again.
    EXPECT_EQ(pack.FindEntry("Levels\\Deep\\level.bin"), level);
    EXPECT_EQ(pack.EntryData(level), bytes);

    // Passing AllEntries loads every entry and returns AllEntries itself. UnloadEntry accepts it
    // the same way.
    EXPECT_EQ(pack.LoadEntry(vx::AllEntries), vx::AllEntries);
    for (int i = 0; i < 6; i++)
        EXPECT_NE(pack.EntryData(i), nullptr) << i;
    pack.UnloadEntry(vx::AllEntries);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(pack.EntryData(i), nullptr) << i;
}

TEST_F(Packs, OnePackAtATime)
{
    // Both packs hold an a.txt, with different bytes, so the content shows which pack is open.
    const std::string first = Save("first.vpf", Build(210, vx::PACK_STORED, {{"a.txt", Of("first")}}));
    const std::string second =
        Save("second.vpf", Build(210, vx::PACK_STORED, {{"a.txt", Of("second")}}));
    // The file starts with a version string of the same pattern that the reader does not accept,
    // so opening it must leave no pack open.
    Save("not-a-pack.vpf", Of("VXPF2.11 and then some bytes to fill a header"));

    EXPECT_EQ(vx::LoadBufferFromPack("a.txt"), 0) << "no pack open";
    vx::OpenPack(first.c_str());
    // Opening while a pack is already open changes nothing: the first pack stays in use, as the
    // next check shows.
    vx::OpenPack(second.c_str());
    EXPECT_EQ(BufferBytes(vx::LoadBufferFromPack("a.txt")), Of("first"));
    vx::ClosePack();
    EXPECT_EQ(vx::LoadBufferFromPack("a.txt"), 0) << "closed";
    // Closing when no pack is open is allowed.
    vx::ClosePack();

    for (const char* path : {"missing.vpf", "not-a-pack.vpf", ""}) {
        vx::OpenPack((folder + path).c_str());
        EXPECT_EQ(vx::LoadBufferFromPack("a.txt"), 0) << path;
        EXPECT_EQ(vx::LoadBufferFromPackIndex(0), 0) << path;
        vx::ClosePack();
    }
    // Paths are looked up as the engine looks up every path.
    std::string windowsPath = folder + "FIRST.VPF";
    for (char& c : windowsPath)
        c = c == '/' ? '\\' : c;
    vx::OpenPack(windowsPath.c_str());
    EXPECT_EQ(BufferBytes(vx::LoadBufferFromPack("a.txt")), Of("first"));
}

TEST_F(Packs, APackRewrittenAfterOpeningGivesNoWrongSizedBytes)
{
    // The file is read again for every entry: a 2.10 entry must still be the size told at open,
    // a 1.03 entry is taken as it now is.
    for (int version : {103, 210}) {
        SCOPED_TRACE(version);
        // Each version rewrites the same path: the pack is opened on the short text and then
        // replaced by one holding a longer text.
        const std::string path =
            Save("changing.vpf", Build(version, vx::PACK_STORED, {{"a.txt", Of("first")}}));
        vx::OpenPack(path.c_str());
        Save("changing.vpf", Build(version, vx::PACK_STORED, {{"a.txt", Of("a longer text")}}));
        int buffer = vx::LoadBufferFromPack("a.txt");
        // 2.10 keeps the 5-byte size it read at open, so 13 bytes on disk is a mismatch and gives
        // nothing. 1.03 reads the entry's header again and takes the new size.
        if (version == 210) {
            EXPECT_EQ(buffer, 0);
        } else {
            EXPECT_EQ(BufferBytes(buffer), Of("a longer text"));
        }
        vx::ClosePack();
    }
}

// Entries loaded over and over in turn (as a pool of voices loads its sounds) give the bytes the
// file holds now, whether they were kept from an earlier load or unpacked again.
TEST_F(Packs, EntriesLoadedAgainGiveWhatTheFileHoldsNow)
{
    for (int method : {vx::PACK_GZIP, vx::PACK_LZRW3}) {
        SCOPED_TRACE(method);
        std::vector<PackInput> before, after;
        for (int i = 0; i < 6; i++) {
            // The names run from a.txt to f.txt. Each entry is 3000 copies of one letter, upper
            // case before the rewrite and lower case after, so only the data change.
            const std::string name = std::string(1, char('a' + i)) + ".txt";
            before.push_back({name, Of(std::string(3000, char('A' + i)))});
            after.push_back({name, Of(std::string(3000, char('a' + i)))});
        }
        const std::string path = Save("again.vpf", Build(210, method, before));
        vx::OpenPack(path.c_str());
        // Entries come back in a mixed order, with repeats, so some loads may reuse bytes kept in
        // memory while others unpack again.
        for (int i : {0, 1, 2, 0, 1, 2, 3, 4, 5, 0, 5, 4, 3, 2, 1, 0})
            EXPECT_EQ(BufferBytes(vx::LoadBufferFromPack(before[size_t(i)].name.c_str())),
                      before[size_t(i)].bytes) << i;
        // The same sizes, stored the same way, but other data.
        Save("again.vpf", Build(210, method, after));
        for (int i : {0, 1, 2, 3, 4, 5, 0})
            EXPECT_EQ(BufferBytes(vx::LoadBufferFromPack(after[size_t(i)].name.c_str())),
                      after[size_t(i)].bytes) << i;
        vx::ClosePack();
    }
}

// A picture loaded several times over, whole or in frames, in turn with others: each image shows
// what the entry holds at the time, the file rewritten in between included.
TEST_F(Packs, PicturesLoadedAgainShowWhatTheFileHoldsNow)
{
    // Builds an 8 by 4 PNG of one colour, so any pixel shows which picture was decoded.
    auto solid = [](uint32_t argb) {
        std::vector<uint32_t> pixels(8 * 4, argb);
        Bytes file;
        EXPECT_TRUE(plat::EncodePicture(plat::PICTURE_PNG, pixels.data(), 8, 4, 8 * 4, &file));
        return file;
    };
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    // With equal encoded sizes, the rewritten pack has the offsets and sizes read at open. 2.10
    // then accepts the new bytes instead of refusing a changed size.
    ASSERT_EQ(solid(red).size(), solid(blue).size());
    const std::string path =
        Save("pictures.vpf", Build(210, vx::PACK_STORED, {{"a.png", solid(red)}, {"b.png", solid(green)}}));
    vx::OpenPack(path.c_str());
    struct Load {
        const char* name;
        bool framed;
        uint32_t colour;
    };
    auto check = [](const Load& load) {
        // Framed loads cut the 8 by 4 picture into two 4 by 4 frames starting at frame 0. Pixel
        // (3, 3) of frame 1 is therefore picture pixel (7, 3).
        int image = load.framed ? vx::LoadFramedImageFromPack(load.name, 4, 4, 0, 2)
                                : vx::LoadImageFromPack(load.name);
        ASSERT_NE(image, 0) << load.name;
        EXPECT_EQ(vx::ReadPixel(3, 3, vx::SelectImageFrame(image, load.framed ? 1 : 0)), load.colour)
            << load.name << (load.framed ? " framed" : "");
    };
    // a.png is loaded whole, then framed, then b.png, then a.png whole again, so a picture is
    // loaded both after its own load and after another's.
    for (const Load& load : {Load{"a.png", false, red}, Load{"a.png", true, red},
                             Load{"b.png", false, green}, Load{"a.png", false, red}})
        check(load);
    // Only a.png changes, to blue. Both kinds of load must then show blue, not a kept red.
    Save("pictures.vpf", Build(210, vx::PACK_STORED, {{"a.png", solid(blue)}, {"b.png", solid(green)}}));
    check({"a.png", true, blue});
    check({"a.png", false, blue});
}

// The texels of every frame of an image, as ReadPixel gives them.
std::vector<uint32_t> Texels(int image, int frames, int width, int height)
{
    // Texels are collected frame by frame, then row by row, then column by column. Two images with
    // equal vectors have the same pixels in every frame.
    std::vector<uint32_t> texels;
    for (int f = 0; f < frames; f++)
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                texels.push_back(vx::ReadPixel(x, y, vx::SelectImageFrame(image, f)));
    return texels;
}

bool Waiting(int image)
{
    // Handles are 1-based indices into the engine's image list. A non-null pending pointer means
    // the image's pixels have not been decoded yet.
    return vx::images.items.at(size_t(image) - 1)->pending != nullptr;
}

// With decoding deferred, a PNG entry's image has its sizes from the header at once and its
// pixels when first used, or at a Flip (the one waiting longest): the same pixels an image decoded
// at once has. An entry whose header does not read makes nothing at once; one whose image data do
// not decode makes an image without pixels, which ImageLoaded tells.
TEST_F(Packs, DeferredPicturesWaitForTheirFirstUse)
{
    const Bytes sheet = Png(16, 16);
    Bytes damaged = sheet;
    // Sixteen bytes in the middle of the file are changed while the header stays intact. The sizes
    // can still be read, but the image data can no longer be decoded.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; i++)
        damaged[i] ^= 0x5A;
    vx::OpenPack(Save("deferred.vpf", Build(210, vx::PACK_SMALLEST,
                                            {{"sheet.png", sheet},
                                             {"damaged.png", damaged},
                                             {"noise.png", Bytes(64, 'x')}}))
                     .c_str());
    // Decoded at once, this image gives the reference pixels for the deferred ones.
    const int atOnce = vx::LoadFramedImageFromPack("sheet.png", 8, 8, 0, 4);
    EXPECT_EQ(vx::LoadImageFromPack("damaged.png"), 0) << "decoded at once, it fails at once";

    // From here on, PNG loads read only the header and leave decoding for later.
    vx::DeferPictureDecoding(1);
    const int framed = vx::LoadFramedImageFromPack("sheet.png", 8, 8, 0, 4);
    const int whole = vx::LoadImageFromPack("sheet.png");
    const int broken = vx::LoadImageFromPack("damaged.png");
    // Loaded only to be freed while still waiting, so a freed pending image must not be decoded
    // later.
    const int freed = vx::LoadImageFromPack("sheet.png");
    EXPECT_EQ(vx::LoadImageFromPack("noise.png"), 0);
    // The pack is closed before any decoding, so a waiting image has to carry its own bytes.
    vx::ClosePack();
    ASSERT_NE(framed, 0);
    ASSERT_NE(whole, 0);
    ASSERT_NE(broken, 0);
    ASSERT_NE(freed, 0);
    // The width of 8 is the frame size, and the height of 16 is the whole picture's. Both come
    // from the header while the pixels are still pending.
    EXPECT_EQ(vx::ImageWidth(framed), 8);
    EXPECT_EQ(vx::ImageHeight(whole), 16);
    // Resizing to 32 by 32 and centring the hotspot happen before decoding, so the later decode
    // must keep them. The hotspot is 32 / 2 = 16.
    vx::ResizeImage(whole, 32, 32);
    vx::CentreImageHotspot(whole);
    EXPECT_TRUE(Waiting(framed) && Waiting(whole) && Waiting(broken) && Waiting(freed));
    vx::FreeImage(freed);

    // One Flip decodes one image, the one waiting longest. That is framed, the first deferred
    // load; whole keeps waiting.
    vx::OpenScene();
    vx::Flip();
    EXPECT_FALSE(Waiting(framed)) << "the image waiting longest gets its frames at a Flip";
    EXPECT_TRUE(Waiting(whole));
    EXPECT_EQ(Texels(framed, 4, 8, 8), Texels(atOnce, 4, 8, 8));
    EXPECT_EQ(vx::ImageHotspotX(whole), 16);
    // Reading a pixel decodes the image it belongs to.
    EXPECT_EQ(vx::ReadPixel(15, 15, vx::SelectImageFrame(whole, 0)),
              vx::ReadPixel(7, 7, vx::SelectImageFrame(atOnce, 3)));
    EXPECT_FALSE(Waiting(whole)) << "read, so decoded";
    EXPECT_EQ(vx::ImageLoaded(whole), 1);
    // broken decoded to nothing, so ImageLoaded reports 0 and the image has no frames, yet its
    // handle is still non-zero.
    EXPECT_EQ(vx::ImageLoaded(broken), 0);
    EXPECT_TRUE(vx::ImageOf(broken)->frames.empty());
    // Drawing an image with no frames must still be accepted.
    vx::DrawImage(broken, 10, 10, 0);
    // Decoding at once is restored, so later tests in the process get immediate decoding.
    vx::DeferPictureDecoding(0);
}

//------------------------------------------------------------------------------------------------
// Sounds
//------------------------------------------------------------------------------------------------

TEST_F(Packs, SoundsAreDecodedInMemoryAsAFileOfTheirBareNameWouldBe)
{
    const Bytes wav = Wav(100);
    // A stored 1.03 pack whose names include ".." parts and a .ogg name, all holding the same WAV
    // bytes.
    vx::OpenPack(Save("sounds.vpf", Build(103, vx::PACK_STORED,
                                          {{"Sound\\foghorn.wav", wav},
                                           {"..\\..\\escape.wav", wav},
                                           {"Sound\\..", wav},
                                           {"Sound\\tune.ogg", wav}}))
                     .c_str());
    // Flat indices, by the sorted whole names: 0 "..\..\escape.wav", 1 "Sound\..",
    // 2 "Sound\foghorn.wav", 3 "Sound\tune.ogg".
    // Nothing goes through the temporary folder: a folder of the asset's name there is no obstacle.
    const std::string blocker = plat::TempFolder() + "foghorn.wav";
    // A folder with the sound's bare name is created in the temporary folder. Any loader that
    // wrote a file of that name there would fail.
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    struct Case {
        int index;              // -1: load by the name below
        const char* name;
        bool decoded;
    } cases[] = {
        {-1, "SOUND\\FOGHORN.WAV", true},
        {2, nullptr, true},
        {-1, "..\\..\\escape.wav", true},
        {0, nullptr, true},
        // The name chooses the Ogg decoder, which WAV bytes do not satisfy.
        {-1, "Sound\\tune.ogg", false},
        {3, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : std::to_string(c.index));
        // A negative index means loading by name, and otherwise by flat index.
        int sound = c.index < 0 ? vx::LoadSoundFromPack(c.name) : vx::LoadSoundFromPackIndex(c.index);
        ASSERT_NE(sound, 0);
        // Even when decoding fails the handle is non-zero. The failure shows as SoundLoaded 0 and
        // as SOUND_E_FAIL from playing.
        EXPECT_EQ(vx::SoundLoaded(sound), c.decoded ? 1 : 0);
        EXPECT_EQ(vx::SoundPlayResult(sound), c.decoded ? 0 : vx::SOUND_E_FAIL);
    }
    // The folder is removed before TearDown, which requires the temporary folder to be empty.
    rmdir(blocker.c_str());
    // A name with no file name in it makes nothing.
    EXPECT_EQ(vx::LoadSoundFromPack("Sound\\.."), 0);
    EXPECT_EQ(vx::LoadSoundFromPackIndex(1), 0);
}

//------------------------------------------------------------------------------------------------
// Damaged packs
//------------------------------------------------------------------------------------------------

// What every loader made of one entry: per kind, how many of the by-name and by-index calls
// gave a handle (0, 1 or 2).
struct Made {
    // Each count can reach 2, so Total is at most 10.
    int buffers = 0, images = 0, framed = 0, sounds = 0, fonts = 0;
    int Total() const { return buffers + images + framed + sounds + fonts; }
};

// Makes ten calls, one by name and one by index for each of the five kinds of loader. Every handle
// made stays alive until the engine stops.
Made LoadEveryWay(const char* name, int index)
{
    Made made;
    made.buffers = (vx::LoadBufferFromPack(name) != 0) + (vx::LoadBufferFromPackIndex(index) != 0);
    made.images = (vx::LoadImageFromPack(name) != 0) + (vx::LoadImageFromPackIndex(index) != 0);
    made.framed = (vx::LoadFramedImageFromPack(name, 4, 4, 0, 1) != 0) +
                  (vx::LoadFramedImageFromPackIndex(index, 4, 4, 0, 1) != 0);
    made.sounds = (vx::LoadSoundFromPack(name) != 0) + (vx::LoadSoundFromPackIndex(index) != 0);
    made.fonts = (vx::LoadFontFromPack(name) != 0) + (vx::LoadFontFromPackIndex(index) != 0);
    return made;
}

TEST_F(Packs, TruncatedPacksNeverGiveWrongBytes)
{
    // Two entries; the second's data end the file, so every cut damages it.
    const Bytes text = Of("Courier, 20"), picture = Png(4, 4);
    for (int version : {103, 210}) {
        // Two entries, a.txt and b.png, sorted with b.png second. Its data end the file, so every
        // cut shorter than the whole damages it.
        const Bytes whole = Build(version, vx::PACK_LZRW3, {{"a.txt", text}, {"b.png", picture}});
        // Every length from 0 up to one byte short of the whole, so each header field and each
        // data byte is cut in turn.
        for (size_t cut = 0; cut < whole.size(); cut++) {
            SCOPED_TRACE("version " + std::to_string(version) + " cut " + std::to_string(cut));
            vx::OpenPack(Save("cut.vpf", Bytes(whole.begin(), whole.begin() + cut)).c_str());
            // a.txt may survive a cut that falls after its data. If it loads at all, it must be
            // exact.
            int a = vx::LoadBufferFromPack("a.txt");
            if (a) {
                ASSERT_EQ(BufferBytes(a), text);
            }
            // b.png has flat index 1 in both versions, and every one of the ten loads must fail.
            ASSERT_EQ(LoadEveryWay("b.png", 1).Total(), 0);
            vx::ClosePack();
        }
        vx::OpenPack(Save("whole.vpf", whole).c_str());
        EXPECT_EQ(BufferBytes(vx::LoadBufferFromPack("a.txt")), text);
        Made made = LoadEveryWay("b.png", 1);
        // The whole pack gives 8: two each of buffers, images, 4 by 4 frames of the 4 by 4
        // picture, and sounds. Fonts are left out because PNG bytes are not font text.
        EXPECT_EQ(made.buffers + made.images + made.framed + made.sounds, 8);
        vx::ClosePack();
    }
}

// One field of a one-entry pack changed. The entry is "x.png" in the root, or "Sub\x.png".
struct Damage {
    const char* what;
    int version;
    int method;
    bool inFolder;
    // kSet32 writes value, kAdd32 adds it with 32-bit wrap-around, kSet8 writes one byte, kFill
    // writes value bytes of 'x', and kSet32ToSizeLess writes the pack's size minus value.
    enum Kind { kSet32, kAdd32, kSet8, kFill, kSet32ToSizeLess } kind;
    // The byte offset of the field in the packs described above. value is the datum kind uses.
    size_t at;
    int64_t value;
};

// Field offsets of those packs:
//  1.03: count 8, entry offset 12, entry header 16 (name 16, stored size 64, unpacked size 68,
//        method 72), data 76.
//  2.10 root: count 16, root block 20 (subfolders 24, files 28), file record 32 (name 32,
//        offset 292), data block 296 (unpacked 296, stored 300, method 304), data 305.
//  2.10 in "Sub": root block 20 (subfolders 24 = 1, files 28 = 0), subfolder record 32, "Sub"
//        block 296 (subfolders 300, files 304), file record 308 (offset 568), data block 572.
const Damage kDamages[] = {
    {"count past the end", 103, vx::PACK_STORED, false, Damage::kSet32, 8, 0x7FFFFFFF},
    {"negative count", 103, vx::PACK_STORED, false, Damage::kSet32, 8, 0xFFFFFFFF},
    {"entry offset past the end", 103, vx::PACK_STORED, false, Damage::kSet32, 12, 0x00FFFFFF},
    {"entry header cut by the end", 103, vx::PACK_STORED, false, Damage::kSet32ToSizeLess, 12, 59},
    {"name without terminator", 103, vx::PACK_STORED, false, Damage::kFill, 16, 48},
    {"stored data past the end", 103, vx::PACK_STORED, false, Damage::kAdd32, 68, 1},
    {"unpacked size beyond 2 GiB", 103, vx::PACK_STORED, false, Damage::kSet32, 68, 0x80000000},
    {"stream shorter than its size", 103, vx::PACK_LZRW3, false, Damage::kAdd32, 68, 1},
    {"stream longer than its size", 103, vx::PACK_LZRW3, false, Damage::kAdd32, 68, -1},
    {"stream claiming 2 GiB", 103, vx::PACK_LZRW3, false, Damage::kSet32, 68, 0x7FFFFFFF},
    {"stream past the end", 103, vx::PACK_LZRW3, false, Damage::kAdd32, 64, 1},
    {"stream cut short", 103, vx::PACK_LZRW3, false, Damage::kAdd32, 64, -1},
    {"gzip in 1.03", 103, vx::PACK_STORED, false, Damage::kSet8, 72, 2},
    {"unknown method", 103, vx::PACK_STORED, false, Damage::kSet8, 72, 15},

    {"count past the end", 210, vx::PACK_STORED, false, Damage::kSet32, 16, 0x7FFFFFFF},
    {"count of 0 below the records", 210, vx::PACK_STORED, false, Damage::kSet32, 16, 0},
    {"subfolders past the end", 210, vx::PACK_STORED, false, Damage::kSet32, 24, 0x10000},
    {"files past the end", 210, vx::PACK_STORED, false, Damage::kSet32, 28, 0x10000},
    {"file name without terminator", 210, vx::PACK_STORED, false, Damage::kFill, 32, 260},
    {"data offset past the end", 210, vx::PACK_STORED, false, Damage::kSet32, 292, 0x00FFFFFF},
    {"data block cut by the end", 210, vx::PACK_STORED, false, Damage::kSet32ToSizeLess, 292, 5},
    {"stored size past the end", 210, vx::PACK_STORED, false, Damage::kAdd32, 300, 1},
    {"stored size unlike unpacked", 210, vx::PACK_STORED, false, Damage::kAdd32, 296, -1},
    {"unpacked size beyond 2 GiB", 210, vx::PACK_STORED, false, Damage::kSet32, 296, 0x80000000},
    {"stream shorter than its size", 210, vx::PACK_LZRW3, false, Damage::kAdd32, 296, 1},
    {"stream longer than its size", 210, vx::PACK_LZRW3, false, Damage::kAdd32, 296, -1},
    {"gzip shorter than its size", 210, vx::PACK_GZIP, false, Damage::kAdd32, 296, 1},
    {"gzip longer than its size", 210, vx::PACK_GZIP, false, Damage::kAdd32, 296, -1},
    {"unknown method", 210, vx::PACK_STORED, false, Damage::kSet8, 304, 3},
    {"folder name without terminator", 210, vx::PACK_STORED, true, Damage::kFill, 32, 260},
    {"subfolder's files past the end", 210, vx::PACK_STORED, true, Damage::kSet32, 304, 0x10000},
    {"subfolder's subfolders past the end", 210, vx::PACK_STORED, true, Damage::kSet32, 300, 9},
    {"data offset in a folder past the end", 210, vx::PACK_STORED, true, Damage::kSet32, 568,
     0x7FFFFFF0},
};

void Apply(const Damage& damage, Bytes& pack)
{
    auto get32 = [&](size_t at) {
        // Reads a little-endian 32-bit field, the layout both versions use.
        return uint32_t(pack[at]) | uint32_t(pack[at + 1]) << 8 | uint32_t(pack[at + 2]) << 16 |
               uint32_t(pack[at + 3]) << 24;
    };
    auto set32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; i++)
            pack[at + i] = uint8_t(value >> (8 * i));
    };
    switch (damage.kind) {
    case Damage::kSet32: set32(damage.at, uint32_t(damage.value)); break;
    // A value of -1 becomes 0xFFFFFFFF, so the addition wraps around to a subtraction. A size of
    // 100 becomes 99.
    case Damage::kAdd32: set32(damage.at, get32(damage.at) + uint32_t(damage.value)); break;
    case Damage::kSet8: pack[damage.at] = uint8_t(damage.value); break;
    case Damage::kFill: memset(&pack[damage.at], 'x', size_t(damage.value)); break;
    // With at 12 and value 59, the 1.03 entry offset becomes size - 59. The 60-byte entry header
    // (bytes 16 to 76) then runs one byte past the end. For 2.10, value 5 leaves 5 bytes for the
    // 9-byte data block.
    case Damage::kSet32ToSizeLess: set32(damage.at, uint32_t(pack.size() - damage.value)); break;
    }
}

TEST_F(Packs, DamagedPacksGiveNothingFromEveryLoader)
{
    // Once as a picture (for the buffer, picture and sound loaders) and once as font text.
    const Bytes picture = Png(4, 4), text = Of("Courier, 20");
    for (const Damage& damage : kDamages) {
        // Picture bytes exercise the buffer, picture and sound loaders, and font text exercises
        // the font loader, so every loader is shown to work before the damage.
        for (const Bytes* content : {&picture, &text}) {
            SCOPED_TRACE(std::string(damage.what) + ", version " + std::to_string(damage.version) +
                         (content == &text ? ", font text" : ", picture"));
            const char* name = damage.inFolder ? "Sub\\x.png" : "x.png";
            // The table's offsets hold only for this exact pack: one entry named x.png, in the
            // root or in Sub.
            Bytes pack = Build(damage.version, damage.method, {{name, *content}});
            // The layout the offsets above assume: where the entry's data begin.
            const size_t offsetAt = damage.version == 103 ? 12 : damage.inFolder ? 568 : 292;
            const uint32_t dataAt = damage.version == 103 ? 16 : damage.inFolder ? 572 : 296;
            ASSERT_EQ(memcmp(&pack[offsetAt], &dataAt, 4), 0);

            vx::OpenPack(Save("good.vpf", pack).c_str());
            Made made = LoadEveryWay(name, 0);
            // Only loaders that can succeed on the content are counted, so the maximum is 3 kinds
            // × 2 = 6 for text and 4 × 2 = 8 for a picture.
            const int good = content == &text ? made.buffers + made.sounds + made.fonts
                                              : made.buffers + made.images + made.framed + made.sounds;
            EXPECT_EQ(good, content == &text ? 6 : 8) << "the undamaged pack";
            vx::ClosePack();

            // The damaged pack replaces the good one under another name. All ten loads on it must
            // give 0.
            Apply(damage, pack);
            vx::OpenPack(Save("bad.vpf", pack).c_str());
            EXPECT_EQ(LoadEveryWay(name, 0).Total(), 0);
            vx::ClosePack();
        }
    }
}

TEST_F(Packs, RecordsBeyondTheCountAreNotKept)
{
    Bytes pack = Build(210, vx::PACK_STORED, {{"a.txt", Of("one")}, {"b.txt", Of("two")}});
    // Byte 16 is the low byte of the 2.10 count. With a count of 1, only the first record in the
    // sorted root, a.txt, is kept.
    pack[16] = 1;   // the header's count: one file, though the root holds two records
    vx::PackFile file;
    file.Open(Save("short-count.vpf", pack).c_str());
    ASSERT_EQ(file.EntryCount(), 1);
    EXPECT_EQ(file.FindEntry("a.txt"), 0);
    EXPECT_EQ(file.FindEntry("b.txt"), -1);
}

TEST_F(Packs, DeepTreesOpenWithoutRecursion)
{
    // 20000 nested folders, a file in the deepest: the reader must not use the call stack.
    const int depth = 20000;
    // A 16-byte header holding the version string followed by zeros, then a count of one file at
    // offset 16.
    Bytes pack = Of("VXPF2.10");
    pack.resize(16, 0);
    pack.insert(pack.end(), {1, 0, 0, 0});
    // There are depth + 1 levels, each a 12-byte folder block with subfolders at +4 and files at
    // +8, followed by a 264-byte record: a 260-byte name and a 4-byte offset. Every level but the
    // last has one subfolder named d; the last holds one file named f.
    for (int level = 0; level <= depth; level++) {
        bool last = level == depth;
        Bytes block(12 + 264, 0);
        block[4] = last ? 0 : 1;    // subfolders
        block[8] = last ? 1 : 0;    // files
        block[12] = last ? 'f' : 'd';
        pack.insert(pack.end(), block.begin(), block.end());
    }
    // The final four bytes are the file record's offset. They are pointed at the end of the pack,
    // where its data block goes next.
    uint32_t offset = uint32_t(pack.size());
    memcpy(&pack[pack.size() - 4], &offset, 4);
    // A data block with unpacked size 2, stored size 2 and method 0, followed by the two bytes
    // "ok".
    pack.insert(pack.end(), {2, 0, 0, 0, 2, 0, 0, 0, 0, 'o', 'k'});
    vx::PackFile file;
    file.Open(Save("deep.vpf", pack).c_str());
    ASSERT_EQ(file.Version(), 210);
    std::string path;
    // The file's full path is 20000 "d\" folders followed by f.
    for (int level = 0; level < depth; level++)
        path += "d\\";
    const int index = file.FindEntry((path + "f").c_str());
    ASSERT_EQ(index, 0);
    EXPECT_EQ(Bytes(file.EntryData(0), file.EntryData(0) + 2), Of("ok"));
}

//------------------------------------------------------------------------------------------------
// The writer
//------------------------------------------------------------------------------------------------

TEST_F(Packs, WriterRefusesWhatTheReaderCouldNotFind)
{
    // 1.03 names sit in a 48-byte field (bytes 16 to 64) and 2.10 names in 260 bytes (32 to 292),
    // each with its terminator. That allows 47 and 259 characters at most.
    struct Case {
        const char* what;
        int version, method;
        std::vector<std::string> names;
    } cases[] = {
        {"48-character 1.03 name", 103, vx::PACK_STORED, {std::string(48, 'n')}},
        {"260-character 2.10 name", 210, vx::PACK_STORED, {"Sound\\" + std::string(260, 'n')}},
        {"260-character 2.10 folder", 210, vx::PACK_STORED, {std::string(260, 'd') + "\\f"}},
        {"empty 1.03 name", 103, vx::PACK_STORED, {""}},
        {"empty 2.10 folder", 210, vx::PACK_STORED, {"Sound\\\\f.wav"}},
        {"leading backslash", 210, vx::PACK_STORED, {"\\f.wav"}},
        {"names differing in case", 103, vx::PACK_STORED, {"a.png", "A.PNG"}},
        {"files differing in case", 210, vx::PACK_STORED, {"Sub\\a.png", "Sub\\A.png"}},
        {"folders differing in case", 210, vx::PACK_STORED, {"Sub\\a.png", "SUB\\b.png"}},
        {"gzip in 1.03", 103, vx::PACK_GZIP, {"a.png"}},
        {"unknown method", 210, 3, {"a.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PackInput> inputs;
        for (const std::string& name : c.names)
            inputs.push_back({name, Of("bytes")});
        // The output starts non-empty so the check can show that a refusal clears it.
        Bytes pack{1, 2, 3};
        std::string error;
        EXPECT_FALSE(vx::BuildPack(c.version, c.method, inputs, &pack, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(pack.empty());
    }
    // The longest names that fit.
    Bytes pack;
    std::string error;
    // Names of 47 characters for 1.03, and 259 characters for both folder and file in 2.10, are
    // accepted.
    EXPECT_TRUE(vx::BuildPack(103, vx::PACK_STORED, {{std::string(47, 'n'), Of("x")}}, &pack, &error));
    EXPECT_TRUE(vx::BuildPack(210, vx::PACK_STORED,
                              {{std::string(259, 'd') + "\\" + std::string(259, 'f'), Of("x")}},
                              &pack, &error));
}

TEST_F(Packs, WriterIsDeterministicAndPicksTheSmallestMethod)
{
    std::vector<PackInput> inputs = Assets();
    // The same inputs in reverse order must give identical bytes, because the writer sorts them
    // itself.
    std::vector<PackInput> reversed(inputs.rbegin(), inputs.rend());
    for (int version : {103, 210})
        EXPECT_EQ(Build(version, vx::PACK_SMALLEST, inputs), Build(version, vx::PACK_SMALLEST, reversed));

    // Seeded pseudo-random bytes, the same on every run, that no method shrinks, so stored must
    // win for noise.bin.
    Bytes noise(3000);
    std::mt19937 random(5);
    for (uint8_t& b : noise)
        b = uint8_t(random());
    inputs.push_back({"noise.bin", noise});
    for (int version : {103, 210}) {
        SCOPED_TRACE(version);
        // A gzip pack is built and opened only for 2.10, the version that accepts it.
        vx::PackFile smallest, stored, lzrw3, gzip;
        smallest.Open(Save("smallest.vpf", Build(version, vx::PACK_SMALLEST, inputs)).c_str());
        stored.Open(Save("stored.vpf", Build(version, vx::PACK_STORED, inputs)).c_str());
        lzrw3.Open(Save("lzrw3.vpf", Build(version, vx::PACK_LZRW3, inputs)).c_str());
        if (version == 210)
            gzip.Open(Save("gzip.vpf", Build(version, vx::PACK_GZIP, inputs)).c_str());
        // Every pack has the same sorted entries, so index i names the same asset in each.
        for (int i = 0; i < smallest.EntryCount(); i++) {
            vx::PackEntryInfo best, a, b, c;
            ASSERT_TRUE(smallest.DescribeEntry(i, &best));
            ASSERT_TRUE(stored.DescribeEntry(i, &a));
            ASSERT_TRUE(lzrw3.DescribeEntry(i, &b));
            // PACK_SMALLEST must store each entry at exactly the smallest size any single method
            // gives it.
            uint32_t least = std::min(a.storedSize, b.storedSize);
            if (version == 210) {
                ASSERT_TRUE(gzip.DescribeEntry(i, &c));
                least = std::min(least, c.storedSize);
            }
            EXPECT_EQ(best.storedSize, least) << best.path;
            EXPECT_EQ(a.method, vx::PACK_STORED);
            EXPECT_EQ(b.method, vx::PACK_LZRW3);
            if (best.path == "noise.bin") {
                EXPECT_EQ(best.method, vx::PACK_STORED);
            }
        }
    }
}

}  // namespace
