// Exact replays: the engine's input journal played back frame for frame, the replay file's
// reader against damaged files, and the real game recording, verifying, refusing and showing
// games (run as a child process, headless, in a folder of its own).
#include "engine/internal.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "game/game_state.h"
#include "game/replays.h"
#include "tests/child_process.h"
#include "tests/shared_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;


namespace {

const fs::path ReplayFixtures = fs::path(MARIVOLE_SOURCE_DIR) / "tests" / "replays";

//------------------------------------------------------------------------------------------------
// The journal
//------------------------------------------------------------------------------------------------

// What a frame step left for the program to read.
struct FrameInput {
    int result, keyEsc, keyA, keyShift, chars, x, y, dx, dy, dz, wheel, buttons, released;
    bool operator==(const FrameInput& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

std::vector<FrameInput> StepFrames(int count)
{
    std::vector<FrameInput> seen;
    for (int i = 0; i < count; i++) {
        FrameInput f{};
        f.result = vx::FrameStep();
        f.keyEsc = vx::KeyDown(27);
        f.keyA = vx::KeyHit(65);
        f.keyShift = vx::KeyDown(16);
        for (int c = vx::GetChar(); c; c = vx::GetChar()) f.chars = f.chars * 31 + c;
        f.x = vx::MouseX();
        f.y = vx::MouseY();
        f.dx = vx::MouseXSpeed();
        f.dy = vx::MouseYSpeed();
        f.dz = vx::MouseZSpeed();
        f.wheel = vx::MouseZ();
        f.buttons = vx::MouseButtons();
        f.released = vx::MouseReleased(1);
        vx::Flip();
        seen.push_back(f);
    }
    return seen;
}

class Journal : public ::testing::Test {
protected:
    void Start(const std::string& script) { StartHeadlessWindow(script); }
    void TearDown() override
    {
        vx::JournalStop();
        StopHeadlessEngine();
    }
};

TEST_F(Journal, PlaysBackEveryFrameAsRecorded)
{
    // Keys in one frame and across frames, typing, the pointer, movement, the wheel, buttons, a
    // stretch of quiet longer than one run can hold, and the window's close at the end.
    Start("3 key down 65\n4 key up 65\n5 key press 65\n6 key down 16\n7 key press 66\n"
          "8 key up 16\n9 pointer 120 340\n10 mouse 5 -3 1\n11 mouse 5 -3 1\n12 button 0 down\n"
          "14 button 0 up\n15 key down 27\n400 key up 27\n401 mouse -7 2\n405 close\n406 end\n");
    vx::JournalRecord();
    std::vector<FrameInput> recorded = StepFrames(410);
    vx::JournalStop();
    std::vector<uint8_t> journal(vx::JournalData(), vx::JournalData() + vx::JournalSize());
    EXPECT_EQ(vx::JournalLength(journal.data(), int(journal.size())), 410);
    EXPECT_LT(journal.size(), 200u) << "quiet frames should take almost nothing";
    vx::ShutdownEngine();

    // Played into a window whose own input is something else entirely.
    Start("2 mouse 50 50\n3 key down 65\n20 button 0 down\n30 pointer 1 1\n");
    plat::StartHeadlessIdle();
    ASSERT_EQ(vx::JournalPlay(journal.data(), int(journal.size())), 1);
    std::vector<FrameInput> played = StepFrames(410);
    for (size_t i = 0; i < recorded.size(); i++)
        ASSERT_TRUE(recorded[i] == played[i]) << "frame " << i + 1 << " differs";
    EXPECT_EQ(vx::FrameStep(), 0) << "past its end a journal ends every loop";
    EXPECT_EQ(vx::JournalEnded(), 1);
}

TEST_F(Journal, DamagedJournalsAreRefusedOrCutAtAFrame)
{
    Start("3 key press 65\n4 mouse 3 4\n6 pointer 7 8\n9 button 1 down\n12 end\n");
    vx::JournalRecord();
    StepFrames(11);
    vx::JournalStop();
    std::vector<uint8_t> journal(vx::JournalData(), vx::JournalData() + vx::JournalSize());
    for (size_t cut = 0; cut < journal.size(); cut++) {
        int length = vx::JournalLength(journal.data(), int(cut));
        EXPECT_LT(length, 11) << "a journal cut at " << cut;
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no start", {1, 1, 1}},
        {"an unknown entry", [&] { auto b = journal; b.push_back(0x7F); return b; }()},
        {"a run of one quiet frame", [&] { auto b = journal; b.push_back(9); b.push_back(1); return b; }()},
        {"a varint that never ends", [&] { auto b = journal; b.push_back(5); for (int i = 0; i < 8; i++) b.push_back(0xFF); return b; }()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vx::JournalLength(c.bytes.data(), int(c.bytes.size())), -1) << c.what;
        EXPECT_EQ(vx::JournalPlay(c.bytes.data(), int(c.bytes.size())), 0) << c.what;
        EXPECT_EQ(vx::JournalPlaying(), 0) << c.what;
    }
}

//------------------------------------------------------------------------------------------------
// The replay file
//------------------------------------------------------------------------------------------------

TEST(ReplayFile, ReadsWhatItWritesAndRefusesDamage)
{
    std::vector<uint8_t> good = ReadBytes(ReplayFixtures / "level1.mvr");
    ASSERT_FALSE(good.empty());
    Replay r;
    std::string error;
    ASSERT_TRUE(DecodeReplay(good.data(), good.size(), &r, &error)) << error;
    EXPECT_GT(r.frames, 0);
    std::vector<uint8_t> again = EncodeReplay(r);
    Replay r2;
    ASSERT_TRUE(DecodeReplay(again.data(), again.size(), &r2, &error)) << error;
    EXPECT_EQ(r2.journal, r.journal);
    EXPECT_EQ(r2.snapshot, r.snapshot);
    EXPECT_EQ(r2.digests, r.digests);
    EXPECT_EQ(r2.endDigest, r.endDigest);

    auto withFrames = [&](int32_t frames) { Replay c = r; c.frames = frames; return EncodeReplay(c); };
    auto withLevel = [&](int32_t level) { Replay c = r; c.endLevel = level; return EncodeReplay(c); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"foreign", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {"a later version", [&] { auto b = good; b[4] = 9; return b; }()},
        {"cut in its header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"cut in its body", std::vector<uint8_t>(good.begin(), good.end() - 40)},
        {"a byte changed in the body", [&] { auto b = good; b[b.size() / 2] ^= 0x55; return b; }()},
        {"a body longer than it says", [&] { auto b = good; b[8] -= 1; return b; }()},
        {"frames that its input does not hold", withFrames(r.frames + 1)},
        {"a negative length", withFrames(-5)},
        {"a level the game does not have", withLevel(LevelCount)},
    };
    for (const Case& c : cases) {
        Replay out;
        error.clear();
        EXPECT_FALSE(DecodeReplay(c.bytes.data(), c.bytes.size(), &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A replay can come from anyone. A start that no game reaches (each case one value or one pair
// that cannot go together) is refused by the reader before any of it is played, by name.
struct CraftedStart {
    const char* what;
    void (*edit)(Replay& r, GameState& g, SnapshotSizes& sizes);
    const char* named;      // in the refusal
};

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Infinite = std::numeric_limits<float>::infinity();

const CraftedStart CraftedStarts[] = {
    {"level 1 000 000", [](Replay&, GameState& g, SnapshotSizes&) { g.levelNumber = 1000000; }, "the level number"},
    {"level INT_MIN", [](Replay& r, GameState& g, SnapshotSizes&) { r.startLevel = g.levelNumber = INT32_MIN; }, "the first level"},
    {"level played INT_MAX", [](Replay&, GameState& g, SnapshotSizes&) { g.currentLevel = INT32_MAX; }, "the level played"},
    {"lives INT_MAX", [](Replay& r, GameState& g, SnapshotSizes&) { r.startLives = g.lives = INT32_MAX; }, "the lives, score"},
    {"no lives", [](Replay& r, GameState& g, SnapshotSizes&) { r.startLives = g.lives = 0; }, "the lives, score"},
    {"a score past the next life", [](Replay& r, GameState& g, SnapshotSizes&) { r.startScore = g.score = g.shownScore = 4000000000u; }, "the lives, score"},
    {"a header that is not the start", [](Replay& r, GameState&, SnapshotSizes&) { r.startLives += 1; }, "the start in the header"},
    {"the boat at NaN", [](Replay&, GameState& g, SnapshotSizes&) { g.paddleX = NaN; }, "the boat's x"},
    {"the boat at infinity", [](Replay&, GameState& g, SnapshotSizes&) { g.paddleY = -Infinite; }, "the boat's y"},
    {"a boat of INT_MIN pixels", [](Replay&, GameState&, SnapshotSizes& s) { s.paddleWidth = INT32_MIN; }, "the boat's length"},
    {"no slowdown", [](Replay&, GameState& g, SnapshotSizes&) { g.paddleSlowdown = 0; }, "the boat's slowdown"},
    {"a ball at 1e9 pixels a frame", [](Replay&, GameState& g, SnapshotSizes&) { g.balls[3].speed = 1e9f; }, "ball 4's speed"},
    {"a ball's angle NaN", [](Replay&, GameState& g, SnapshotSizes&) { g.balls[0].angle = NaN; }, "ball 1's angle"},
    {"a seagull far away", [](Replay&, GameState& g, SnapshotSizes&) { g.seagulls[509].x = 3e9f; }, "seagull 510's x"},
    {"a seagull's speed NaN", [](Replay&, GameState& g, SnapshotSizes&) { g.seagulls[0].vy = NaN; }, "seagull 1's speed's y"},
    {"a bonus of kind 12", [](Replay&, GameState& g, SnapshotSizes&) { g.bonuses[5].kind = 12; }, "bonus 6's kind"},
    {"an explosion past its frames", [](Replay&, GameState& g, SnapshotSizes&) { g.brickExplosions[0].frame = 36; }, "brick explosion 1's frame"},
    {"a frame phase of -1", [](Replay&, GameState& g, SnapshotSizes&) { g.framePhase = -1; }, "the frame phase"},
    {"a cloud a million wide", [](Replay&, GameState&, SnapshotSizes& s) { s.cloudWidth[2] = 1000000; }, "cloud 3's width"},
    {"2^40 random draws", [](Replay& r, GameState&, SnapshotSizes&) { r.draws = uint64_t(1) << 40; }, "the random generator's position"},
    {"recorded before 1970", [](Replay& r, GameState&, SnapshotSizes&) { r.recordedAt = -1; }, "the date it was recorded"},
};

Replay Crafted(const Replay& good, const CraftedStart& c)
{
    static GameState start;
    SnapshotSizes sizes;
    Replay r = good;
    EXPECT_TRUE(ReadGameSnapshot(r.snapshot, &start, &sizes));
    c.edit(r, start, sizes);
    r.snapshot = WriteGameSnapshot(start, sizes);
    return r;
}

TEST(ReplayFile, StartsNoGameReachesAreRefusedByName)
{
    std::vector<uint8_t> good = ReadBytes(ReplayFixtures / "level1.mvr");
    Replay r;
    std::string error;
    ASSERT_TRUE(DecodeReplay(good.data(), good.size(), &r, &error)) << error;
    for (const CraftedStart& c : CraftedStarts) {
        std::vector<uint8_t> bytes = EncodeReplay(Crafted(r, c));
        Replay out;
        error.clear();
        EXPECT_FALSE(DecodeReplay(bytes.data(), bytes.size(), &out, &error)) << c.what;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": " << error;
    }

    // The input is held to what a mouse gives: a move of 2^20 counts in a frame is not one.
    Replay wild = r;
    std::vector<uint8_t>& journal = wild.journal;
    journal.insert(journal.end(), {6, 0x80, 0x80, 0x80, 0x01, 0, 0, 0, 1});
    wild.frames += 1;
    wild.digests.resize(size_t((wild.frames - 1) / ReplayDigestInterval), 0);
    std::vector<uint8_t> bytes = EncodeReplay(wild);
    error.clear();
    EXPECT_FALSE(DecodeReplay(bytes.data(), bytes.size(), &r, &error));
    EXPECT_NE(error.find("input"), std::string::npos) << error;
}

//------------------------------------------------------------------------------------------------
// The real game
//------------------------------------------------------------------------------------------------

struct Result {
    int code;
    std::string output;
};

class Replays : public ::testing::Test {
protected:
    TestFolder scratch;
    fs::path folder, home;

    void SetUp() override
    {
        ASSERT_TRUE(scratch.Make("marivole_replays_"));
        folder = scratch.path;
        home = folder.string() + ".home";
        LinkGameData(folder / "data", {"MV.VPF", "levels.mv", "demo.mvr"});
    }
    void TearDown() override
    {
        std::error_code ignored;
        scratch.Remove();
        fs::remove_all(home, ignored);
    }

    // Runs the game (or another program) in the folder with these arguments (and a headless
    // script, when given).
    Result Run(std::vector<std::string> args, const std::string& script = "",
               const fs::path& program = GameFolder / "marivole",
               const std::vector<std::string>& moreEnvironment = {})
    {
        fs::path scriptPath = folder.string() + ".script", outPath = folder.string() + ".out";
        std::vector<std::string> environment = EnvironmentWithout({"VANTREX_HEADLESS=", "MARIVOLE_HOME="});
        environment.push_back("MARIVOLE_HOME=" + home.string());
        environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
        if (!script.empty()) {
            WriteText(scriptPath, script);
            environment.push_back("VANTREX_HEADLESS=" + scriptPath.string());
        }
        args.insert(args.begin(), program.string());
        pid_t child = StartProgram(args, environment, folder.string(), outPath.string(), false);
        if (child < 0)
            return {-1, ""};
        int code = WaitForChild(child, HungAfter);
        if (code < 0)
            return {-1, ""};
        std::string said = ReadText(outPath);
        fs::remove(scriptPath);
        fs::remove(outPath);
        return {code, said};
    }

    std::vector<fs::path> Recorded() const
    {
        std::vector<fs::path> files;
        if (fs::exists(home / "replays"))
            for (const auto& e : fs::directory_iterator(home / "replays"))
                if (e.path().extension() == ".mvr") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Skip the intro, choose "New game", serve, steer a little, Escape, then quit from the menu.
const std::string ShortGame =
    "2 key down 32\n3 key up 32\n4 key down 32\n5 key up 32\n"
    "8 pointer 400 204\n9 button 0 down\n10 button 0 up\n20 button 1 down\n21 button 1 up\n"
    "30 mouse 40 0\n40 mouse -60 0\n100 mouse 30 0\n200 mouse -30 0\n300 mouse 50 0\n"
    "600 key down 27\n601 key up 27\n620 pointer 400 492\n621 button 0 down\n622 button 0 up\n"
    "623 button 1 down\n624 button 1 up\n";

// The game's rules, pinned: each replay of tests/replays must end in this state. A change to the
// rules fails here on purpose; the commit that makes it records the replays again
// (tests/replays/record.sh) and says why.
TEST_F(Replays, RecordedGamesEndAsRecorded)
{
    struct Case {
        const char* file;
        const char* state;
    } cases[] = {
#include "replays/digests.inc"
    };
    // Each is played drawn at 800 x 600 and drawn into a 1920 x 1080 output: the game plays the
    // same at any size.
    for (const Case& c : cases) {
        for (const char* output : {"", "VANTREX_HEADLESS_OUTPUT=1920x1080"}) {
            std::vector<std::string> env;
            if (*output)
                env.push_back(output);
            Result r = Run({"--replay", (ReplayFixtures / c.file).string(), "--verify"}, "",
                           GameFolder / "marivole", env);
            EXPECT_EQ(r.code, 0) << c.file << " " << output << ": " << r.output;
            EXPECT_NE(r.output.find(std::string("replayed: ") + "level"), std::string::npos)
                << r.output;
            EXPECT_NE(r.output.find(std::string("state ") + c.state), std::string::npos)
                << c.file << " " << output << " should end in state " << c.state << ": "
                << r.output;
        }
    }
}

TEST_F(Replays, EveryGameIsRecordedAndPlaysAgainExactly)
{
    Result game = Run({}, ShortGame);
    ASSERT_EQ(game.code, 0) << game.output;
    std::vector<fs::path> files = Recorded();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(fs::exists(home / "MVSHOT0000.JPG"));
    std::vector<uint8_t> bytes = ReadBytes(files[0]);
    EXPECT_LT(bytes.size(), 12000u);

    Result verified = Run({"--replay", files[0].string(), "--verify"});
    EXPECT_EQ(verified.code, 0) << verified.output;
    EXPECT_NE(verified.output.find("the replay ends as recorded"), std::string::npos);

    // Another start of the random generator: the same input makes another game.
    Replay r;
    std::string error;
    ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), &r, &error)) << error;
    r.seed += 1;
    WriteBytes(folder / "other.mvr", EncodeReplay(r));
    Result differs = Run({"--replay", "other.mvr", "--verify"});
    EXPECT_EQ(differs.code, 1) << differs.output;
    EXPECT_NE(differs.output.find("the replay differs: first at frame 60 "), std::string::npos)
        << differs.output;

    // Played with another pack or level file, a replay means nothing: refused.
    r.seed -= 1;
    r.packDigest ^= 1;
    WriteBytes(folder / "foreign.mvr", EncodeReplay(r));
    Result foreign = Run({"--replay", "foreign.mvr", "--verify"});
    EXPECT_EQ(foreign.code, 2);
    EXPECT_NE(foreign.output.find("recorded with another pack"), std::string::npos) << foreign.output;

    WriteBytes(folder / "cut.mvr", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30));
    Result cut = Run({"--replay", "cut.mvr", "--verify"});
    EXPECT_EQ(cut.code, 2);
    EXPECT_NE(cut.output.find("damaged replay"), std::string::npos) << cut.output;

    Result missing = Run({"--replay", "nothing-here.mvr", "--verify"});
    EXPECT_EQ(missing.code, 2);
    Result wrong = Run({"--replays"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.output.find("unknown option"), std::string::npos);
}

// A replay keeps the game speed and the keys its game was played with. Those of the first file
// version read as full speed and the default keys; a speed off the steps or keys no player could
// bind are refused by name before anything is played.
TEST_F(Replays, TheGameSpeedAndKeysAreKeptAndHeldToWhatAPlayerCanSet)
{
    std::vector<uint8_t> old = ReadBytes(ReplayFixtures / "level1.mvr");
    ASSERT_GT(old.size(), 12u);
    ASSERT_EQ(old[4], 1) << "the pinned replays are of the first version";
    Replay r;
    std::string error;
    ASSERT_TRUE(DecodeReplay(old.data(), old.size(), &r, &error)) << error;
    EXPECT_EQ(r.gameSpeed, 100);
    EXPECT_TRUE(r.keys == KeyBindings());
    // Its game's serve could not be paused and its pause had no doors: it plays so again.
    EXPECT_EQ(r.fileVersion, 1);

    // The robot plays with the mouse and Escape: its game is the same with fire on F, at 70 %.
    Replay slowed = r;
    slowed.gameSpeed = 70;
    slowed.keys.key[ActionFire] = 'F';
    WriteBytes(folder / "slowed.mvr", EncodeReplay(slowed));
    Result verified = Run({"--replay", "slowed.mvr", "--verify"});
    EXPECT_EQ(verified.code, 0) << verified.output;
    Result info = Run({"replay", "info", (folder / "slowed.mvr").string()}, "", VXTOOL_PROGRAM);
    EXPECT_EQ(info.code, 0) << info.output;
    EXPECT_NE(info.output.find("speed:     70 % (a slowed game)"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("keys:      left = Left, right = Right, fire = F, nudge_left = Z"), std::string::npos) << info.output;

    struct Case {
        const char* what;
        int speed;
        int action, code;       // one key changed, action -1 for none
        const char* named;
    } cases[] = {
        {"45 %", 45, -1, 0, "the game speed (45 %)"},
        {"55 %", 55, -1, 0, "the game speed (55 %)"},
        {"110 %", 110, -1, 0, "the game speed (110 %)"},
        {"nudges on one key", 100, ActionNudgeRight, 0x5A, "two actions on one key (Z for nudge_left and nudge_right)"},
        {"pause on Escape", 100, ActionPause, 27, "the pause key (27, a key the game keeps)"},
        {"no key", 100, ActionLeft, 0, "the left key (0)"},
        {"key 255", 100, ActionScreenshot, 255, "the screenshot key (255)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay bad = r;
        bad.gameSpeed = c.speed;
        if (c.action >= 0)
            bad.keys.key[c.action] = c.code;
        WriteBytes(folder / "bad.mvr", EncodeReplay(bad));
        Result refused = Run({"--replay", "bad.mvr", "--verify"});
        EXPECT_EQ(refused.code, 2) << refused.output;
        EXPECT_NE(refused.output.find(c.named), std::string::npos) << refused.output;
    }
}

// Every name under a folder with what it holds: a file's bytes, a link's target, or "folder".
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        std::string name = e.path().lexically_relative(folder).string();
        if (e.is_symlink()) {
            contents[name] = "a link to " + fs::read_symlink(e.path()).string();
        } else if (e.is_directory()) {
            contents[name] = "a folder";
        } else {
            contents[name] = ReadText(e.path());
        }
    }
    return contents;
}

// The names made, removed or changed between two looks at a folder.
std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changes;
    for (const auto& [name, held] : after) {
        auto was = before.find(name);
        if (was == before.end())
            changes.push_back(name + " made");
        else if (was->second != held)
            changes.push_back(name + " changed");
    }
    for (const auto& [name, held] : before)
        if (!after.count(name))
            changes.push_back(name + " removed");
    return changes;
}

// Checking or watching a recorded game leaves the game's folder as it was, whoever's folder it
// is, and makes no player folder: no table, no log, no level file, no copy of old scores.
TEST_F(Replays, CheckingOrWatchingAGameWritesNothing)
{
    const std::string replay = (ReplayFixtures / "level1.mvr").string();
    const std::string here = folder.string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string script;
        bool vxtool;
        bool oldTable;          // an older version's table beside the data, which a game would copy
        bool withoutLevelFile;
        int code;
    } cases[] = {
        {"vxtool verify", {"replay", "verify", replay, "--game-dir", here}, "", true, false, false, 0},
        {"verify", {"--replay", replay, "--verify"}, "", false, true, false, 0},
        {"verify, the game's folder the player's", {"--home", here, "--replay", replay, "--verify"},
         "", false, false, false, 0},
        {"watching, the game's folder the player's", {"--home", here, "--replay", replay},
         "200 key down 70\n400 key up 70\n500 key down 27\n501 key up 27\n", false, false, false, 0},
        // Without its level file the replay cannot be checked, and no level file is made for it.
        {"vxtool verify without levels.mv", {"replay", "verify", replay, "--game-dir", here}, "",
         true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "highscores.MV");
        if (c.oldTable)
            WriteBytes(folder / "highscores.MV", std::vector<uint8_t>(377, 0x5A));
        if (c.withoutLevelFile)
            fs::remove(folder / "data" / "levels.mv");
        const std::map<std::string, std::string> before = Contents(folder);
        Result r = Run(c.args, c.script, c.vxtool ? fs::path(VXTOOL_PROGRAM) : GameFolder / "marivole");
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_EQ(Changes(before, Contents(folder)), std::vector<std::string>()) << r.output;
        EXPECT_FALSE(fs::exists(home)) << "a player folder was made";
        fs::remove_all(home);
    }
}

// Paused by the window losing the focus, then closed in the middle of play: the game is saved as
// by Escape, and its replay pauses and ends the same way, because the focus and the close are
// part of what the game read.
TEST_F(Replays, AGamePausedByTheFocusAndClosedIsKeptAndPlaysToTheSameEnd)
{
    std::string script = ShortGame.substr(0, ShortGame.find("300 mouse")) +
                         "250 focus lost\n260 focus gained\n280 key down 80\n281 key up 80\n"
                         "300 mouse 50 0\n450 close\n";
    Result game = Run({}, script);
    ASSERT_EQ(game.code, 0) << game.output;
    std::vector<fs::path> files = Recorded();
    ASSERT_EQ(files.size(), 1u);
    Replay r;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(files[0].c_str(), &r, &error)) << error;
    EXPECT_EQ(r.ending, ReplaySaved);
    Result verified = Run({"--replay", files[0].string(), "--verify"});
    EXPECT_EQ(verified.code, 0) << verified.output;
    EXPECT_TRUE(fs::exists(home / "data" / "mv.sav")) << "the close saved the game";
}

TEST_F(Replays, TheFolderKeepsTheLatestGamesAndTheTables)
{
    // Twenty-five older games, one of them the table's third row (whose score the table holds).
    fs::create_directories(home / "replays");
    std::vector<uint8_t> old = ReadBytes(ReplayFixtures / "level1.mvr");
    for (int i = 0; i < 25; i++) {
        char name[32];
        snprintf(name, sizeof name, "19990101-0000%02d.mvr", i);
        WriteBytes(home / "replays" / name, old);
    }
    WriteText(home / "replays" / "table.txt",
              "- 0\n- 0\n19990101-000001.mvr 0\n- 0\n- 0\n- 0\n- 0\n- 0\n- 0\n- 0\n");
    // Another level set's table keeps its games too.
    WriteText(home / "replays" / "table-harbour.txt", "19990101-000002.mvr 0\n");
    Result game = Run({}, ShortGame);
    ASSERT_EQ(game.code, 0) << game.output;
    std::vector<fs::path> files = Recorded();
    ASSERT_EQ(files.size(), 22u);
    EXPECT_EQ(files[0].filename(), "19990101-000001.mvr") << "the table's game stays";
    EXPECT_EQ(files[1].filename(), "19990101-000002.mvr") << "the other set's table's game stays";
    EXPECT_EQ(files[2].filename(), "19990101-000006.mvr") << "the oldest others go";
    EXPECT_EQ(files.back().filename().string().substr(0, 8), "20050307") << "the new game is kept";
}

// A continued game on its last life, lost at the serve: its 5000 points enter the empty table as
// PLUMWICK (Escape in the name entry), then the player quits.
const std::string LostLastLife =
    "2 key down 32\n3 key up 32\n4 key down 32\n5 key up 32\n"
    "5 pointer 400 300\n6 button 0 down\n7 button 0 up\n8 button 1 down\n9 button 1 up\n"
    "10 mouse 1000 0\n251 key down 27\n252 key up 27\n"
    "252 pointer 400 492\n253 button 0 down\n254 button 0 up\n255 button 1 down\n256 button 1 up\n";

// Twenty games already kept whose names sort after the new game's, or that were recorded later
// than it (the clock set back since), beside a text file and a link that only look like replays.
// The new game enters the table, so it stays with its row; the oldest recorded go as ever, but
// nothing that is not a plain replay file.
TEST_F(Replays, PruningKeepsTheNewRowsGameAndWhatIsNotAReplay)
{
    struct Case {
        const char* what;
        const char* name;           // printf pattern of the kept games' names
        int64_t recordedAt;
        std::vector<std::string> gone;
    } cases[] = {
        {"later names", "zz-%02d.mvr", 915148800, {"zz-00.mvr"}},               // 1999
        {"clock set back", "20100101-0000%02d.mvr", 1262304000, {}},            // 2010
    };
    std::vector<uint8_t> fixture = ReadBytes(ReplayFixtures / "level1.mvr");
    Replay kept;
    std::string error;
    ASSERT_TRUE(DecodeReplay(fixture.data(), fixture.size(), &kept, &error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        fs::create_directories(home / "replays");
        fs::create_directories(home / "data");
        WriteBytes(home / "data" / "mv.sav", {4, 0, 0, 0, 1, 0, 0, 0, 0x88, 0x13, 0, 0, 0x30, 0x75, 0, 0});
        kept.recordedAt = c.recordedAt;
        std::vector<uint8_t> bytes = EncodeReplay(kept);
        std::vector<std::string> before;
        for (int i = 0; i < KeptReplays; i++) {
            char name[64];
            snprintf(name, sizeof name, c.name, i);
            WriteBytes(home / "replays" / name, bytes);
            before.push_back(name);
        }
        WriteText(home / "replays" / "x.mvr", "not a replay\n");
        WriteBytes(folder / "outside.mvr", bytes);
        fs::create_symlink(folder / "outside.mvr", home / "replays" / "y.mvr");

        Result game = Run({}, LostLastLife);
        ASSERT_EQ(game.code, 0) << game.output;
        std::ifstream index(home / "replays" / "table.txt");
        std::string linked;
        uint32_t score = 0;
        index >> linked >> score;
        EXPECT_EQ(score, 5000u) << "the new game did not enter the table";
        EXPECT_TRUE(fs::is_regular_file(home / "replays" / linked)) << linked;
        EXPECT_EQ(std::find(before.begin(), before.end(), linked), before.end()) << linked;
        for (const std::string& name : before) {
            bool gone = std::find(c.gone.begin(), c.gone.end(), name) != c.gone.end();
            EXPECT_EQ(fs::exists(home / "replays" / name), !gone) << name;
        }
        EXPECT_TRUE(fs::is_regular_file(home / "replays" / "x.mvr"));
        EXPECT_TRUE(fs::is_symlink(home / "replays" / "y.mvr"));
        EXPECT_TRUE(fs::is_regular_file(folder / "outside.mvr"));
        fs::remove(folder / "outside.mvr");
    }
}

// A minute and a bit of nothing in the menu, then the player moves (the show ends) and quits.
const std::string IdleInTheMenu =
    "2 key down 32\n3 key up 32\n4 key down 32\n5 key up 32\n"
    "3800 mouse 5 5\n3900 pointer 400 492\n3901 button 0 down\n"
    "3902 button 0 up\n3903 button 1 down\n3904 button 1 up\n";

// A game kept in the folder that no game could have played (a crafted file a player was sent,
// scoring better than any) is passed over: the show plays the demo instead of crashing the game.
TEST_F(Replays, TheMenuShowsTheDemoAfterAMinuteWithoutThePlayer)
{
    std::vector<uint8_t> good = ReadBytes(ReplayFixtures / "level1.mvr");
    Replay crafted;
    std::string error;
    ASSERT_TRUE(DecodeReplay(good.data(), good.size(), &crafted, &error)) << error;
    crafted = Crafted(crafted, CraftedStarts[0]);
    crafted.endScore = 999999;
    crafted.endNextLife = 1000000;
    fs::create_directories(home / "replays");
    WriteBytes(home / "replays" / "20990101-000000.mvr", EncodeReplay(crafted));

    Result attract = Run({}, IdleInTheMenu);
    ASSERT_EQ(attract.code, 0) << attract.output;
    const std::string text = ReadText(home / "debug.log");
    // The demo is read from the data the game was started with, by its full path.
    const std::string demo = (fs::canonical(folder) / "data" / "demo.mvr").string();
    EXPECT_NE(text.find("replay: showing " + demo), std::string::npos) << text;
    size_t ended = text.find("replay: ended after ");
    ASSERT_NE(ended, std::string::npos) << text;
    int frames = std::atoi(text.c_str() + ended + 20);
    EXPECT_GT(frames, 100) << "the show ran until the player moved";
    EXPECT_LT(frames, 300);
    EXPECT_FALSE(fs::exists(home / "data" / "mv.sav")) << "a shown game never saves";
    EXPECT_EQ(Recorded().size(), 1u) << "a shown game is not recorded again";
}

// A crafted replay sent to a player: refused (exit 2, saying why) by both ways of checking one.
TEST_F(Replays, CraftedStartsAreRefusedByBothChecks)
{
    std::vector<uint8_t> good = ReadBytes(ReplayFixtures / "level1.mvr");
    Replay r;
    std::string error;
    ASSERT_TRUE(DecodeReplay(good.data(), good.size(), &r, &error)) << error;
    for (const CraftedStart& c : {CraftedStarts[0], CraftedStarts[7], CraftedStarts[11]}) {
        Replay crafted = Crafted(r, c);
        WriteBytes(folder / "crafted.mvr", EncodeReplay(crafted));
        Result game = Run({"--replay", "crafted.mvr", "--verify"});
        EXPECT_EQ(game.code, 2) << c.what << ": " << game.output;
        EXPECT_NE(game.output.find(c.named), std::string::npos) << game.output;

        Result tool = Run({"replay", "verify", "crafted.mvr", "--game-dir", "."}, "", VXTOOL_PROGRAM);
        EXPECT_EQ(tool.code, 2) << c.what << ": " << tool.output;
        EXPECT_NE(tool.output.find(c.named), std::string::npos) << tool.output;
    }
}

// The other side of the bounds: a start with every value at the edge of what is accepted plays
// to its end (differing from the recording, as it should) without a fault, which the sanitized
// build would report.
TEST_F(Replays, AStartAtTheEdgesOfWhatIsAcceptedPlaysWithoutFault)
{
    std::vector<uint8_t> good = ReadBytes(ReplayFixtures / "level1.mvr");
    Replay r;
    std::string error;
    ASSERT_TRUE(DecodeReplay(good.data(), good.size(), &r, &error)) << error;
    static GameState g;
    SnapshotSizes sizes;
    ASSERT_TRUE(ReadGameSnapshot(r.snapshot, &g, &sizes));
    const float far = 8192, edges[] = {-far, far};
    g.nextLifeScore = 2000000000;
    g.score = g.shownScore = g.nextLifeScore - 1;
    g.lives = 2 + int32_t(g.nextLifeScore / ExtraLifeStep);
    r.startLives = g.lives, r.startScore = g.score, r.startNextLife = g.nextLifeScore;
    g.currentLevel = LevelCount - 1;
    g.combo = LevelCount * CellCount;
    g.paddleSlowdown = far;
    sizes.paddleWidth = 4096;
    g.cannonOn = true, g.cannonReload = 1, g.cannonTimer = 50;
    g.fogOn = true, g.fogTimer = 720, g.waterFrame = 15, g.framePhase = 719;
    for (int i = 0; i < MaxBalls; i++) {
        float e = edges[i % 2];
        g.balls[i] = {g.balls[i].image, g.balls[i].trailImage, 0, 1000, 1e7f * (i % 2 ? 1 : -1), e, -e, true};
    }
    for (int i = 0; i < CellCount; i++)
        g.seagulls[i] = {g.seagulls[i].image, 63, 1, Flying, edges[i % 2], edges[(i / 2) % 2], edges[(i / 4) % 2], far};
    for (Bonus& b : g.bonuses) b.frame = 63, b.kind = ExtraBall, b.x = far, b.y = -far;
    for (Dropping& d : g.droppings) d.active = true, d.x = -far, d.y = far;
    for (Bullet& b : g.bullets) b.active = true, b.x = far, b.y = far;
    for (MuzzleFlash& f : g.flashes) f.frame = 15, f.active = true, f.x = -far, f.y = -far;
    for (Effect& e : g.explosions) e.frame = 63, e.active = true, e.x = far, e.y = far;
    for (Effect& e : g.brickExplosions) e.frame = 35, e.active = true, e.x = -far, e.y = far;
    for (int i = 0; i < CloudCount; i++) {
        g.clouds[i].x = edges[i % 2], g.clouds[i].y = -far;
        sizes.cloudWidth[i] = sizes.cloudHeight[i] = 1024;
    }
    r.snapshot = WriteGameSnapshot(g, sizes);
    std::vector<uint8_t> bytes = EncodeReplay(r);
    ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), &r, &error)) << error;
    WriteBytes(folder / "edges.mvr", bytes);
    Result played = Run({"--replay", "edges.mvr", "--verify"});
    EXPECT_TRUE(played.code == 0 || played.code == 1) << played.code << ": " << played.output;
    EXPECT_NE(played.output.find("replayed: level"), std::string::npos) << played.output;
}

}  // namespace
