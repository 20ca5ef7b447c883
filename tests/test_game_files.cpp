// The game's three data files: the level file (generated when missing, read back with stale
// image handles replaced, short files), the enciphered highscore file (created at first start,
// round trip, damaged files), the save file (its bytes, missing or unusable files), and the
// replacement of each file as one step.
#include "game_fixture.h"
#include "game/game_data.h"
#include "game/player_files.h"

#include "engine/data/pack_writer.h"
#include "engine/platform/codecs.h"
#include "game/data_file_key.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t LevelBytes = 1224000;
constexpr size_t CellBytes = 24;

// The data files only: no pack, no assets, an empty working folder.
class GameFiles : public GameTest {
protected:
    void SetUp() override { StartGame("100000 end\n", false); }
};
using GameFilesLevels = GameFiles;
using GameFilesHighscores = GameFiles;
using GameFilesSave = GameFiles;
using GameFilesReplace = GameFiles;

// Bytes that differ from their neighbours and from zero, so a shifted or dropped copy shows.
Bytes Pattern(size_t n, uint32_t seed)
{
    Bytes bytes(n);
    uint32_t x = seed;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16) | 1;
    }
    return bytes;
}

Bytes Little(std::initializer_list<uint32_t> values)
{
    Bytes bytes;
    for (uint32_t v : values)
        for (int i = 0; i < 4; i++)
            bytes.push_back(uint8_t(v >> (8 * i)));
    return bytes;
}

Bytes BricksAsBytes()
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(game.bricks);
    return Bytes(p, p + sizeof game.bricks);
}

Bytes TableAsBytes()
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(game.highscores);
    return Bytes(p, p + sizeof game.highscores);
}

Bytes Decipher(const Bytes& stored)
{
    int buffer = vx::DecryptData(stored.data(), int(stored.size()), DataFileKey);
    Bytes plain(vx::BufferData(buffer), vx::BufferData(buffer) + vx::BufferSize(buffer));
    vx::BufferFree(buffer);
    return plain;
}

Bytes Encipher(const Bytes& plain)
{
    int buffer = vx::EncryptData(plain.data(), int(plain.size()), DataFileKey);
    Bytes stored(vx::BufferData(buffer), vx::BufferData(buffer) + vx::BufferSize(buffer));
    vx::BufferFree(buffer);
    return stored;
}

// The image field of every cell set to one value, so files can be compared without it.
Bytes WithImages(Bytes bytes, int32_t image)
{
    for (size_t at = 0; at + 4 <= bytes.size(); at += CellBytes)
        std::memcpy(&bytes[at], &image, 4);
    return bytes;
}

// Root may write anywhere, so a folder's write protection only holds for another user. Under
// root, body runs in a child process that has become "nobody"; true when body ran to its end
// and answered true.
bool RunUnprivileged(bool (*body)())
{
    if (geteuid() != 0)
        return body();
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

//------------------------------------------------------------------------------------------------
// Level file
//------------------------------------------------------------------------------------------------

TEST_F(GameFilesLevels, MissingFileGetsOneBrickPerLevelAndIsWritten)
{
    fs::create_directory("data");
    game.brickImage = vx::CreateBlankImage(48, 16, 32);
    LoadLevels();

    const float columns[17] = {0, 47, 94, 141, 188, 235, 282, 329, 376, 423, 470, 517, 564, 611, 658, 705, 752};
    for (int level = 0; level < LevelCount; level++) {
        for (int k = 0; k < CellCount; k++) {
            const Brick& b = game.bricks[level][k];
            SCOPED_TRACE("level " + std::to_string(level) + " cell " + std::to_string(k));
            EXPECT_EQ(b.image, game.brickImage);
            EXPECT_EQ(b.kind, k == 0 ? Plain : Empty);
            EXPECT_EQ(b.frame, k == 0 ? 1 : 0);
            EXPECT_EQ(b.strength, 1.0f);
            EXPECT_EQ(b.x, columns[k % 17]);
            EXPECT_EQ(b.y, float(16 * (k / 17)));
            if (HasFailure())
                return;
        }
    }
    EXPECT_EQ(ReadBytes("data/levels.mv"), BricksAsBytes());
    EXPECT_EQ(fs::file_size("data/levels.mv"), LevelBytes);
    EXPECT_EQ(LevelFileProblem(), "");
}

TEST_F(GameFilesLevels, MissingDataFolderStillGivesTheLayout)
{
    LoadLevels();
    EXPECT_EQ(game.bricks[99][0].kind, Plain);
    EXPECT_EQ(game.bricks[99][509].y, 464.0f);
    EXPECT_TRUE(fs::is_empty("."));
}

// The brick strip comes from the pack at its first load only, sized to the grid cell.
TEST_F(GameFilesLevels, BrickImageIsLoadedOnceAndSizedToTheCell)
{
    std::vector<uint32_t> sheet(48 * 4 * 16 * 8, 0xFF336699u);
    Bytes png, pack;
    ASSERT_TRUE(plat::EncodePicture(plat::PICTURE_PNG, sheet.data(), 48 * 4, 16 * 8, 48 * 4 * 4, &png));
    std::string error;
    ASSERT_TRUE(vx::BuildPack(210, vx::PACK_STORED, {{"brick.png", png}}, &pack, &error)) << error;
    fs::create_directory("data");
    WriteBytes("data/MV.VPF", pack);

    vx::OpenPack("data\\MV.VPF");
    LoadLevels();
    int first = game.brickImage;
    LoadLevels();
    vx::ClosePack();

    ASSERT_NE(first, 0);
    EXPECT_EQ(game.brickImage, first);
    EXPECT_EQ(vx::ImageWidth(first), 47);
    EXPECT_EQ(vx::ImageHeight(first), 16);
    EXPECT_EQ(vx::ImageHotspotX(first), 0);
    EXPECT_EQ(vx::ImageHotspotY(first), 0);
    EXPECT_EQ(game.bricks[5][0].image, first);
}

// Whatever the file holds is taken as it is, except the image handles, and written back the same.
TEST_F(GameFilesLevels, ReadAndWriteBackKeepsEveryByteButTheImages)
{
    fs::create_directory("data");
    Bytes original = Pattern(LevelBytes, 7);
    WriteBytes("data/levels.mv", original);
    game.brickImage = 5;

    LoadLevels();
    EXPECT_EQ(BricksAsBytes(), WithImages(original, 5));
    SaveLevels();
    Bytes written = ReadBytes("data/levels.mv");
    EXPECT_EQ(written, WithImages(original, 5));
    EXPECT_NE(written, original);
}

// Only a file of exactly the 100 levels is read. Any other length is damaged: nothing of it is
// used (every cell empty), the problem is there to be shown, and the file is left as it is.
TEST_F(GameFilesLevels, OnlyAFileOfExactlyTheLevelsIsRead)
{
    struct Case {
        const char* name;
        size_t length;
    } cases[] = {
        {"empty", 0},
        {"part of the first cell", 10},
        {"two levels and a cut cell", 2 * 12240 + 5 * CellBytes + 7},
        {"one byte short", LevelBytes - 1},
        {"exact", LevelBytes},
        {"longer", LevelBytes + 100},
    };
    fs::create_directory("data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = Pattern(c.length, 11);
        WriteBytes("data/levels.mv", file);
        std::memset(static_cast<void*>(game.bricks), 0xAB, sizeof game.bricks);
        LoadLevels();

        const bool whole = c.length == LevelBytes;
        EXPECT_EQ(BricksAsBytes(), whole ? WithImages(file, game.brickImage) : Bytes(LevelBytes, 0));
        EXPECT_EQ(LevelFileProblem().empty(), whole) << LevelFileProblem();
        EXPECT_EQ(ReadBytes("data/levels.mv"), file);
    }
}

TEST_F(GameFilesLevels, FolderInItsPlaceIsDamaged)
{
    fs::create_directories("data/levels.mv");
    std::memset(static_cast<void*>(game.bricks), 0xAB, sizeof game.bricks);
    LoadLevels();
    EXPECT_EQ(BricksAsBytes(), Bytes(LevelBytes, 0));
    EXPECT_NE(LevelFileProblem().find("data/levels.mv is damaged"), std::string::npos);
    EXPECT_TRUE(fs::is_directory("data/levels.mv"));
}

TEST_F(GameFilesLevels, WriteProtectedFileStillLoads)
{
    fs::create_directory("data");
    WriteBytes("data/levels.mv", Pattern(LevelBytes, 3));
    chmod("data/levels.mv", 0444);
    chmod(".", 0755);
    EXPECT_TRUE(RunUnprivileged([] {
        LoadLevels();
        return BricksAsBytes() == WithImages(Pattern(LevelBytes, 3), game.brickImage);
    }));
}

//------------------------------------------------------------------------------------------------
// Highscore file
//------------------------------------------------------------------------------------------------

TEST_F(GameFilesHighscores, FirstStartCreatesTheFileWithTenEmptyRows)
{
    LoadHighscores();
    Bytes stored = ReadBytes("highscores.MV");
    ASSERT_EQ(stored.size(), 377u);
    EXPECT_EQ(Decipher(stored), Bytes(360, 0));
    EXPECT_EQ(TableAsBytes(), Bytes(360, 0));
}

TEST_F(GameFilesHighscores, TableGoesThroughTheFileEnciphered)
{
    const char* names[HighscoreRows] = {"MARINA", "", "Olu", "a name of thirty-one characters.",
                                        "x", "", "", "Zed", "", "last"};
    Bytes plain(360, 0);
    for (int row = 0; row < HighscoreRows; row++) {
        std::strcpy(game.highscores[row].name, names[row]);
        game.highscores[row].score = 1000005u * uint32_t(row + 1) + 0x01020300u;
        std::memcpy(&plain[size_t(row) * 36], names[row], std::strlen(names[row]));
        Bytes score = Little({game.highscores[row].score});
        std::copy(score.begin(), score.end(), plain.begin() + row * 36 + 32);
    }
    WriteHighscores();

    Bytes stored = ReadBytes("highscores.MV");
    ASSERT_EQ(stored.size(), 377u);
    EXPECT_EQ(Decipher(stored), plain);
    EXPECT_EQ(std::search(stored.begin(), stored.end(), names[0], names[0] + 6), stored.end())
        << "names are readable in the file";

    std::memset(game.highscores, 0, sizeof game.highscores);
    LoadHighscores();
    EXPECT_EQ(TableAsBytes(), plain);
}

// Damaged files never fault; at most 377 bytes are read, and rows the file does not cover keep
// what they held.
TEST_F(GameFilesHighscores, DamagedFilesFillOnlyWhatTheyCover)
{
    const Bytes before = Pattern(360, 21);
    const Bytes table = Pattern(360, 22);
    const Bytes whole = Encipher(table);
    const Bytes garbage = Pattern(5000, 23);

    auto withTail = [](Bytes head, const Bytes& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    auto cutTable = [&](size_t n) {
        Bytes expected = before;
        std::copy(table.begin(), table.begin() + long(n), expected.begin());
        return expected;
    };
    struct Case {
        const char* name;
        Bytes file;
        Bytes expected;
    } cases[] = {
        {"empty", {}, before},
        {"shorter than the header", Bytes(whole.begin(), whole.begin() + 16), before},
        {"header only", Bytes(whole.begin(), whole.begin() + 17), before},
        {"cut inside row 3", Bytes(whole.begin(), whole.begin() + 17 + 3 * 36 + 5), cutTable(3 * 36 + 5)},
        {"followed by other bytes", withTail(whole, garbage), table},
        {"garbage", garbage, Decipher(Bytes(garbage.begin(), garbage.begin() + 377))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes("highscores.MV", c.file);
        std::memcpy(game.highscores, before.data(), 360);
        LoadHighscores();
        EXPECT_EQ(TableAsBytes(), c.expected);
        EXPECT_EQ(ReadBytes("highscores.MV"), c.file) << "reading changed the file";
    }
}

// A table of rows (name, score) as the 360 bytes of the file.
Bytes TableOf(const std::vector<std::pair<const char*, uint32_t>>& rows)
{
    Bytes plain(360, 0);
    for (size_t i = 0; i < rows.size() && i < 10; i++) {
        std::memcpy(&plain[i * 36], rows[i].first, std::strlen(rows[i].first));
        Bytes score = Little({rows[i].second});
        std::copy(score.begin(), score.end(), plain.begin() + long(i * 36 + 32));
    }
    return plain;
}

// Another game on the same player's folder writes the table while this one runs. A row this game
// enters goes into the table as the file holds it then, ties below the rows already there;
// writing again at the end doubles nothing and loses nothing the other game wrote later.
TEST_F(GameFilesHighscores, ARowGoesIntoTheTableAsAnotherGameLeftIt)
{
    const Bytes start = TableOf({{"Skipper", 900}, {"Gull", 500}, {"Tide", 300}, {"Reef", 200},
                                 {"Kelp", 150}, {"Cove", 90}, {"Buoy", 80}, {"Sand", 70},
                                 {"Spray", 60}, {"Drift", 50}});
    struct Case {
        const char* what;
        std::optional<Bytes> other;     // the file as the other game left it; none: removed
        uint32_t score;                 // of this game's row, "Mine"
        Bytes expected;
        int row;                        // where it stands then
    } cases[] = {
        {"theirs above mine",
         TableOf({{"Skipper", 900}, {"Gull", 500}, {"Theirs", 400}, {"Tide", 300}, {"Reef", 200},
                  {"Kelp", 150}, {"Cove", 90}, {"Buoy", 80}, {"Sand", 70}, {"Spray", 60}}),
         100,
         TableOf({{"Skipper", 900}, {"Gull", 500}, {"Theirs", 400}, {"Tide", 300}, {"Reef", 200},
                  {"Kelp", 150}, {"Mine", 100}, {"Cove", 90}, {"Buoy", 80}, {"Sand", 70}}),
         6},
        {"theirs below mine",
         TableOf({{"Skipper", 900}, {"Gull", 500}, {"Tide", 300}, {"Reef", 200}, {"Kelp", 150},
                  {"Theirs", 95}, {"Cove", 90}, {"Buoy", 80}, {"Sand", 70}, {"Spray", 60}}),
         300,
         TableOf({{"Skipper", 900}, {"Gull", 500}, {"Tide", 300}, {"Mine", 300}, {"Reef", 200},
                  {"Kelp", 150}, {"Theirs", 95}, {"Cove", 90}, {"Buoy", 80}, {"Sand", 70}}),
         3},
        {"the same name and score",
         TableOf({{"Skipper", 900}, {"Gull", 500}, {"Tide", 300}, {"Reef", 200}, {"Kelp", 150},
                  {"Mine", 100}, {"Cove", 90}, {"Buoy", 80}, {"Sand", 70}, {"Spray", 60}}),
         100,
         TableOf({{"Skipper", 900}, {"Gull", 500}, {"Tide", 300}, {"Reef", 200}, {"Kelp", 150},
                  {"Mine", 100}, {"Mine", 100}, {"Cove", 90}, {"Buoy", 80}, {"Sand", 70}}),
         6},
        {"ten better rows",
         TableOf(std::vector<std::pair<const char*, uint32_t>>(10, {"Theirs", 2000})), 100,
         TableOf(std::vector<std::pair<const char*, uint32_t>>(10, {"Theirs", 2000})), -1},
        {"the file removed", std::nullopt, 100,
         TableOf({{"Skipper", 900}, {"Gull", 500}, {"Tide", 300}, {"Reef", 200}, {"Kelp", 150},
                  {"Mine", 100}, {"Cove", 90}, {"Buoy", 80}, {"Sand", 70}, {"Spray", 60}}),
         5},
    };
    const Bytes later = TableOf({{"Later", 5000}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("highscores.MV", Encipher(start));
        LoadHighscores();
        if (c.other)
            WriteBytes("highscores.MV", Encipher(*c.other));
        else
            fs::remove("highscores.MV");
        // Entered where this game's own table gives it a place, as the name entry does.
        int at = 0;
        while (c.score <= game.highscores[at].score)
            at++;
        std::memmove(&game.highscores[at + 1], &game.highscores[at], size_t(9 - at) * 36);
        game.highscores[at] = HighscoreRow{"Mine", c.score};

        EXPECT_EQ(KeepNewHighscore(at, ""), c.row);
        EXPECT_EQ(Decipher(ReadBytes("highscores.MV")), c.expected);
        EXPECT_EQ(TableAsBytes(), c.expected);

        // A row of another game's, entered after this one's; then this game ends.
        Bytes theirs = c.expected;
        theirs.insert(theirs.begin(), later.begin(), later.begin() + 36);
        theirs.resize(360);
        WriteBytes("highscores.MV", Encipher(theirs));
        WriteHighscores();
        EXPECT_EQ(Decipher(ReadBytes("highscores.MV")), theirs);
    }
}

TEST_F(GameFilesHighscores, FileThatCannotBeOpenedLeavesTheTable)
{
    fs::create_directory("highscores.MV");
    const Bytes before = Pattern(360, 5);
    std::memcpy(game.highscores, before.data(), 360);
    LoadHighscores();
    EXPECT_EQ(TableAsBytes(), before);
}

//------------------------------------------------------------------------------------------------
// Save file
//------------------------------------------------------------------------------------------------

TEST_F(GameFilesSave, FourLittleEndianValuesWithTheScoreRoundedDown)
{
    struct Case {
        int32_t level, lives;
        uint32_t score, nextLife;
        Bytes expected;
    } cases[] = {
        {4, 2, 1003, 25000, Little({4, 2, 1000, 25000})},
        {0, 3, 0, 25000, Little({0, 3, 0, 25000})},
        {99, 1, 1004, 50000, Little({99, 1, 1000, 50000})},
        {17, -1, 0xFFFFFFFEu, 0xFFFFFFFFu, Little({17, 0xFFFFFFFFu, 0xFFFFFFFAu, 0xFFFFFFFFu})},
    };
    fs::create_directory("data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        WriteSave(c.level, c.lives, c.score, c.nextLife);
        EXPECT_EQ(ReadBytes("data/mv.sav"), c.expected);
    }
    EXPECT_FALSE(fs::exists("Data")) << "the save belongs in the existing data folder";
}

// Every game that can be saved is read back as it was: a short one, a long one that earned many
// lives, one saved a whole step below its next life, and the extremes the signed values allow.
TEST_F(GameFilesSave, ContinueReadsTheSavedGame)
{
    struct Case {
        int32_t level, lives;
        uint32_t score, nextLife;
    } cases[] = {
        {4, 2, 2000, 50000},
        {0, 1, 0, 25000},
        {57, 40, 989000, 1000000},          // 38 extra lives earned
        {99, 4, 0, 50000},                  // saved with 1000 or less: the score became 0
        {12, 3, 74995, 75000},              // five points short of the next life
        {12, 3, 99995, 75000},              // past it by less than a step: one life due
        {98, 85901, 0x7FFFFFFFu - 25000, 0x7FFFFFFFu},
    };
    fs::create_directory("data");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << ", " << c.lives << ", " << c.score << ", " << c.nextLife);
        WriteSave(c.level, c.lives, c.score, c.nextLife);
        game.continueRequested = false;
        ReadSave();
        EXPECT_EQ(game.savedLevel, c.level);
        EXPECT_EQ(game.savedLives, c.lives);
        EXPECT_EQ(game.savedScore, c.score - c.score % 5);
        EXPECT_EQ(game.savedNextLife, c.nextLife);
        EXPECT_TRUE(game.continueRequested);
    }
}

// A save that cannot describe a game (no file, a cut-off one, a level the game does not have,
// values no game can reach) continues as a fresh game rather than one with no lives, with no
// bricks to index, or one that pays a life for every brick.
TEST_F(GameFilesSave, UnusableSaveContinuesAFreshGame)
{
    struct Case {
        const char* name;
        bool exists;
        Bytes file;
    };
    const Bytes whole = Little({4, 2, 1000, 25000});
    const Case cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"15 bytes", true, Bytes(whole.begin(), whole.end() - 1)},
        {"negative level", true, Little({0xFFFFFFFFu, 2, 1000, 25000})},
        {"level 100", true, Little({100, 2, 1000, 25000})},
        {"no lives", true, Little({4, 0, 1000, 25000})},
        {"lives -1", true, Little({4, 0xFFFFFFFFu, 1000, 25000})},
        {"lives INT_MIN", true, Little({4, 0x80000000u, 1000, 25000})},
        {"lives INT_MAX", true, Little({4, 0x7FFFFFFFu, 1000, 25000})},
        {"more lives than earned", true, Little({4, 5, 1000, 50000})},
        {"score -1", true, Little({4, 2, 0xFFFFFFFFu, 25000})},
        {"score INT_MIN", true, Little({4, 2, 0x80000000u, 0x80000000u + 25000})},
        {"next life -1", true, Little({4, 2, 1000, 0xFFFFFFFFu})},
        {"next life a step behind", true, Little({4, 2, 50000, 25000})},
        {"next life far behind", true, Little({4, 2, 1000000, 25000})},
    };
    fs::create_directory("data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("data/mv.sav");
        if (c.exists)
            WriteBytes("data/mv.sav", c.file);
        game.savedLevel = 7;
        game.savedLives = 0;
        game.savedScore = 123;
        game.savedNextLife = 9;
        game.continueRequested = false;
        ReadSave();
        EXPECT_EQ(game.savedLevel, 0);
        EXPECT_EQ(game.savedLives, 3);
        EXPECT_EQ(game.savedScore, 0u);
        EXPECT_EQ(game.savedNextLife, 25000u);
        EXPECT_TRUE(game.continueRequested);
    }
}

TEST_F(GameFilesSave, LongerFileReadsItsFirstSixteenBytes)
{
    fs::create_directory("data");
    Bytes file = Little({99, 1, 5, 75000, 42, 42});
    WriteBytes("data/mv.sav", file);
    ReadSave();
    EXPECT_EQ(game.savedLevel, 99);
    EXPECT_EQ(game.savedLives, 1);
    EXPECT_EQ(game.savedScore, 5u);
    EXPECT_EQ(game.savedNextLife, 75000u);
}

// A new player folder has no data/ yet: the first save makes it, private to the player.
TEST_F(GameFilesSave, FirstSaveMakesThePrivateDataFolder)
{
    WriteSave(4, 2, 1000, 25000);
    EXPECT_EQ(fs::status("data").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes("data/mv.sav"), Little({4, 2, 1000, 25000}));
    ReadSave();
    EXPECT_EQ(game.savedLevel, 4);
    EXPECT_EQ(game.savedLives, 2);
}

//------------------------------------------------------------------------------------------------
// Replacing a player's file as one step
//------------------------------------------------------------------------------------------------

struct Writer {
    const char* name;
    const char* path;
    const char* folder;
    bool (*write)();    // true, so it can run in a child that reports through its exit code
    size_t size;
};

const Writer writers[] = {
    {"levels", "data/levels.mv", "data", [] { SaveLevels(); return true; }, LevelBytes},
    {"highscores", "highscores.MV", ".", [] { WriteHighscores(); return true; }, 377},
    {"save", "data/mv.sav", "data", [] { WriteSave(4, 2, 1000, 25000); return true; }, 16},
};

// Names in the working folder and in data/ other than the game's files and the test's own.
std::vector<std::string> Strays()
{
    std::vector<std::string> strays;
    for (const char* folder : {".", "data"})
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name != "data" && name != "levels.mv" && name != "highscores.MV" && name != "mv.sav" &&
                name != "old" && name != "highscores.lock" && name != "save.lock")
                strays.push_back(name);
        }
    return strays;
}

// The old file is not written over: a second link to it still holds the old bytes afterwards,
// and nothing is left beside the new one.
TEST_F(GameFilesReplace, WritersReplaceTheFileInOneStep)
{
    fs::create_directory("data");
    const Bytes old = {'o', 'l', 'd'};
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        WriteBytes(w.path, old);
        fs::create_hard_link(w.path, "old");
        w.write();
        EXPECT_EQ(ReadBytes("old"), old);
        EXPECT_EQ(fs::file_size(w.path), w.size);
        EXPECT_EQ(Strays(), std::vector<std::string>());
        fs::remove("old");
    }
}

TEST_F(GameFilesReplace, WriteProtectedFolderKeepsTheOldFile)
{
    fs::create_directory("data");
    chmod(".", 0755);
    const Bytes old = {'o', 'l', 'd'};
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        WriteBytes(w.path, old);
        chmod(w.folder, 0555);
        EXPECT_TRUE(RunUnprivileged(w.write));
        chmod(w.folder, 0755);
        EXPECT_EQ(ReadBytes(w.path), old);
        EXPECT_EQ(Strays(), std::vector<std::string>());
    }
}

TEST_F(GameFilesReplace, FirstStartInAWriteProtectedFolderStillHasATable)
{
    chmod(".", 0555);
    EXPECT_TRUE(RunUnprivileged([] {
        LoadHighscores();
        return TableAsBytes() == Bytes(360, 0);
    }));
    chmod(".", 0755);
    EXPECT_TRUE(fs::is_empty("."));
}

}  // namespace
