// The whole program, as a player meets it: build/game/marivole started in a fresh working folder
// on the headless engine, driven by an input script from intro to closing screen, and judged by
// its exit code and by the files it leaves behind (the save file, the enciphered highscore file,
// the level file), including runs with missing, damaged and write-protected data.
#include "engine/data/pack_writer.h"
#include "engine/vantrex.h"
#include "game/data_file_key.h"
#include "game/editor/editor.h"
#include "game/options.h"
#include "tests/child_process.h"
#include "tests/shared_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int KeyEnter = 13, KeyShift = 16, KeyEsc = 27, KeySpace = 32, KeyP = 80, KeyR = 82, KeyF11 = 122;

//------------------------------------------------------------------------------------------------
// Files
//------------------------------------------------------------------------------------------------

void PutLittle(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

uint32_t GetLittle(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

Bytes Save(int32_t level, int32_t lives, uint32_t score, uint32_t nextLife)
{
    Bytes bytes;
    for (uint32_t value : {uint32_t(level), uint32_t(lives), score, nextLife})
        PutLittle(bytes, value);
    return bytes;
}

const Bytes FreshSave = Save(0, 3, 0, 25000);

// The highscore table as ten 36-byte rows: the whole 32-byte name field, then the score.
struct Row {
    std::string name;
    uint32_t score;
    bool operator==(const Row&) const = default;
};
using Table = std::vector<Row>;

void PrintTo(const Row& row, std::ostream* os)
{
    *os << '"' << row.name.c_str() << "\" (" << strnlen(row.name.data(), 32) << " bytes) "
        << row.score;
}

std::string Field(const std::string& name)
{
    return name + std::string(32 - name.size(), '\0');
}

Bytes PlainTable(const Table& table)
{
    Bytes bytes;
    for (const Row& row : table) {
        bytes.insert(bytes.end(), row.name.begin(), row.name.end());
        PutLittle(bytes, row.score);
    }
    return bytes;
}

Table TableOf(const Bytes& plain)
{
    Table table;
    for (size_t at = 0; at + 36 <= plain.size(); at += 36)
        table.push_back({std::string(plain.begin() + long(at), plain.begin() + long(at) + 32),
                         GetLittle(plain.data() + at + 32)});
    return table;
}

Bytes TakeBuffer(int buffer)
{
    Bytes bytes(vx::BufferData(buffer), vx::BufferData(buffer) + vx::BufferSize(buffer));
    vx::BufferFree(buffer);
    return bytes;
}

Bytes Encipher(const Bytes& plain)
{
    return TakeBuffer(vx::EncryptData(plain.data(), int(plain.size()), DataFileKey));
}

Bytes Decipher(const Bytes& stored)
{
    return TakeBuffer(vx::DecryptData(stored.data(), int(stored.size()), DataFileKey));
}

const Table EmptyTable(10, Row{Field(""), 0});

// Scores from 900 down to 50, so that 100 points enter at rank 6 and drop "Drift".
const Table HarbourTable = {
    {Field("Skipper"), 900}, {Field("Gull"), 500}, {Field("Tide"), 300}, {Field("Reef"), 200},
    {Field("Kelp"), 150},    {Field("Cove"), 90},  {Field("Buoy"), 80},  {Field("Sand"), 70},
    {Field("Spray"), 60},    {Field("Drift"), 50}};

// A level file of 100 levels with nothing in them but the given cells of level 0. Cells are
// (row, column, kind); each gets frame 1, strength 1.0 and its grid position.
struct Cell {
    int row, column, kind;
};

Bytes LevelFile(const std::vector<Cell>& firstLevel)
{
    constexpr size_t CellBytes = 24, Cells = 100 * 510;
    Bytes bytes(Cells * CellBytes, 0);
    for (const Cell& c : firstLevel) {
        const int32_t ints[3] = {0, 1, c.kind};
        const float floats[3] = {1.0f, float(800 * c.column / 17), float(c.row * 480 / 30)};
        uint8_t* at = bytes.data() + size_t(c.row * 17 + c.column) * CellBytes;
        std::memcpy(at, ints, sizeof ints);
        std::memcpy(at + 12, floats, sizeof floats);
    }
    return bytes;
}

// Level 0 holds a brick in the served ball's path (100 points) and one in the top-left corner,
// which no ball reaches, so the level is never cleared.
// The level file's digest as the game takes it (FNV-1a, 64 bits).
uint64_t Fnv1a(const Bytes& bytes)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes)
        hash = (hash ^ b) * 0x100000001B3ull;
    return hash;
}

Bytes HundredPointLevels()
{
    return LevelFile({{0, 0, 1}, {15, 8, 1}});
}

//------------------------------------------------------------------------------------------------
// The scripted player
//------------------------------------------------------------------------------------------------

// Where the pointer lands on each menu item: their centres (the pointer's hit shape is its
// top-left corner).
struct Item {
    int x, y;
};
constexpr Item NewGame{400, 204}, Continue{400, 300}, Highscores{400, 396}, QuitItem{400, 492};

constexpr int Left = -1000, Right = 1000;

// Writes the input script one player action at a time. `now` is the frame at which the next
// action's input arrives; each action moves it on to the first frame of whatever comes next.
// A key is held for one frame and let go at the next: pressed and released in the same frame it
// would never be seen as hit.
class Player {
public:
    // The graphic mode's start-up takes frame 1, so the intro's first frame is 2.
    int now = 2;

    void At(int frame, const std::string& event)
    {
        text += std::to_string(frame) + " " + event + "\n";
    }

    void Tap(int key)
    {
        At(now, "key down " + std::to_string(key));
        At(now + 1, "key up " + std::to_string(key));
        now += 1;
    }

    void Wait(int frames) { now += frames; }

    // One key skips the logo's beat, a second its fade; the menu starts at frame 5.
    void SkipIntro()
    {
        Tap(KeySpace);
        Wait(1);
        Tap(KeySpace);
    }

    // The item acts in the frame the left button comes up over it.
    void Choose(Item item)
    {
        At(now, "pointer " + std::to_string(item.x) + " " + std::to_string(item.y));
        At(now + 1, "button 0 down");
        At(now + 2, "button 0 up");
        now += 3;
    }

    // A right click launches the served ball; play starts in the next frame.
    void Serve()
    {
        At(now, "button 1 down");
        At(now + 1, "button 1 up");
        now += 2;
    }

    // Without input the serve launches the ball by itself after 180 frames.
    void LetTheServeRunOut() { Wait(181); }

    void MovePaddle(int dx)
    {
        At(now, "mouse " + std::to_string(dx) + " 0");
        now += 1;
    }

    // A served ball starts straight down onto the deck, and the paddle moves before the balls
    // in a frame of play: a paddle sent to the far side in the first frame of play lets it drop
    // into the sea. The next serve (or, after the last life, the banner and what follows it)
    // begins within a few frames; the player then waits a second before going on.
    void LoseTheServedBall(int dx)
    {
        Serve();
        MovePaddle(dx);
        Wait(60);
    }

    // The "well done" and "game over" banners rise for 180 frames.
    void WaitOutTheBanner() { Wait(180); }

    // A new game on HundredPointLevels, from the menu to its name entry: the first serve runs out
    // by itself and breaks the brick in its path, and every ball is then let into the sea.
    void LoseAHundredPointGame()
    {
        Choose(NewGame);
        LetTheServeRunOut();
        Wait(9);                // the ball has left the deck and rises towards the brick
        MovePaddle(Right);
        Wait(190);              // back from the brick into the sea; the second serve is under way
        LoseTheServedBall(Left);
        LoseTheServedBall(Right);
        WaitOutTheBanner();
    }

    // Esc in play saves the game and goes back to the menu.
    void Escape() { Tap(KeyEsc); }

    // The window's close button.
    void Close() { At(now, "close"); }

    // An event far in the future keeps the script, and so the program, going until then.
    void KeepRunning() { At(1000000, "mouse 0 0"); }

    // Letters as their keys (capitals with Shift held), digits and spaces; one key a frame.
    void Type(const std::string& name)
    {
        for (char c : name) {
            int key = std::toupper(static_cast<unsigned char>(c));
            if (std::isupper(static_cast<unsigned char>(c))) {
                At(now, "key down " + std::to_string(KeyShift));
                now += 1;
                Tap(key);
                At(now, "key up " + std::to_string(KeyShift));
                now += 1;
            } else {
                Tap(key);
                Wait(1);
            }
        }
    }

    // Quit from the menu, and a right click cuts the closing screen short. (Not Esc: in the
    // menu Esc quits too, which would hide a quit item that failed.)
    void Quit()
    {
        Choose(QuitItem);
        At(now, "button 1 down");
        At(now + 1, "button 1 up");
        now += 2;
    }

    // The script, followed by a tripwire for a program that should have ended by now: a new
    // game and F11 during its serve, which leaves a screenshot in the working folder.
    std::string Script(bool tripwire = true) const
    {
        if (!tripwire)
            return text;
        Player rest;
        rest.now = now + 10;
        rest.Choose(NewGame);
        rest.Wait(2);
        rest.Tap(KeyF11);
        return text + "# tripwire\n" + rest.text;
    }

private:
    std::string text;
};

//------------------------------------------------------------------------------------------------
// The fixture: a working folder of the game's own, and the program run in it
//------------------------------------------------------------------------------------------------

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.Make("marivole_e2e_"));
        folder = scratch.path;
        // Beside the folder, not in it, so that the folder holds only what the program makes.
        script = folder.string() + ".script";
        output = folder.string() + ".output";
        fs::create_directory(folder / "data");
    }

    void TearDown() override
    {
        std::error_code ignored;
        scratch.Remove();
        for (const char* second : {"", ".second"}) {
            fs::remove(script + second, ignored);
            fs::remove(output + second, ignored);
        }
        fs::remove(folder.string() + ".home", ignored);
    }

    // The built game data, linked into data/.
    void LinkData(bool pack = true, bool levels = true)
    {
        if (pack)
            LinkGameData(folder / "data", {"MV.VPF"});
        if (levels)
            LinkGameData(folder / "data", {"levels.mv"});
    }

    // Runs the game on the script until it ends (at most two minutes) and returns its exit code,
    // or 128 + the signal that ended it. The program's own output is kept for the failure
    // messages. With asNobody the program runs as user "nobody".
    int Run(const Player& player, bool tripwire = true, bool asNobody = false)
    {
        pid_t child = Launch(player, tripwire, asNobody);
        return child < 0 ? -1 : Finish(child, tripwire);
    }

    // Starts the game on the script and returns its process id (-1 when it cannot start). A
    // second game running at the same time is given another name for its script and output.
    pid_t Launch(const Player& player, bool tripwire = true, bool asNobody = false,
                 const std::string& second = "")
    {
        const std::string text = player.Script(tripwire);
        const std::string itsScript = script + second, itsOutput = output + second;
        WriteText(itsScript, text);
        std::vector<std::string> environment = EnvironmentWithout({"VANTREX_HEADLESS=", "MARIVOLE_HOME="});
        environment.push_back("VANTREX_HEADLESS=" + itsScript);
        // The player's files in the folder with the data, never in the home of whoever runs the
        // tests.
        environment.push_back("MARIVOLE_HOME=" + folder.string());
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<std::string> arguments = {(GameFolder / "marivole").string()};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        return StartProgram(arguments, environment, folder.string(),
                            itsOutput, asNobody);
    }

    // Waits for the game started by Launch to end (at most two minutes); its exit code, or 128 +
    // the signal that ended it.
    int Finish(pid_t child, bool tripwire = true)
    {
        int code = WaitForChild(child, HungAfter);
        if (code < 0)
            return -1;
        // The screenshot is written under an upper-cased name.
        if (tripwire) {
            EXPECT_FALSE(fs::exists(folder / "MVSHOT0000.JPG"))
                << "the program was still in its menu after the script had quit";
        }
        return code;
    }

    // Whether user "nobody" can run the build's program and read its data, which a build kept
    // in a private home folder does not allow.
    bool NobodyCanRun() const
    {
        return ::NobodyCanRun((GameFolder / "marivole").string(),
                              (GameFolder / "data" / "MV.VPF").string());
    }

    std::string Output(const std::string& second = "") const
    {
        return "the program said: \"" + ReadText(output + second) + "\"";
    }

    // Waits until the condition holds (at most as long as a run may take before it is hung).
    static bool WaitUntil(const std::function<bool()>& condition)
    {
        auto deadline = std::chrono::steady_clock::now() + HungAfter;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Waits (at most two minutes) for a file to appear in the working folder.
    bool WaitForFile(const std::string& name) const
    {
        return WaitUntil([&] { return fs::exists(folder / name); });
    }

    // Starts the game and waits for the screenshot its script takes at the moment the test wants:
    // its process id, or -1 (the game killed, and a failure) when the screenshot never came.
    pid_t LaunchToScreenshot(const Player& player, const std::string& shot, const std::string& second = "")
    {
        pid_t child = Launch(player, false, false, second);
        if (child > 0 && !WaitForFile(shot)) {
            kill(child, SIGKILL);
            Finish(child, false);
            ADD_FAILURE() << "the game never took " << shot << "; " << Output(second);
            return -1;
        }
        return child;
    }

    // Runs the script until its F11 screenshot is on disk, then kills the program outright (as a
    // power cut or a dropped browser page would end it); false when the screenshot never came.
    bool RunToScreenshotThenKill(const Player& player, pid_t* killed = nullptr)
    {
        pid_t child = Launch(player, false);
        if (killed)
            *killed = child;
        if (child <= 0) {
            ADD_FAILURE() << "the program did not start";
            return false;
        }
        const bool reached = WaitForFile("MVSHOT0000.JPG");
        kill(child, SIGKILL);
        EXPECT_EQ(Finish(child, false), 128 + SIGKILL);
        return reached;
    }

    Bytes SaveFile() const { return ReadBytes(folder / saveFile); }
    void WriteSave(const Bytes& bytes) const
    {
        fs::create_directories((folder / saveFile).parent_path());
        WriteBytes(folder / saveFile, bytes);
    }
    void WriteTable(const Table& table) const
    {
        fs::create_directories((folder / tableFile).parent_path());
        WriteBytes(folder / tableFile, Encipher(PlainTable(table)));
    }

    // A level file of the test's own in the game folder: a set of its own, which keeps its table,
    // save and table index under levels/ by the file's digest.
    void WriteLevels(const Bytes& levels)
    {
        WriteBytes(folder / "data" / "levels.mv", levels);
        char key[64];
        snprintf(key, sizeof key, "game-folder-%016llx",
                 (unsigned long long)Fnv1a(levels));
        tableFile = fs::path("levels") / (std::string(key) + ".highscores");
        saveFile = fs::path("levels") / (std::string(key) + ".sav");
        tableIndex = "table-" + std::string(key) + ".txt";
    }

    // The table the highscore file holds, which must be the whole enciphered table.
    Table StoredTable() const
    {
        Bytes stored = ReadBytes(folder / tableFile);
        EXPECT_EQ(stored.size(), 377u);
        return TableOf(Decipher(stored));
    }

    TestFolder scratch;
    fs::path folder;
    std::string script;
    std::string output;
    std::vector<std::string> extraEnvironment;  // given to the program beside the fixture's own
    std::vector<std::string> extraArguments;    // given to the program
    fs::path tableFile = "highscores.MV", saveFile = fs::path("data") / "mv.sav";
    std::string tableIndex = "table.txt";       // in replays/
};

//------------------------------------------------------------------------------------------------
// Games from the menu
//------------------------------------------------------------------------------------------------

// The table screen returns to the menu; a new game loses its first ball (served by itself) and
// is left with Esc during the second: the save holds level 0 with the two lives left, and being
// saved the game neither enters the table nor gets its save reset afterwards. The highscore
// file made at the first start holds ten empty rows.
TEST_F(EndToEnd, NewGameLeftWithEscapeIsSavedAsItStood)
{
    LinkData();
    Player p;
    p.SkipIntro();
    p.Choose(Highscores);
    p.Tap(KeySpace);
    p.Choose(NewGame);
    p.LetTheServeRunOut();
    p.MovePaddle(Right);
    p.Wait(60);
    p.Serve();
    p.Escape();
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(SaveFile(), Save(0, 2, 0, 25000));
    EXPECT_EQ(StoredTable(), EmptyTable);
}

// Continue plays the saved game: left again with Esc, it is saved with the same level and lives
// and 1000 points less, rounded down to a multiple of 5. With no save file continue starts a
// fresh game.
struct ContinueCase {
    const char* what;
    std::optional<Bytes> before;
    Bytes after;
};

void PrintTo(const ContinueCase& c, std::ostream* os)
{
    *os << c.what;
}

class EndToEndContinue : public EndToEnd, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(EndToEndContinue, PlaysTheSavedGame)
{
    LinkData();
    if (GetParam().before)
        WriteSave(*GetParam().before);
    Player p;
    p.SkipIntro();
    p.Choose(Continue);
    p.Serve();
    p.Escape();
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(SaveFile(), GetParam().after);
    EXPECT_EQ(StoredTable(), EmptyTable);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndContinue,
    ::testing::Values(ContinueCase{"SavedGame", Save(4, 2, 5003, 30000), Save(4, 2, 4000, 30000)},
                      ContinueCase{"NoSaveFile", std::nullopt, FreshSave}),
    [](const ::testing::TestParamInfo<ContinueCase>& info) { return std::string(info.param.what); });

// A game played to its end with the paddle kept away from the ball, for 100 points. The score
// enters the stored table at rank 6, the player names it, and the finished game resets the old
// save to a fresh game.
struct NameCase {
    const char* what;
    void (*name)(Player&);
    std::string stored;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.what;
}

class EndToEndLostGame : public EndToEnd, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EndToEndLostGame, EntersTheScoreUnderTheNameGiven)
{
    LinkData(true, false);
    WriteLevels(HundredPointLevels());
    WriteTable(HarbourTable);
    WriteSave(Save(7, 1, 900, 25000));

    Player p;
    p.SkipIntro();
    p.LoseAHundredPointGame();
    GetParam().name(p);     // in the name entry since the game-over banner
    p.Choose(Highscores);
    p.Tap(KeySpace);
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    Table expected = HarbourTable;
    expected.insert(expected.begin() + 5, Row{Field(GetParam().stored), 100});
    expected.pop_back();
    EXPECT_EQ(StoredTable(), expected);
    EXPECT_EQ(SaveFile(), FreshSave);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndLostGame,
    ::testing::Values(NameCase{"Typed",
                               [](Player& p) {
                                   p.Type("Old Salt 42");
                                   p.Tap(KeyEnter);
                                   p.Wait(2);
                                   p.Tap(KeySpace);    // the table with the new row
                               },
                               "Old Salt 42"},
                      NameCase{"FunctionKeysTypeNothing",
                               [](Player& p) {
                                   p.Type("Ra");
                                   p.Tap(KeyF11);
                                   p.Tap(KeyF11 + 1);      // F12
                                   p.Tap(KeyF11 - 10);     // F1
                                   p.Tap(91);              // the Windows key
                                   p.Type("y");
                                   p.Tap(KeyEnter);
                                   p.Wait(2);
                                   p.Tap(KeySpace);
                               },
                               "Ray"},
                      NameCase{"Escape",
                               [](Player& p) {
                                   p.Type("ab");
                                   p.Tap(KeyEsc);
                               },
                               "PLUMWICK"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.what); });

// The same game, entered in the table, and then watched from the table: R shows the selected
// (first) row's game until Escape, and the table is still there afterwards.
TEST_F(EndToEnd, TheTableShowsTheGameOfARow)
{
    LinkData(true, false);
    WriteLevels(HundredPointLevels());

    Player p;
    p.SkipIntro();
    p.LoseAHundredPointGame();
    p.Type("gull");
    p.Tap(KeyEnter);
    p.Wait(2);
    p.Tap(KeySpace);        // the table with the new row
    p.Choose(Highscores);
    p.Tap(KeyR);
    p.Wait(120);
    p.Tap(KeyEsc);          // leaves the replay, not the table
    p.Wait(5);
    p.Tap(KeySpace);
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    const fs::path home = folder;
    const std::string rows = ReadText(home / "replays" / tableIndex);
    std::string first = rows.substr(0, rows.find(' '));
    EXPECT_EQ(rows.substr(rows.find(' ') + 1, 4), "100\n") << rows;
    EXPECT_TRUE(fs::exists(home / "replays" / first)) << rows;
    const std::string text = ReadText(folder / "debug.log");
    EXPECT_NE(text.find("replay: showing " + (home / "replays" / first).string()), std::string::npos)
        << text;
    size_t ended = text.find("replay: ended after ");
    ASSERT_NE(ended, std::string::npos) << text;
    int frames = std::atoi(text.c_str() + ended + 20);
    EXPECT_GT(frames, 110);
    EXPECT_LT(frames, 130) << "Escape left the replay where it was";
    EXPECT_EQ(StoredTable()[0].score, 100u) << "watching a game changes nothing";
}

//------------------------------------------------------------------------------------------------
// Level sets
//------------------------------------------------------------------------------------------------

// A set of the player's own, played with --levels, keeps its own table, save and table index;
// the shipped set's table and save stay byte for byte. The game's replay verifies, and once the
// set is gone from levels/ it is refused as a replay of another level file.
TEST_F(EndToEnd, APlayersSetKeepsItsOwnTableAndSave)
{
    LinkData();
    WriteTable(HarbourTable);
    WriteSave(Save(7, 1, 900, 25000));
    const Bytes shippedTable = ReadBytes(folder / "highscores.MV"), shippedSave = SaveFile();
    fs::create_directories(folder / "levels");
    WriteBytes(folder / "levels" / "harbour.mv", HundredPointLevels());
    extraArguments = {"--levels", "levels/harbour.mv"};

    Player p;
    p.SkipIntro();
    p.LoseAHundredPointGame();
    p.Type("Ann");
    p.Tap(KeyEnter);
    p.Wait(2);
    p.Tap(KeySpace);
    p.Quit();
    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(ReadBytes(folder / "highscores.MV"), shippedTable);
    EXPECT_EQ(SaveFile(), shippedSave);
    tableFile = fs::path("levels") / "harbour.highscores";
    saveFile = fs::path("levels") / "harbour.sav";
    EXPECT_EQ(StoredTable()[0], (Row{Field("Ann"), 100}));
    EXPECT_EQ(SaveFile(), FreshSave);

    const std::string index = ReadText(folder / "replays" / "table-harbour.txt");
    const std::string replay = (folder / "replays" / index.substr(0, index.find(' '))).string();
    extraArguments = {"--replay", replay, "--verify"};
    EXPECT_EQ(Run(Player(), false), 0) << Output();
    fs::rename(folder / "levels" / "harbour.mv", folder / "harbour.mv");
    EXPECT_EQ(Run(Player(), false), 2) << Output();
    EXPECT_NE(Output().find("recorded with another level file"), std::string::npos) << Output();
}

// The editor opened on a new set from the command line paints a brick where a click lands on a
// cell and saves the set with Ctrl+S; the set is then played with --levels: the shipped table and
// save stay byte for byte, and the game left with Escape goes into the new set's save. What is
// not a level file is refused before any window opens, and the editor does not go with a replay.
TEST_F(EndToEnd, ASetMadeInTheEditorIsPlayedWithoutTouchingTheShippedFiles)
{
    LinkData();
    WriteTable(HarbourTable);
    WriteSave(Save(7, 1, 900, 25000));
    const Bytes shippedTable = ReadBytes(folder / "highscores.MV"), shippedSave = SaveFile();

    extraArguments = {"--edit", "levels/new.mv"};
    Player leaving;
    leaving.Wait(10);
    leaving.Escape();
    leaving.Wait(5);
    leaving.Close();
    ASSERT_EQ(Run(leaving, false), 0) << Output();
    EXPECT_FALSE(fs::exists(folder / "levels" / "new.mv")) << "leaving the editor without a save wrote the set";

    // Column 8 of row 5 is x 376..422, y 80..95: cell 93.
    Player editing;
    editing.Wait(10);
    editing.At(editing.now, "pointer 399 88");
    editing.At(editing.now + 1, "button 0 down");
    editing.At(editing.now + 2, "button 0 up");
    editing.Wait(4);
    editing.At(editing.now, "key down 17");
    editing.Tap('S');
    editing.At(editing.now + 1, "key up 17");
    editing.Wait(3);
    editing.Escape();
    editing.Wait(5);
    editing.Close();
    ASSERT_EQ(Run(editing, false), 0) << Output();
    const Bytes saved = ReadBytes(folder / "levels" / "new.mv");
    ASSERT_EQ(saved.size(), 1224000u) << "Ctrl+S did not save the set";
    auto kindAt = [&saved](int level, int cell) {
        int32_t kind;
        std::memcpy(&kind, &saved[(size_t(level) * 510 + size_t(cell)) * 24 + 8], 4);
        return kind;
    };
    EXPECT_EQ(kindAt(0, 93), 1) << "the click did not paint the cell under it";
    EXPECT_EQ(kindAt(0, 92), 0);
    EXPECT_EQ(kindAt(1, 93), 0);

    extraArguments = {"--levels", "levels/new.mv"};
    Player p;
    p.SkipIntro();
    p.Choose(NewGame);
    p.Serve();
    p.Escape();
    p.Wait(10);
    p.Quit();
    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(ReadBytes(folder / "highscores.MV"), shippedTable);
    EXPECT_EQ(SaveFile(), shippedSave);
    EXPECT_TRUE(fs::exists(folder / "levels" / "new.sav")) << "the game was not played on the new set";

    WriteText(folder / "notes.mv", "not levels");
    extraArguments = {"--edit", "notes.mv"};
    EXPECT_EQ(Run(Player(), false), 2) << Output();
    EXPECT_NE(Output().find("notes.mv is not a level file (10 bytes, a level file has 1224000)"),
              std::string::npos) << Output();
    extraArguments = {"--edit", "--replay", "x.mvr"};
    EXPECT_EQ(Run(Player(), false), 2) << Output();
    EXPECT_NE(Output().find("--edit and --replay cannot be used together"), std::string::npos) << Output();
    EXPECT_EQ(ReadBytes(folder / "highscores.MV"), shippedTable);
    EXPECT_EQ(SaveFile(), shippedSave);
}

// A level file in the game folder that is not the build's is played as a set of its own: the
// game left with Escape goes into that set's save, never the shipped one's.
TEST_F(EndToEnd, AChangedGameFolderFileIsPlayedAsAnotherSet)
{
    LinkData(true, false);
    WriteTable(HarbourTable);
    WriteSave(Save(7, 1, 900, 25000));
    const Bytes shippedTable = ReadBytes(folder / "highscores.MV"), shippedSave = SaveFile();
    WriteLevels(LevelFile({{0, 0, 1}}));

    Player p;
    p.SkipIntro();
    p.Choose(NewGame);
    p.Serve();
    p.Escape();
    p.Quit();
    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(ReadBytes(folder / "highscores.MV"), shippedTable);
    EXPECT_EQ(ReadBytes(folder / "data" / "mv.sav"), shippedSave);
    EXPECT_EQ(SaveFile().size(), 16u) << "the set's own save";
    EXPECT_EQ(StoredTable(), EmptyTable);
}

//------------------------------------------------------------------------------------------------
// The window closed
//------------------------------------------------------------------------------------------------

// The player closes the window on every screen in turn. The program ends within a few frames
// with exit code 0 (the tripwire after the script sees no menu), and leaves what the player
// would expect: a game in a level saved as Escape saves it (level and lives as they stood,
// 1000 points less), so that Continue resumes it there; a game that was over enters the
// table with the name typed so far, or the default one; anything else as it was.
struct CloseCase {
    const char* what;
    Bytes before;                       // the save file at the start
    bool emptyLevels;                   // every level but the first is empty: cleared at once
    void (*play)(Player&);              // up to the close
    Bytes after;
    std::optional<Row> entered;         // the row the table gains at rank 1
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.what;
}

class EndToEndClose : public EndToEnd, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(EndToEndClose, EndsTheProgramAndKeepsTheGame)
{
    const CloseCase& c = GetParam();
    LinkData(true, !c.emptyLevels);
    if (c.emptyLevels)
        WriteLevels(LevelFile({{0, 0, 1}}));
    WriteTable(HarbourTable);
    WriteSave(c.before);
    Player p;
    c.play(p);
    p.Close();
    p.Wait(100);    // the tripwire then falls where a program that went on would be in its menu

    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(SaveFile(), c.after);
    Table expected = HarbourTable;
    if (c.entered) {
        expected.insert(expected.begin(), *c.entered);
        expected.pop_back();
    }
    EXPECT_EQ(StoredTable(), expected);
}

const Bytes Saved = Save(4, 2, 5003, 30000);
const Bytes SavedAgain = Save(4, 2, 4000, 30000);
const Bytes LastLife = Save(4, 1, 5000, 30000);

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndClose,
    ::testing::Values(
        CloseCase{"Intro", Saved, false, [](Player& p) { p.Wait(1); }, Saved, std::nullopt},
        CloseCase{"Menu", Saved, false, [](Player& p) { p.SkipIntro(); p.Wait(5); }, Saved, std::nullopt},
        CloseCase{"HighscoreTable", Saved, false,
                  [](Player& p) { p.SkipIntro(); p.Choose(Highscores); p.Wait(3); }, Saved, std::nullopt},
        CloseCase{"Serve", Saved, false, [](Player& p) { p.SkipIntro(); p.Choose(Continue); p.Wait(3); },
                  SavedAgain, std::nullopt},
        CloseCase{"Play", Saved, false,
                  [](Player& p) { p.SkipIntro(); p.Choose(Continue); p.Serve(); p.Wait(5); }, SavedAgain,
                  std::nullopt},
        CloseCase{"Pause", Saved, false,
                  [](Player& p) { p.SkipIntro(); p.Choose(Continue); p.Serve(); p.Wait(3); p.Tap(KeyP); p.Wait(3); },
                  SavedAgain, std::nullopt},
        // The fifth level has no bricks: cleared at its first frame of play, it counts, and
        // the game is saved at the sixth, which is not started.
        CloseCase{"LevelEndBanner", Saved, true,
                  [](Player& p) { p.SkipIntro(); p.Choose(Continue); p.Serve(); p.Wait(30); },
                  Save(5, 2, 4000, 30000), std::nullopt},
        // The last ball lost: the game is over, and its 5000 points lead the table.
        CloseCase{"GameOverBanner", LastLife, false,
                  [](Player& p) { p.SkipIntro(); p.Choose(Continue); p.LoseTheServedBall(Right); }, FreshSave,
                  Row{Field("PLUMWICK"), 5000}},
        CloseCase{"NameEntry", LastLife, false,
                  [](Player& p) {
                      p.SkipIntro(); p.Choose(Continue); p.LoseTheServedBall(Right); p.WaitOutTheBanner();
                      p.Type("Ray");
                  },
                  FreshSave, Row{Field("Ray"), 5000}},
        CloseCase{"ClosingScreen", Saved, false, [](Player& p) { p.SkipIntro(); p.Choose(QuitItem); p.Wait(5); },
                  Saved, std::nullopt}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.what); });

// When the script runs out in play the window is closed at every frame: the first close saves
// the new game as Escape would (level 1, three lives, no points), and the program ends.
TEST_F(EndToEnd, WindowClosedForGoodInPlayStillEndsTheProgram)
{
    LinkData();
    WriteSave(Save(4, 2, 5000, 25000));
    Player p;
    p.SkipIntro();
    p.Choose(NewGame);
    p.Serve();
    p.Wait(5);
    p.At(p.now, "mouse 0 0");

    ASSERT_EQ(Run(p, false), 0) << Output();
    EXPECT_EQ(SaveFile(), Save(0, 3, 0, 25000));
    EXPECT_EQ(StoredTable(), EmptyTable);
}

// SIGTERM (a logout, `kill`) and SIGINT (Ctrl+C) stop the program as the window's close does:
// sent during play, the game is saved as Escape saves it and the program exits with code 0.
// The screenshot taken just before pausing tells the test that play has been reached.
class EndToEndSignal : public EndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(EndToEndSignal, StopsTheGameAsTheWindowsCloseDoes)
{
    LinkData();
    WriteTable(HarbourTable);
    WriteSave(Saved);
    Player p;
    p.SkipIntro();
    p.Choose(Continue);
    p.Serve();
    p.Wait(2);
    p.Tap(KeyF11);
    p.Tap(KeyP);
    p.KeepRunning();

    pid_t child = LaunchToScreenshot(p, "MVSHOT0000.JPG");
    ASSERT_GT(child, 0) << "play was never reached";
    kill(child, GetParam());
    ASSERT_EQ(Finish(child, false), 0) << Output();
    EXPECT_EQ(SaveFile(), SavedAgain);
    EXPECT_EQ(StoredTable(), HarbourTable);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// A page hidden or being closed (a browser may drop it there without running it again): a level
// in play is saved at once as Escape would leave it; anywhere else the save stays as it was. The
// program is then killed outright, as the page would be.
struct HiddenCase {
    const char* what;
    void (*play)(Player&);      // up to the moment the page is hidden
    void (*toPlay)(Player&);    // on into play, where F11 tells the test the moment has passed
    Bytes save;                 // the save file then
};

class EndToEndHidden : public EndToEnd, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(EndToEndHidden, SavesOnlyALevelInPlay)
{
    LinkData();
    WriteSave(Saved);
    Player p;
    p.SkipIntro();
    GetParam().play(p);
    p.At(p.now, "hidden");
    p.Wait(1);
    GetParam().toPlay(p);
    p.Tap(KeyF11);
    p.KeepRunning();

    ASSERT_TRUE(RunToScreenshotThenKill(p)) << "play after the page was hidden never came; " << Output();
    EXPECT_EQ(SaveFile(), GetParam().save);
}

void StayInPlay(Player&) {}
void StartNewGame(Player& p)
{
    p.Choose(NewGame);
    p.Wait(2);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndHidden,
    ::testing::Values(
        HiddenCase{"Menu", [](Player& p) { p.Wait(5); }, StartNewGame, Saved},
        HiddenCase{"HighscoreTable", [](Player& p) { p.Choose(Highscores); p.Wait(3); },
                   [](Player& p) { p.Tap(KeySpace); StartNewGame(p); }, Saved},
        HiddenCase{"ContinuedGameInPlay", [](Player& p) { p.Choose(Continue); p.Serve(); p.Wait(5); },
                   StayInPlay, SavedAgain},
        HiddenCase{"NewGameAtItsServe", [](Player& p) { p.Choose(NewGame); p.Wait(3); }, StayInPlay,
                   FreshSave}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.what); });

// A name just entered is on disk at once: killed outright a moment later (the screenshot of
// the next game's serve), the program leaves the table with the new row, and the save of the
// finished game reset.
TEST_F(EndToEnd, NameEntrySurvivesAKillRightAfterIt)
{
    LinkData();
    WriteTable(HarbourTable);
    WriteSave(LastLife);
    Player p;
    p.SkipIntro();
    p.Choose(Continue);
    p.LoseTheServedBall(Right);
    p.WaitOutTheBanner();
    p.Type("Ray");
    p.Tap(KeyEnter);
    p.Tap(KeySpace);        // the table with the new row
    p.Choose(NewGame);
    p.Wait(2);
    p.Tap(KeyF11);
    p.KeepRunning();

    ASSERT_TRUE(RunToScreenshotThenKill(p)) << "the next game was never reached; " << Output();
    Table expected = HarbourTable;
    expected.insert(expected.begin(), Row{Field("Ray"), 5000});
    expected.pop_back();
    EXPECT_EQ(StoredTable(), expected);
    EXPECT_EQ(SaveFile(), FreshSave);
}

// Escape on the last level saves the game as on any other: no "game over", no highscore entry
// (its 6003 points would lead the table), and Continue plays the last level again.
TEST_F(EndToEnd, EscapeOnTheLastLevelKeepsTheSave)
{
    LinkData();
    WriteTable(HarbourTable);
    WriteSave(Save(99, 2, 6003, 30000));
    Player p;
    p.SkipIntro();
    p.Choose(Continue);
    p.Serve();
    p.Escape();
    p.Choose(Continue);
    p.Serve();
    p.Escape();
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(SaveFile(), Save(99, 2, 4000, 30000));
    EXPECT_EQ(StoredTable(), HarbourTable);
}

//------------------------------------------------------------------------------------------------
// Two games on one player's folder
//------------------------------------------------------------------------------------------------

// Two games started on one folder, each entering a row while the other runs. The first reads the
// table and is held still in its menu; the second plays, enters "Ann" and waits in its menu; the
// first then plays, enters "Bob" and quits; the second is stopped last, as a logout stops it.
// Both rows are in the table in the order they came, each linked to its own game, whichever game
// wrote the table last.
TEST_F(EndToEnd, TwoGamesOnOneFolderKeepBothRows)
{
    LinkData(true, false);
    WriteLevels(HundredPointLevels());
    WriteTable(HarbourTable);

    Player first;
    first.SkipIntro();
    first.Choose(NewGame);
    first.Wait(2);
    first.Tap(KeyF11);      // the table is read: the test holds the game still from here
    first.Escape();
    // In the menu, for however long the hold takes to come. The menu draws random numbers, so
    // the length of the wait decides how the next game goes: after this one it makes 100 points.
    first.Wait(1200);
    first.LoseAHundredPointGame();
    first.Type("Bob");
    first.Tap(KeyEnter);
    first.Wait(2);
    first.Tap(KeySpace);
    first.Quit();

    Player second;
    second.SkipIntro();
    second.LoseAHundredPointGame();
    second.Type("Ann");
    second.Tap(KeyEnter);
    second.Wait(2);
    second.Tap(KeySpace);
    second.KeepRunning();

    pid_t held = LaunchToScreenshot(first, "MVSHOT0000.JPG");
    ASSERT_GT(held, 0);
    kill(held, SIGSTOP);
    pid_t other = Launch(second, false, false, ".second");
    ASSERT_GT(other, 0);
    const bool entered = WaitUntil([&] {
        Bytes stored = ReadBytes(folder / tableFile);
        Table table = stored.size() == 377 ? TableOf(Decipher(stored)) : Table();
        return std::find(table.begin(), table.end(), Row{Field("Ann"), 100}) != table.end();
    });
    kill(held, SIGCONT);
    EXPECT_TRUE(entered) << Output(".second");
    EXPECT_EQ(Finish(held, false), 0) << Output();
    kill(other, SIGTERM);
    EXPECT_EQ(Finish(other, false), 0) << Output(".second");

    Table expected = HarbourTable;
    expected.insert(expected.begin() + 5, {Row{Field("Ann"), 100}, Row{Field("Bob"), 100}});
    expected.resize(10);
    EXPECT_EQ(StoredTable(), expected);
    const std::string index = ReadText(folder / "replays" / tableIndex);
    std::istringstream lines(index);
    std::vector<std::string> files;
    std::vector<uint32_t> scores;
    for (std::string file; lines >> file;) {
        files.push_back(file);
        scores.push_back(0);
        lines >> scores.back();
    }
    ASSERT_EQ(files.size(), 10u) << index;
    EXPECT_EQ(scores[5], 100u);
    EXPECT_EQ(scores[6], 100u);
    EXPECT_NE(files[5], files[6]) << "each row links its own game";
    for (int row : {5, 6})
        EXPECT_TRUE(fs::is_regular_file(folder / "replays" / files[size_t(row)])) << files[size_t(row)];
}

// The save is the first game's while it runs. A second game started meanwhile continues what the
// save holds, but its Escape leaves the file to the first; once the first has ended, the second
// writes it again.
TEST_F(EndToEnd, TheSaveIsTheFirstGamesWhileItRuns)
{
    LinkData();
    WriteSave(Saved);

    // Served, so that its P pauses it: P is not read while the ball waits on the deck, and a
    // game left running would lose balls for as long as the second takes to start.
    Player first;
    first.SkipIntro();
    first.Choose(NewGame);
    first.Serve();
    first.Wait(2);
    first.Tap(KeyF11);
    first.Tap(KeyP);
    first.KeepRunning();

    Player second;
    second.SkipIntro();
    second.Choose(Continue);
    second.Serve();
    second.Escape();
    second.Choose(Continue);
    second.Serve();
    second.Wait(2);
    second.Tap(KeyF11);
    second.Tap(KeyP);
    second.KeepRunning();

    pid_t holder = LaunchToScreenshot(first, "MVSHOT0000.JPG");
    ASSERT_GT(holder, 0);
    pid_t other = LaunchToScreenshot(second, "MVSHOT0001.JPG", ".second");
    EXPECT_EQ(SaveFile(), Saved) << "the second game's Escape wrote over the first's save";
    const std::string log = ReadText(folder / "debug.log");
    EXPECT_NE(log.find("another game holds the saved game"),
              std::string::npos);

    // Each is closed in its paused level, which it saves as Escape would.
    kill(holder, SIGTERM);
    EXPECT_EQ(Finish(holder, false), 0) << Output();
    EXPECT_EQ(SaveFile(), FreshSave);
    ASSERT_GT(other, 0);
    kill(other, SIGTERM);
    EXPECT_EQ(Finish(other, false), 0) << Output(".second");
    EXPECT_EQ(SaveFile(), SavedAgain);
}

//------------------------------------------------------------------------------------------------
// Missing and damaged data
//------------------------------------------------------------------------------------------------

// Bytes that are neither a level file nor a pack: the same every run.
Bytes Noise(size_t count)
{
    Bytes bytes(count);
    uint32_t x = 19960229;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return bytes;
}

// The built pack again, with the named entries' bytes changed.
Bytes PackWithEntriesChanged(const std::vector<std::string>& changed, Bytes (*change)(const Bytes&))
{
    vx::PackFile pack;
    pack.Open((GameFolder / "data" / "MV.VPF").c_str());
    std::vector<vx::PackInput> inputs;
    for (int i = 0; i < pack.EntryCount(); i++) {
        vx::PackEntryInfo info;
        if (!pack.DescribeEntry(i, &info) || pack.LoadEntry(i) < 0)
            continue;
        const uint8_t* data = pack.EntryData(i);
        Bytes bytes(data, data + pack.EntrySize(i));
        if (std::find(changed.begin(), changed.end(), info.path) != changed.end())
            bytes = change(bytes);
        inputs.push_back({info.path, bytes});
    }
    EXPECT_GT(inputs.size(), 40u) << "the built pack did not read back";
    Bytes made;
    std::string error;
    EXPECT_TRUE(vx::BuildPack(pack.Version(), vx::PACK_STORED, inputs, &made, &error)) << error;
    return made;
}

// The named entries' bytes replaced by bytes no loader can use.
Bytes PackWithBrokenEntries(const std::vector<std::string>& broken)
{
    return PackWithEntriesChanged(broken, [](const Bytes&) { return Noise(64); });
}

// The named pictures' image data damaged in the middle, their headers whole: the damage shows
// only when they are decoded.
Bytes PackWithDamagedPictures(const std::vector<std::string>& damaged)
{
    return PackWithEntriesChanged(damaged, [](const Bytes& png) {
        Bytes bytes = png;
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; i++)
            bytes[i] ^= 0x5A;
        return bytes;
    });
}

// What a damaged file is, in the place of the level file or the pack.
struct DamagedCase {
    const char* what;
    enum { Content, Folder, Missing } kind;
    Bytes (*bytes)();       // the file's content
    const char* said;       // what the program says about it
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.what;
}

// The player's table, save and levels as they were before the run, to compare with after it.
struct PlayerFiles {
    Bytes table, save, levels;
    bool operator==(const PlayerFiles&) const = default;
};

// A level file that is not exactly 100 levels of bricks (1 224 000 bytes of a regular file) is
// not played: the menu says so under the version line, the program says so on stderr, New Game
// and Continue do nothing, and the save, the table and the file itself stay as they were.
class EndToEndDamagedLevels : public EndToEnd, public ::testing::WithParamInterface<DamagedCase> {
protected:
    PlayerFiles Files() const
    {
        const fs::path levels = folder / "data" / "levels.mv";
        return {ReadBytes(folder / "highscores.MV"), SaveFile(),
                fs::is_regular_file(levels) ? ReadBytes(levels) : Bytes()};
    }
};

TEST_P(EndToEndDamagedLevels, AreNamedAndNeverReachTheSaveOrTheTable)
{
    LinkData(true, false);
    if (GetParam().kind == DamagedCase::Folder)
        fs::create_directory(folder / "data" / "levels.mv");
    else
        WriteBytes(folder / "data" / "levels.mv", GetParam().bytes());
    WriteTable(HarbourTable);
    WriteSave(Save(4, 2, 5003, 30000));
    const PlayerFiles before = Files();
    Player p;
    p.SkipIntro();
    p.Choose(Continue);
    p.Wait(60);
    p.Choose(NewGame);
    p.Wait(60);
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_NE(Output().find(GetParam().said), std::string::npos) << Output();
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(fs::is_directory(folder / "data" / "levels.mv"), GetParam().kind == DamagedCase::Folder);
}

const char LevelsSaid[] = "The level file data/levels.mv is damaged";

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndDamagedLevels,
    ::testing::Values(DamagedCase{"Empty", DamagedCase::Content, [] { return Bytes(); }, LevelsSaid},
                      DamagedCase{"Short", DamagedCase::Content, [] { return Bytes(1224000 - 24); }, LevelsSaid},
                      DamagedCase{"Long", DamagedCase::Content, [] { return Bytes(1224000 + 1); }, LevelsSaid},
                      DamagedCase{"Random", DamagedCase::Content, [] { return Noise(5000); }, LevelsSaid},
                      DamagedCase{"Folder", DamagedCase::Folder, nullptr, LevelsSaid}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.what); });

// A pack that is missing, damaged, or has entries that do not load ends the start with the
// engine's fatal error naming what is missing, exit code 1, and nothing written: no highscore
// file or level file made, the save as it was.
class EndToEndDamagedPack : public EndToEnd, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(EndToEndDamagedPack, EndsTheStartBeforeAnythingIsWritten)
{
    switch (GetParam().kind) {
    case DamagedCase::Folder: fs::create_directory(folder / "data" / "MV.VPF"); break;
    case DamagedCase::Content: WriteBytes(folder / "data" / "MV.VPF", GetParam().bytes()); break;
    // A game folder whose pack is gone: its level file says it is one, so the game does not
    // look for another copy of the data beside the program.
    case DamagedCase::Missing: LinkData(false, true); break;
    }
    WriteSave(Save(4, 2, 5003, 30000));
    const Bytes save = SaveFile();
    Player p;
    p.SkipIntro();
    p.Choose(NewGame);
    p.LetTheServeRunOut();
    p.Wait(60);
    p.Tap(KeyEsc);
    p.Tap(KeyEsc);

    EXPECT_EQ(Run(p), 1) << Output();
    EXPECT_NE(Output().find("Runtime Error: "), std::string::npos) << Output();
    EXPECT_NE(Output().find(GetParam().said), std::string::npos) << Output();
    EXPECT_EQ(SaveFile(), save);
    EXPECT_FALSE(fs::exists(folder / "highscores.MV"));
    EXPECT_EQ(fs::exists(folder / "data" / "levels.mv"), GetParam().kind == DamagedCase::Missing);
}

const char PackSaid[] = "Could not read the game's data file data\\MV.VPF: it is missing or damaged.";

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndDamagedPack,
    ::testing::Values(DamagedCase{"Missing", DamagedCase::Missing, nullptr, PackSaid},
                      DamagedCase{"Empty", DamagedCase::Content, [] { return Bytes(); }, PackSaid},
                      DamagedCase{"Short", DamagedCase::Content,
                                  [] {
                                      Bytes pack = ReadBytes(GameFolder / "data" / "MV.VPF");
                                      pack.resize(100);
                                      return pack;
                                  },
                                  PackSaid},
                      DamagedCase{"Random", DamagedCase::Content, [] { return Noise(300000); }, PackSaid},
                      DamagedCase{"Folder", DamagedCase::Folder, nullptr, PackSaid},
                      DamagedCase{"BrokenEntries", DamagedCase::Content,
                                  [] { return PackWithBrokenEntries({"modulo.png", "Sound\\splash.wav"}); },
                                  "Could not load from data\\MV.VPF: Sound\\splash.wav, modulo.png."},
                      // Found once the first frame is shown, still before anything is written.
                      DamagedCase{"DamagedPictures", DamagedCase::Content,
                                  [] { return PackWithDamagedPictures({"fog.png", "modulo.png"}); },
                                  "Could not load from data\\MV.VPF: modulo.png, fog.png."}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.what); });

// A FIFO where the game keeps a file is no file at all: the start never waits on it. The level
// file and the pack count as damaged (the menu's notice, the fatal error); the highscore and
// save files as missing, replaced by real files when they are written.
struct FifoCase {
    const char* what;
    const char* path;
    int exitCode;
    bool replaced;          // a regular file stands there after the run
};

void PrintTo(const FifoCase& c, std::ostream* os)
{
    *os << c.what;
}

class EndToEndFifo : public EndToEnd, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(EndToEndFifo, IsPassedByWithoutWaiting)
{
    const std::string path = GetParam().path;
    LinkData(path != "data/MV.VPF", path != "data/levels.mv");
    ASSERT_EQ(mkfifo((folder / path).c_str(), 0644), 0);
    Player p;
    p.SkipIntro();
    p.Choose(Continue);
    p.Serve();
    p.Escape();
    p.Quit();

    EXPECT_EQ(Run(p), GetParam().exitCode) << Output();
    struct stat info;
    ASSERT_EQ(lstat((folder / path).c_str(), &info), 0);
    EXPECT_EQ(S_ISREG(info.st_mode), GetParam().replaced);
    EXPECT_EQ(S_ISFIFO(info.st_mode), !GetParam().replaced);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndFifo,
    ::testing::Values(FifoCase{"LevelFile", "data/levels.mv", 0, false},
                      FifoCase{"HighscoreFile", "highscores.MV", 0, true},
                      FifoCase{"SaveFile", "data/mv.sav", 0, true},
                      FifoCase{"Pack", "data/MV.VPF", 1, false}),
    [](const ::testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.what); });

// A run killed while it plays leaves its private temporary folder behind, when it had made one,
// and runs killed while writing leave new files beside the player's files. The next start removes them, and only
// them: names that merely look alike stay, and so does the folder of a game still running (here
// the test itself).
TEST_F(EndToEnd, AStartRemovesWhatKilledRunsLeft)
{
    LinkData();
    WriteTable(HarbourTable);
    WriteSave(Save(4, 2, 5003, 30000));
    const fs::path temp = folder.string() + ".home";    // removed with the fixture
    const fs::path tmpdir = temp / "tmp";
    fs::create_directories(tmpdir);
    const char* oldTmpdir = getenv("TMPDIR");
    const std::string keptTmpdir = oldTmpdir ? oldTmpdir : "";
    setenv("TMPDIR", tmpdir.c_str(), 1);

    Player killed;
    killed.SkipIntro();
    killed.Choose(NewGame);
    killed.Wait(2);
    killed.Tap(KeyF11);
    killed.KeepRunning();
    pid_t child = 0;
    ASSERT_TRUE(RunToScreenshotThenKill(killed, &child)) << Output();
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmpdir))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>()) << "a game that never needed its temporary folder made one";
    // What the killed run leaves when it had made its folder (an animation from the pack, say).
    const fs::path killedFolder = tmpdir / ("vantrex-" + std::to_string(child) + "-K1lL3d");
    fs::create_directory(killedFolder);
    WriteBytes(killedFolder / "VTXa1b2c3", Noise(100));
    fs::remove(folder / "MVSHOT0000.JPG");

    const std::vector<fs::path> stale = {
        folder / "highscores.MV.k1Ll3d", folder / "data" / "mv.sav.Zq81xW",
        folder / "data" / "levels.mv.AAAAAA", folder / "replays" / "20260101-120000.mvr.b0Ok3D",
        folder / "replays" / "table.txt.0o0o0o"};
    const std::vector<fs::path> alike = {
        folder / "highscores.MV.bak", folder / "highscores.MV.k1Ll3",
        folder / "highscores.MV.k1Ll3dd", folder / "highscores.MV.k1-l3d",
        folder / "data" / "mv.sa.Zq81xW", folder / "data" / "notes.txt.Zq81xW",
        tmpdir / "vantrex-Qw3rTy", tmpdir / "vantrex-1x-Qw3rTy", tmpdir / "other-1-Qw3rTy",
        tmpdir / ("vantrex-" + std::to_string(getpid()) + "-L1v3Ok")};
    fs::create_directories(folder / "replays");
    for (const fs::path& path : stale)
        WriteBytes(path, Noise(100));
    for (const fs::path& path : alike) {
        if (path.parent_path() == tmpdir) {
            fs::create_directory(path);
            WriteBytes(path / "sound.wav", Noise(100));
        } else {
            WriteBytes(path, Noise(100));
        }
    }
    // One being written this moment by a running game: its writer holds the lock.
    const fs::path writing = folder / "data" / "mv.sav.Wr1t3s";
    WriteBytes(writing, Noise(16));
    int writer = open(writing.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);

    Player next;
    next.SkipIntro();
    next.Quit();
    const int code = Run(next);
    close(writer);
    if (oldTmpdir)
        setenv("TMPDIR", keptTmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(code, 0) << Output();
    for (const fs::path& path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : alike)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(writing));
    left.clear();
    for (const auto& entry : fs::directory_iterator(tmpdir))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left.size(), 4u) << "the killed run's folder is still there, or the next run left its own";
    EXPECT_FALSE(fs::exists(killedFolder));
    EXPECT_EQ(StoredTable(), HarbourTable);
    EXPECT_EQ(SaveFile(), Save(4, 2, 5003, 30000));
}

//------------------------------------------------------------------------------------------------
// The start
//------------------------------------------------------------------------------------------------

// Up to its first frame a start loads no FFmpeg (only AVI animations need it), and with
// VANTREX_START_LOG the engine says where the start's time went, every asset counted.
TEST_F(EndToEnd, AStartToTheFirstFrame)
{
    LinkData();
    const fs::path log = folder / "start.log";
    extraEnvironment = {"LD_DEBUG=files", "VANTREX_START_LOG=" + log.string()};
    Player p;
    p.Wait(1);
    p.Close();
    ASSERT_EQ(Run(p, false), 0) << Output();
    const std::string said = Output();
    EXPECT_NE(said.find("file=libSDL2"), std::string::npos) << "the loader said nothing";
    const size_t ffmpeg = said.find("file=libav");
    EXPECT_EQ(ffmpeg, std::string::npos) << said.substr(ffmpeg, 160);

    const std::string text = ReadText(log);
    for (const char* part : {"marivole: milliseconds", "exec to engine entry", "window",
                             "pack reads (", "pictures (", "sounds (59)", "fonts (2)", "the rest",
                             "first frame"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    EXPECT_EQ(text.find("end, no frame"), std::string::npos) << text;
}

// The start needs no temporary folder: with none to be had the game loads and plays as ever.
TEST_F(EndToEnd, AGameNeedsNoTemporaryFolder)
{
    LinkData();
    const fs::path notAFolder = folder.string() + ".home";      // removed with the fixture
    WriteBytes(notAFolder, Noise(10));
    extraEnvironment = {"TMPDIR=" + notAFolder.string()};
    Player p;
    p.SkipIntro();
    p.Choose(NewGame);
    p.Serve();
    p.Wait(5);
    p.Escape();
    p.Quit();
    const int code = Run(p);
    fs::remove(notAFolder);
    ASSERT_EQ(code, 0) << Output();
    EXPECT_EQ(SaveFile(), FreshSave) << Output();
}

// Without the level file the one-brick layout is written: every level holds a Plain brick in
// its top-left cell and nothing else, on the 47 x 16 grid. A game is played on it.
TEST_F(EndToEnd, WithoutTheLevelFileTheOneBrickLayoutIsWritten)
{
    LinkData(true, false);
    Player p;
    p.SkipIntro();
    p.Choose(NewGame);
    p.Serve();
    p.Escape();
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(SaveFile(), FreshSave);
    Bytes levels = ReadBytes(folder / "data" / "levels.mv");
    ASSERT_EQ(levels.size(), 1224000u);
    int wrong = 0;
    for (int level = 0; level < 100; level++) {
        for (int k = 0; k < 510; k++) {
            const uint8_t* cell = levels.data() + size_t(level * 510 + k) * 24;
            int32_t frame, kind;
            float strength, x, y;
            std::memcpy(&frame, cell + 4, 4);
            std::memcpy(&kind, cell + 8, 4);
            std::memcpy(&strength, cell + 12, 4);
            std::memcpy(&x, cell + 16, 4);
            std::memcpy(&y, cell + 20, 4);
            bool brick = k == 0;
            if (frame != (brick ? 1 : 0) || kind != (brick ? 1 : 0) || strength != 1.0f ||
                x != float(800 * (k % 17) / 17) || y != float(16 * (k / 17)))
                wrong += 1;
        }
    }
    EXPECT_EQ(wrong, 0) << "cells that differ from the one-brick layout";
}

// A highscore file of random bytes deciphers to random names and scores: the table screen shows
// them, and the file written at the end holds exactly the table they made.
TEST_F(EndToEnd, GarbageHighscoreFileGivesGarbageNamesButNoFault)
{
    LinkData();
    Bytes garbage(377);
    uint32_t x = 20050307;
    for (uint8_t& b : garbage) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    WriteBytes(folder / "highscores.MV", garbage);
    Player p;
    p.SkipIntro();
    p.Choose(Highscores);
    p.Tap(KeySpace);
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(StoredTable(), TableOf(Decipher(garbage)));
}

// Saves that no game can have written continue as a fresh game (left at once with Escape, it
// is saved as level 1 with three lives); one of a long game with many lives plays as it was.
// None of them hangs the program: each run ends well inside the two minutes.
class EndToEndImpossibleSave : public EndToEnd, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(EndToEndImpossibleSave, ContinuesAFreshGame)
{
    LinkData();
    WriteTable(HarbourTable);
    WriteSave(*GetParam().before);
    Player p;
    p.SkipIntro();
    p.Choose(Continue);
    p.Serve();
    p.Wait(3);
    p.Escape();
    p.Quit();

    ASSERT_EQ(Run(p), 0) << Output();
    EXPECT_EQ(SaveFile(), GetParam().after);
    EXPECT_EQ(StoredTable(), HarbourTable);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndImpossibleSave,
    ::testing::Values(ContinueCase{"LivesZero", Save(4, 0, 5000, 30000), FreshSave},
                      ContinueCase{"LivesMinusOne", Save(4, -1, 5000, 30000), FreshSave},
                      ContinueCase{"LivesIntMin", Save(4, INT32_MIN, 5000, 30000), FreshSave},
                      ContinueCase{"LivesIntMax", Save(4, INT32_MAX, 5000, 30000), FreshSave},
                      ContinueCase{"ScoreMinusOne", Save(4, 2, 0xFFFFFFFFu, 30000), FreshSave},
                      ContinueCase{"NextLifeFarBelowTheScore", Save(4, 2, 1000000, 25000), FreshSave},
                      ContinueCase{"LongGame", Save(4, 40, 990000, 1000000), Save(4, 40, 989000, 1000000)}),
    [](const ::testing::TestParamInfo<ContinueCase>& info) { return std::string(info.param.what); });

// In a folder the program may not write to (and data/ likewise), saving on Esc, resetting the
// save after a finished game and writing the highscores at the end all fail quietly: what was
// on disk stays as it was, nothing is added, and play goes on. Without a level file there, the
// one-brick layout is played from memory. Run as "nobody" when the tests run as root, for
// whom the folder's mode stops nothing.
class EndToEndReadOnly : public EndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(EndToEndReadOnly, FolderKeepsWhatIsOnDisk)
{
    // Root writes through any mode bits, so the program runs as "nobody" then.
    const bool asNobody = geteuid() == 0;
    if (asNobody && !NobodyCanRun())
        GTEST_SKIP() << "user nobody cannot run the program in " << GameFolder;
    const bool levelFile = GetParam();
    LinkData(true, levelFile);
    WriteTable(HarbourTable);
    WriteSave(Save(4, 2, 5000, 25000));
    const Bytes table = ReadBytes(folder / "highscores.MV");
    const Bytes save = SaveFile();

    Player p;
    p.SkipIntro();
    p.Choose(Continue);
    p.Serve();
    p.Escape();
    p.Choose(NewGame);
    p.LoseTheServedBall(Right);
    p.LoseTheServedBall(Left);
    p.LoseTheServedBall(Right);
    p.WaitOutTheBanner();
    p.Quit();
    const std::set<std::string> before = Listing(folder);
    fs::permissions(folder / "data", fs::perms(0555));
    fs::permissions(folder, fs::perms(0555));

    ASSERT_EQ(Run(p, true, asNobody), 0) << Output();
    EXPECT_EQ(ReadBytes(folder / "highscores.MV"), table);
    EXPECT_EQ(SaveFile(), save);
    EXPECT_EQ(Listing(folder), before);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndReadOnly, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithLevelFile" : "WithoutLevelFile");
                         });

}  // namespace
