// Files, folders and special paths: handles and their limit, the engine's own position and
// size at open, line and text reading, little-endian values, buffers, temporary files, folder
// listings and Windows-style paths resolved onto the Linux file system.

#include "engine/data/pack_file.h"
#include "engine/internal.h"
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test runs in a fresh folder of its own, made current, and leaves no open entry behind.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        vx::DestroyFileRegistry();
        ASSERT_TRUE(scratch.MakeAndEnter("vantrex_files_"));
        folder_ = scratch.path;
    }

    void TearDown() override {
        vx::DestroyFileRegistry();
        vx::DestroyBufferRegistry();
        scratch.Remove();
    }

    TestFolder scratch;
    fs::path folder_;
};

std::string Text(const vx::VString& s)
{
    return s.c_str();
}

TEST_F(Files, FileTypeTellsFilesFoldersAndMissingPaths)
{
    WriteText("plain.txt", "x");
    fs::create_directory("data");
    WriteText("data/mv.sav", "");
    EXPECT_EQ(vx::FileType("plain.txt"), 1);
    EXPECT_EQ(vx::FileType("data"), 2);
    EXPECT_EQ(vx::FileType("DATA"), 2);
    EXPECT_EQ(vx::FileType("Data\\MV.sav"), 1);
    EXPECT_EQ(vx::FileType("missing"), 0);
    EXPECT_EQ(vx::FileType("data\\missing.sav"), 0);

    // Only the path itself counts as a regular file: not a link to one, nor a FIFO.
    fs::create_symlink(folder_ / "plain.txt", "link.txt");
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    EXPECT_EQ(vx::FileIsRegular("Data\\MV.sav"), 1);
    EXPECT_EQ(vx::FileIsRegular("link.txt"), 0);
    EXPECT_EQ(vx::FileType("link.txt"), 1);
    for (const char* other : {"data", "pipe", "missing"})
        EXPECT_EQ(vx::FileIsRegular(other), 0) << other;
}

TEST_F(Files, CreatedFileIsAtItsEndAtOnce)
{
    int handle = vx::FileCreate("new.bin");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(vx::FileEof(handle), 1);
    EXPECT_EQ(vx::FileSizeOpen(handle), 0);
    vx::FileWriteInt(handle, 7);
    EXPECT_EQ(vx::FilePos(handle), 4);
    EXPECT_EQ(vx::FileSizeOpen(handle), 0);  // The size stays the one seen at open
    vx::FileClose(handle);
    EXPECT_EQ(vx::FileSize("new.bin"), 4);
}

TEST_F(Files, OpenFailsOnMissingFilesAndFolders)
{
    fs::create_directory("folder");
    EXPECT_EQ(vx::FileOpenRead("missing"), 0);
    EXPECT_EQ(vx::FileOpenUpdate("missing"), 0);
    EXPECT_FALSE(fs::exists("missing"));
    EXPECT_EQ(vx::FileOpenRead("folder"), 0);
    EXPECT_EQ(vx::FileSize("folder"), 0);
    EXPECT_EQ(vx::FileSize("missing"), 0);
}

// A FIFO would block an open until some writer came, a device would read for ever: neither is
// a file. Every way the engine opens a file answers at once as for a missing one, and leaves
// the FIFO where it was. (The alarm ends the test program should an open wait after all.)
TEST_F(Files, FifosAndDevicesAreNotFilesAndNeverBlock)
{
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    alarm(30);
    EXPECT_EQ(vx::FileOpenRead("pipe"), 0);
    EXPECT_EQ(vx::FileOpenUpdate("PIPE"), 0);
    EXPECT_EQ(vx::FileCreate("pipe"), 0);
    EXPECT_EQ(vx::FileSize("pipe"), 0);
    vx::FileCopy("pipe", "copy");
    EXPECT_FALSE(fs::exists("copy"));
    EXPECT_EQ(vx::LoadFileDecrypted("pipe", "key"), 0);
    vx::PackFile pack;
    pack.Open("pipe");
    EXPECT_EQ(pack.Version(), 0);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(plat::ReadWholeFile("pipe", &bytes, 1000));
    EXPECT_EQ(vx::FileOpenRead("/dev/zero"), 0);
    EXPECT_EQ(vx::FileOpenUpdate("/dev/null"), 0);
    alarm(0);
    EXPECT_TRUE(fs::is_fifo("pipe"));

    // A regular file still opens in every mode, and "wb+" still empties it.
    WriteText("plain", "abc");
    int read = vx::FileOpenRead("plain");
    EXPECT_EQ(vx::FileSizeOpen(read), 3);
    vx::FileClose(read);
    int created = vx::FileCreate("plain");
    EXPECT_EQ(vx::FileSizeOpen(created), 0);
    vx::FileClose(created);
}

// What a whole-file replace of "mv.sav" leaves when its process dies is "mv.sav.XXXXXX": exactly
// those go, and nothing else. A name being written by a running program is locked by it.
TEST_F(Files, StaleTemporariesOfAFileAreRemovedAndNothingElse)
{
    fs::create_directory("data");
    const std::vector<std::string> stale = {"data/mv.sav.AbC123", "data/mv.sav.zzzzzz",
                                            "data/mv.sav.000000"};
    const std::vector<std::string> kept = {
        "data/mv.sav",        "data/mv.sav.AbC12",   "data/mv.sav.AbC1234", "data/mv.sav.AbC-12",
        "data/mv.sav.bak",    "data/mv.save.AbC123", "data/xmv.sav.AbC123", "data/mv.sa.AbC123",
        "data/.mv.sav.AbC123", "mv.sav.AbC123"};
    for (const std::string& name : stale) WriteText(name, "x");
    for (const std::string& name : kept) WriteText(name, "x");
    fs::create_directory("data/mv.sav.D1r123");
    fs::create_symlink(folder_ / "data" / "mv.sav", "data/mv.sav.L1nk12");
    WriteText("data/mv.sav.L0cked", "x");
    int writer = open("data/mv.sav.L0cked", O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);

    vx::RemoveStaleTemporaries("Data\\MV.sav");

    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_TRUE(fs::is_directory("data/mv.sav.D1r123"));
    EXPECT_TRUE(fs::is_symlink("data/mv.sav.L1nk12"));
    EXPECT_TRUE(fs::exists("data/mv.sav.L0cked"));
    close(writer);
    vx::RemoveStaleTemporaries("data/mv.sav");
    EXPECT_FALSE(fs::exists("data/mv.sav.L0cked"));

    // FileReplace leaves no temporary of its own, and what it wrote is the file.
    EXPECT_EQ(vx::FileReplace("data/mv.sav", "12345678", 8), 1);
    EXPECT_EQ(ReadText("data/mv.sav"), "12345678");
}

// A file lock has one holder at a time, whether another program or another lock in this one: it
// is busy without waiting, waited for otherwise, and free again once let go (the holder still
// running). Where no lock file can be made or opened the answer is -1 at once, and a link is not
// followed to make one. (The alarm ends the test program should a lock wait for ever.)
TEST_F(Files, AFileLockHasOneHolderAtATime)
{
    alarm(30);
    int held[2], letGo[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(letGo), 0);
    pid_t other = fork();
    if (other == 0) {
        int lock = vx::FileLock("game.lock", 0);
        char got = lock > 0 ? 'y' : 'n';
        if (write(held[1], &got, 1) != 1 || read(letGo[0], &got, 1) != 1)
            _exit(1);
        usleep(100 * 1000);     // long enough for the test to be waiting
        vx::FileUnlock(lock);
        pause();
        _exit(0);
    }
    char got = 0;
    ASSERT_EQ(read(held[0], &got, 1), 1);
    EXPECT_EQ(got, 'y');
    EXPECT_EQ(vx::FileLock("Game.lock", 0), 0) << "another program holds it";
    ASSERT_EQ(write(letGo[1], &got, 1), 1);
    int waited = vx::FileLock("game.lock", 1);
    EXPECT_GT(waited, 0) << "had once the other let go";
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    for (int end : {held[0], held[1], letGo[0], letGo[1]})
        close(end);

    EXPECT_EQ(vx::FileLock("game.lock", 0), 0) << "a second lock in this program waits like any";
    for (int stray : {0, -1, waited + 1, 17})
        vx::FileUnlock(stray);
    EXPECT_EQ(vx::FileLock("game.lock", 0), 0) << "a stray handle let go of the lock";
    vx::FileUnlock(waited);
    int again = vx::FileLock("game.lock", 0);
    EXPECT_GT(again, 0);
    vx::FileUnlock(again);
    EXPECT_TRUE(fs::is_regular_file("game.lock"));

    ASSERT_EQ(mkfifo("pipe.lock", 0644), 0);
    fs::create_symlink(folder_ / "elsewhere.lock", "link.lock");
    for (const char* path : {"pipe.lock", "link.lock", "missing/game.lock"})
        EXPECT_EQ(vx::FileLock(path, 1), -1) << path;
    EXPECT_FALSE(fs::exists("elsewhere.lock"));
    alarm(0);
}

// The private temporary folder carries its owner's process id; making one removes those of
// processes that are gone (with what they held) and leaves everything else: a living owner's
// folder, names not exactly of that form, and files.
TEST_F(Files, TempFolderRemovesTheFoldersOfDeadOwnersOnly)
{
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    fs::create_directory("tmp");
    const std::string d = std::to_string(dead), live = std::to_string(getppid());
    const std::vector<std::string> gone = {"vantrex-" + d + "-AbC123", "vantrex-" + d + "-zzzzzz"};
    const std::vector<std::string> kept = {"vantrex-" + live + "-AbC123", "vantrex-AbC123",
                                           "vantrex-" + d + "-AbC12", "vantrex-" + d + "AbC123",
                                           "vantrex-0" + d + "-AbC123", "vantrex--AbC123",
                                           "Vantrex-" + d + "-AbC123", "vantrex-" + d + "-AbC123x"};
    for (const std::string& name : gone) {
        fs::create_directory("tmp/" + name);
        WriteText("tmp/" + name + "/deng.wav", "x");
    }
    for (const std::string& name : kept) fs::create_directory("tmp/" + name);
    WriteText("tmp/vantrex-" + d + "-F1le12", "x");

    const char* old = getenv("TMPDIR");
    const std::string oldValue = old ? old : "";
    plat::RemoveTempFolder();
    setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
    const std::string mine = plat::TempFolder();
    if (old)
        setenv("TMPDIR", oldValue.c_str(), 1);
    else
        unsetenv("TMPDIR");

    const std::string prefix = (folder_ / "tmp").string() + "/vantrex-" + std::to_string(getpid()) + "-";
    EXPECT_EQ(mine.substr(0, prefix.size()), prefix);
    for (const std::string& name : gone) EXPECT_FALSE(fs::exists("tmp/" + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::is_directory("tmp/" + name)) << name;
    EXPECT_TRUE(fs::exists("tmp/vantrex-" + d + "-F1le12"));
    plat::RemoveTempFolder();
    EXPECT_FALSE(fs::exists(mine));
}

struct Line {
    std::string text;
    int position;  // FilePos after reading it
};

struct LineCase {
    const char* what;
    std::string bytes;
    std::vector<Line> lines;
};

TEST_F(Files, ReadLineHandlesEveryLineEnd)
{
    const LineCase cases[] = {
        {"CR LF", "a\r\nb", {{"a", 3}, {"b", 5}}},
        {"LF", "ab\ncd\n", {{"ab", 3}, {"cd", 6}}},
        {"lone CR", "a\rb", {{"a", 2}, {"b", 4}}},
        {"CR CR", "a\r\rb", {{"a", 2}, {"", 3}, {"b", 5}}},
        {"LF CR", "a\n\rb", {{"a", 2}, {"", 3}, {"b", 5}}},
        {"empty lines", "\r\n\n", {{"", 2}, {"", 3}}},
        {"CR at the end", "a\r", {{"a", 2}}},
        {"no line end", "abc", {{"abc", 4}}},
    };
    for (const LineCase& c : cases) {
        WriteText("lines.txt", c.bytes);
        int handle = vx::FileOpenRead("lines.txt");
        ASSERT_NE(handle, 0) << c.what;
        for (const Line& line : c.lines) {
            EXPECT_EQ(Text(vx::FileReadLine(handle)), line.text) << c.what;
            EXPECT_EQ(vx::FilePos(handle), line.position) << c.what;
        }
        EXPECT_EQ(vx::FileEof(handle), 1) << c.what;
        vx::FileClose(handle);
    }
}

TEST_F(Files, OverlongLineAndTextAreConsumedWholeAndCut)
{
    WriteText("long.txt", std::string(1500, 'x') + "\r\nnext\n" + std::string(2000, 'y') +
                              std::string(1, '\0') + "z" + std::string(1, '\0'));
    int handle = vx::FileOpenRead("long.txt");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(Text(vx::FileReadLine(handle)), std::string(1023, 'x'));
    EXPECT_EQ(vx::FilePos(handle), 1502);
    EXPECT_EQ(Text(vx::FileReadLine(handle)), "next");
    EXPECT_EQ(vx::FilePos(handle), 1507);
    EXPECT_EQ(Text(vx::FileReadString(handle)), std::string(1023, 'y'));
    EXPECT_EQ(vx::FilePos(handle), 3508);
    EXPECT_EQ(Text(vx::FileReadString(handle)), "z");
    EXPECT_EQ(vx::FilePos(handle), 3510);
    EXPECT_EQ(vx::FileEof(handle), 1);
}

TEST_F(Files, TextsAndLinesRoundTrip)
{
    int handle = vx::FileCreate("texts.bin");
    vx::FileWriteString(handle, "hello");
    vx::FileWriteLine(handle, "line");
    vx::FileWriteString(handle, "");
    EXPECT_EQ(vx::FilePos(handle), 13);
    vx::FileClose(handle);
    EXPECT_EQ(ReadText("texts.bin"), std::string("hello\0line\r\n\0", 13));

    handle = vx::FileOpenRead("texts.bin");
    EXPECT_EQ(Text(vx::FileReadString(handle)), "hello");
    EXPECT_EQ(vx::FilePos(handle), 6);
    EXPECT_EQ(Text(vx::FileReadLine(handle)), "line");
    EXPECT_EQ(vx::FilePos(handle), 12);
    EXPECT_EQ(Text(vx::FileReadString(handle)), "");
    EXPECT_EQ(vx::FilePos(handle), 13);
    // A text that meets the end of the file still counts its missing terminator.
    EXPECT_EQ(Text(vx::FileReadString(handle)), "");
    EXPECT_EQ(vx::FilePos(handle), 14);
}

TEST_F(Files, TypedValuesAreLittleEndianOnDisk)
{
    int handle = vx::FileCreate("values.bin");
    vx::FileWriteByte(handle, 0x1AB);
    vx::FileWriteShort(handle, 0xBEEF);
    vx::FileWriteInt(handle, -2);
    vx::FileWriteFloat(handle, 1.5f);
    EXPECT_EQ(vx::FilePos(handle), 11);
    vx::FileClose(handle);

    EXPECT_EQ(ReadText("values.bin"),
              std::string("\xAB\xEF\xBE\xFE\xFF\xFF\xFF\x00\x00\xC0\x3F", 11));

    handle = vx::FileOpenRead("values.bin");
    EXPECT_EQ(vx::FileSizeOpen(handle), 11);
    EXPECT_EQ(vx::FileReadByte(handle), 0xAB);
    EXPECT_EQ(vx::FileReadShort(handle), 0xBEEF);
    EXPECT_EQ(vx::FileReadInt(handle), -2);
    EXPECT_EQ(vx::FileReadFloat(handle), 1.5f);
    EXPECT_EQ(vx::FileEof(handle), 1);
    EXPECT_EQ(vx::FileAvail(handle), 0);
}

TEST_F(Files, ReadPastTheEndGivesZeroAndCountsOnlyWhatCame)
{
    WriteText("short.bin", "\x01\x02\x03");
    int handle = vx::FileOpenRead("short.bin");
    EXPECT_EQ(vx::FileReadInt(handle), 0);
    EXPECT_EQ(vx::FilePos(handle), 3);
    EXPECT_EQ(vx::FileReadByte(handle), 0);
    EXPECT_EQ(vx::FilePos(handle), 3);

    vx::FileSeek(handle, 1);
    EXPECT_EQ(vx::FilePos(handle), 1);
    EXPECT_EQ(vx::FileAvail(handle), 2);
    EXPECT_EQ(vx::FileReadShort(handle), 0x0302);
}

TEST_F(Files, UpdateModeMixesReadsAndWritesAtTheRightPlace)
{
    WriteText("update.bin", "abcdef");
    int handle = vx::FileOpenUpdate("update.bin");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(vx::FileReadByte(handle), 'a');
    vx::FileWriteByte(handle, 'X');
    EXPECT_EQ(vx::FileReadByte(handle), 'c');
    vx::FileSeek(handle, 5);
    vx::FileWriteShort(handle, 'Y' | ('Z' << 8));
    EXPECT_EQ(vx::FilePos(handle), 7);
    vx::FileClose(handle);
    EXPECT_EQ(ReadText("update.bin"), "aXcdeYZ");
}

TEST_F(Files, BadHandlesReadNothingAndWriteNothing)
{
    fs::create_directory("folder");
    int folder = vx::FolderOpen("folder");
    ASSERT_NE(folder, 0);
    for (int bad : {0, -1, 257, 200, folder}) {
        EXPECT_EQ(vx::FileReadInt(bad), 0) << bad;
        EXPECT_EQ(vx::FileReadFloat(bad), 0.0f) << bad;
        EXPECT_EQ(Text(vx::FileReadLine(bad)), "") << bad;
        EXPECT_EQ(Text(vx::FileReadString(bad)), "") << bad;
        EXPECT_EQ(vx::FilePos(bad), 0) << bad;
        EXPECT_EQ(vx::FileEof(bad), 0) << bad;
        vx::FileWriteInt(bad, 1);
        vx::FileWriteLine(bad, "x");
        vx::FileSeek(bad, 3);
        vx::FileClose(bad);
    }
    EXPECT_FALSE(Text(vx::FolderNext(folder)).empty());  // FileClose left the folder alone
}

TEST_F(Files, RegistryHoldsAtMost256OpenEntries)
{
    WriteText("shared.txt", "x");
    std::vector<int> handles;
    for (int i = 0; i < 256; ++i) handles.push_back(vx::FileOpenRead("shared.txt"));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(handles[i], i + 1);

    EXPECT_EQ(vx::FileOpenRead("shared.txt"), 0);
    EXPECT_EQ(vx::FileCreate("unmade.txt"), 0);
    EXPECT_FALSE(fs::exists("unmade.txt"));  // A full registry creates no file
    EXPECT_EQ(vx::FolderOpen("."), 0);

    vx::FileClose(100);
    EXPECT_EQ(vx::FileName(100).c_str(), std::string());
    EXPECT_EQ(vx::FileOpenRead("shared.txt"), 100);
}

TEST_F(Files, TemporaryFileKeepsItsNameAfterCloseAndGoesAtDestroy)
{
    const std::string temp = vx::SpecialFolder("tempdir").c_str();
    ASSERT_FALSE(temp.empty());
    ASSERT_EQ(temp.back(), '/');

    int named = vx::FileCreateTemp("sound.wav");
    ASSERT_NE(named, 0);
    vx::FileWriteInt(named, 42);
    vx::FileClose(named);
    EXPECT_EQ(Text(vx::FileName(named)), temp + "sound.wav");
    EXPECT_EQ(ReadText(temp + "sound.wav"), std::string("\x2A\0\0\0", 4));
    vx::FileClose(named);  // A second close keeps the record too
    EXPECT_EQ(Text(vx::FileName(named)), temp + "sound.wav");

    int unique = vx::FileCreateTempUnique();
    ASSERT_NE(unique, 0);
    EXPECT_NE(unique, named);  // The closed temporary still holds its slot
    const std::string uniqueName = Text(vx::FileName(unique));
    EXPECT_EQ(uniqueName.rfind(temp + "VTX", 0), 0u) << uniqueName;
    EXPECT_GT(uniqueName.size(), temp.size() + 3);
    EXPECT_EQ(uniqueName.find('/', temp.size()), std::string::npos);
    EXPECT_EQ(vx::FileType(uniqueName.c_str()), 1);
    EXPECT_NE(vx::FileCreateTempUnique(), 0);

    vx::DestroyFileRegistry();
    EXPECT_EQ(vx::FileType((temp + "sound.wav").c_str()), 0);
    EXPECT_EQ(vx::FileType(uniqueName.c_str()), 0);
    EXPECT_EQ(vx::FileName(named).c_str(), std::string());
    EXPECT_EQ(vx::FileCreate("again.txt"), 1);  // Usable again after destruction
}

TEST_F(Files, MixedCasePathsFindExistingEntries)
{
    fs::create_directory("data");
    WriteText("data/mv.sav", "save");

    int handle = vx::FileOpenRead("Data\\MV.sav");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(Text(vx::FileName(handle)), "Data\\MV.sav");
    EXPECT_EQ(Text(vx::FileReadLine(handle)), "save");
    vx::FileClose(handle);

    handle = vx::FileCreate("Data\\new.sav");
    ASSERT_NE(handle, 0);
    vx::FileClose(handle);
    EXPECT_TRUE(fs::is_regular_file("data/new.sav"));
    EXPECT_FALSE(fs::exists("Data"));
    EXPECT_EQ(vx::FileSize("DATA\\MV.SAV"), 4);
}

TEST_F(Files, FolderListingIncludesDotEntriesThenEnds)
{
    fs::create_directory("levels");
    WriteText("levels/one.mv", "");
    WriteText("levels/two.mv", "");
    fs::create_directory("levels/sub");

    EXPECT_EQ(vx::FolderOpen("levels/one.mv"), 0);
    EXPECT_EQ(vx::FolderOpen("missing"), 0);

    int handle = vx::FolderOpen("Levels");
    ASSERT_NE(handle, 0);
    std::vector<std::string> names;
    for (std::string name; !(name = Text(vx::FolderNext(handle))).empty();) {
        names.push_back(name);
        ASSERT_LT(names.size(), 10u);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "one.mv", "sub", "two.mv"}));
    EXPECT_EQ(Text(vx::FolderNext(handle)), "");

    vx::FolderClose(handle);
    EXPECT_EQ(Text(vx::FolderNext(handle)), "");
    EXPECT_EQ(vx::FolderOpen("levels"), handle);  // The slot was freed
}

TEST_F(Files, BufferTransfersAreCutToTheBuffer)
{
    int buffer = vx::BufferCreate(10);
    for (int i = 0; i < 10; ++i) vx::BufferWriteByte(buffer, i, 'a' + i);

    int handle = vx::FileCreate("buffer.bin");
    vx::FileWriteBuffer(buffer, handle, 4, 100);
    EXPECT_EQ(vx::FilePos(handle), 6);
    vx::FileWriteBuffer(buffer, handle, 10, 1);
    vx::FileWriteBuffer(buffer, handle, -1, 3);
    vx::FileClose(handle);
    EXPECT_EQ(ReadText("buffer.bin"), "efghij");

    int small = vx::BufferCreate(4);
    handle = vx::FileOpenRead("buffer.bin");
    EXPECT_EQ(vx::FileReadBuffer(small, handle, 1, 100), 3);
    EXPECT_EQ(vx::FilePos(handle), 3);
    EXPECT_EQ(vx::FileReadBuffer(small, handle, 4, 1), 0);
    EXPECT_EQ(vx::BufferReadInt(small, 0), 0 | 'e' << 8 | 'f' << 16 | 'g' << 24);

    int large = vx::BufferCreate(10);
    EXPECT_EQ(vx::FileReadBuffer(large, handle, 0, 10), 3);  // Only what the file still holds
    EXPECT_EQ(vx::FilePos(handle), 6);
}

TEST_F(Files, RawMemoryTransfersUseTheOffset)
{
    const char source[] = "0123456789";
    int handle = vx::FileCreate("raw.bin");
    vx::FileWriteBytes(source, handle, 2, 5);
    vx::FileSeek(handle, 0);
    char target[8] = {};
    EXPECT_EQ(vx::FileReadBytes(target, handle, 1, 7), 5);
    EXPECT_EQ(std::string(target, 8), std::string("\0" "23456\0\0", 8));
    EXPECT_EQ(vx::FileReadBytes(target, handle, 0, -1), 0);
}

TEST_F(Files, FileSystemOperations)
{
    WriteText("source.txt", "fresh");
    WriteText("target.txt", "old and longer");
    vx::FileCopy("SOURCE.TXT", "target.txt");
    EXPECT_EQ(ReadText("target.txt"), "fresh");
    vx::FileCopy("source.txt", "copy.txt");
    EXPECT_EQ(ReadText("copy.txt"), "fresh");
    vx::FileCopy("missing.txt", "target.txt");  // A failed copy leaves the destination alone
    EXPECT_EQ(ReadText("target.txt"), "fresh");
    vx::FileCopy("source.txt", "source.txt");
    EXPECT_EQ(ReadText("source.txt"), "fresh");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);

    vx::FileDelete("Copy.txt");
    EXPECT_FALSE(fs::exists("copy.txt"));

    vx::CreateFolder("Saves");
    EXPECT_TRUE(fs::is_directory("Saves"));
    vx::ChangeFolder("saves");
    EXPECT_EQ(Text(vx::CurrentFolder()), (folder_ / "Saves").string());
    EXPECT_EQ(Text(vx::SpecialFolder("appdir")), Text(vx::CurrentFolder()));
    vx::ChangeFolder("..");
    vx::DeleteFolder("SAVES");
    EXPECT_FALSE(fs::exists("Saves"));
}

// A copy is written beside the destination and renamed over it: a second name of the old file
// keeps the old bytes. It takes the source's permission bits, and a source of several blocks
// comes across whole.
TEST_F(Files, CopyReplacesTheDestinationAndTakesTheSourcesMode)
{
    std::string big(40000, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = char(i * 7 + i / 251);
    WriteText("big.bin", big);
    chmod("big.bin", 0750);
    WriteText("target.bin", "old");
    chmod("target.bin", 0600);
    ASSERT_EQ(link("target.bin", "other-name.bin"), 0);

    vx::FileCopy("big.bin", "target.bin");
    EXPECT_EQ(ReadText("target.bin"), big);
    EXPECT_EQ(ReadText("other-name.bin"), "old");
    struct stat info;
    ASSERT_EQ(stat("target.bin", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

// The folder calls that answer how they went: the system's error number, or success.
TEST_F(Files, FolderCallsTellWhyTheyFailed)
{
    WriteText("file", "in the way");
    EXPECT_EQ(vx::FolderCreateError("Made"), 0);
    struct stat info;
    ASSERT_EQ(stat("Made", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(vx::FolderCreateError("made"), EEXIST);  // Found without regard to letter case
    EXPECT_EQ(vx::FolderCreateError("missing/inner"), ENOENT);
    EXPECT_EQ(vx::FolderCreateError("file/inner"), ENOTDIR);

    EXPECT_EQ(vx::FolderWriteError("MADE"), 0);
    EXPECT_EQ(vx::FolderWriteError("missing"), ENOENT);
    EXPECT_EQ(vx::FolderWriteError("file/inner"), ENOTDIR);

    EXPECT_EQ(vx::ChangeFolder("missing"), 0);
    EXPECT_EQ(vx::ChangeFolder("file"), 0);
    EXPECT_EQ(Text(vx::CurrentFolder()), folder_.string());
    EXPECT_EQ(vx::ChangeFolder("MADE"), 1);
    EXPECT_EQ(Text(vx::CurrentFolder()), (folder_ / "Made").string());
}

TEST_F(Files, FullPathFollowsLinksAndDots)
{
    fs::create_directories("real/inner");
    fs::create_directory_symlink("real", "link");
    fs::create_symlink("nowhere", "dangling");
    const struct {
        std::string path;
        std::string full;
    } cases[] = {
        {".", folder_.string()},
        {"link/inner/..", (folder_ / "real").string()},
        {"LINK\\Inner", (folder_ / "real/inner").string()},
        {(folder_ / "real/./inner").string(), (folder_ / "real/inner").string()},
        {"missing", ""},
        {"dangling", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(vx::FullPath(c.path.c_str())), c.full) << c.path;
}

// The program's own folder holds the program that runs these tests.
TEST_F(Files, ProgramFolderHoldsTheRunningProgram)
{
    const std::string folder = vx::ProgramFolder().c_str();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_TRUE(fs::equivalent(folder + program.filename().string(), "/proc/self/exe"));
}

TEST_F(Files, SpecialFolders)
{
    EXPECT_EQ(Text(vx::SpecialFolder("systemdir")), "/usr/lib");
    EXPECT_EQ(Text(vx::SpecialFolder("windowsdir")), "/usr");
    EXPECT_EQ(Text(vx::SpecialFolder("appdir")), folder_.string());
    EXPECT_EQ(Text(vx::SpecialFolder("homedir")), "");
    const std::string temp = vx::SpecialFolder("tempdir").c_str();
    EXPECT_EQ(vx::FileType(temp.c_str()), 2);
}

TEST_F(Files, CurrentFolderIsEmptyBeyond259Characters)
{
    std::string deep;
    while ((folder_ / deep).string().size() <= 259) {
        deep += std::string(40, 'd') + "/";
    }
    fs::create_directories(deep);
    fs::current_path(deep);
    EXPECT_EQ(Text(vx::CurrentFolder()), "");
}

// Runs ExecFile in a child process and gives its exit status.
int ExecInChild(const char* path)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        vx::ExecFile(path);
        _exit(99);  // ExecFile came back: the program could not be started
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Files, ExecFileReplacesTheProcessWithoutAShell)
{
    fs::create_directory("tools");
    WriteText("tools/run.sh", "#!/bin/sh\nexit 7\n");
    chmod("tools/run.sh", 0755);
    EXPECT_EQ(ExecInChild("Tools\\RUN.SH"), 7);
    EXPECT_EQ(ExecInChild("missing; exit 5"), 99);
}

}  // namespace
