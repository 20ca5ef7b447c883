// The game speed: how long a frame is held at each speed on the headless engine's clock, which
// speed a game is marked with, a game recorded slowed that verifies at full speed and ends as the
// same input ends at full speed, and the table's mark kept in the replays' index.
#include "game/game_speed.h"
#include "game/options.h"
#include "game/player_settings.h"
#include "game/replays.h"
#include "tests/child_process.h"
#include "tests/game_fixture.h"

namespace fs = std::filesystem;

namespace {

class GameSpeed : public GameTest {
protected:
    void SetUp() override {}
    void TearDown() override
    {
        EndGamePace();
        playerSettings = PlayerSettings();
        activeKeys = KeyBindings();
        options.home.clear();
        GameTest::TearDown();
    }
};

// Milliseconds of the engine's clock that these frames are held to, from the end of a wait.
uint32_t HeldFor(int frames)
{
    WaitFrame();
    uint32_t start = vx::Millisecs();
    for (int i = 0; i < frames; i++)
        WaitFrame();
    return vx::Millisecs() - start;
}

TEST(GameSpeedSteps, FromHalfToFullInStepsOfTen)
{
    for (int speed = 0; speed <= 120; speed++)
        EXPECT_EQ(GameSpeedAllowed(speed), speed >= 50 && speed <= 100 && speed % 10 == 0) << speed;
    const struct {
        int speed;
        float frameSeconds;
    } cases[] = {{100, 1 / 60.0f}, {90, 1 / 54.0f}, {70, 1 / 42.0f}, {50, 1 / 30.0f},
                 {45, 1 / 60.0f}, {0, 1 / 60.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(FrameSecondsAt(c.speed), c.frameSeconds, 1e-6f) << c.speed;
}

// A game's frames follow the player's speed from one frame to the next, its mark is the lowest it
// was played at; a replay goes at its own speed, and every other screen at 60 frames a second.
TEST_F(GameSpeed, FramesAreHeldToTheSpeedOfTheMoment)
{
    ASSERT_NO_FATAL_FAILURE(StartGame("100000 end\n"));
    playerSettings.gameSpeed = 50;
    EXPECT_NEAR(HeldFor(30), 500, 2) << "the menu keeps 60 frames a second";

    BeginGamePace();
    EXPECT_NEAR(HeldFor(30), 1000, 2);
    playerSettings.gameSpeed = 70;      // set from the pause
    EXPECT_NEAR(HeldFor(42), 1000, 2);
    playerSettings.gameSpeed = 100;
    EXPECT_NEAR(HeldFor(60), 1000, 2);
    playerSettings.gameSpeed = 45;      // not a step: full speed
    EXPECT_NEAR(HeldFor(60), 1000, 2);
    EXPECT_EQ(GameSpeedOfThisGame(), 50) << "the lowest of the game";
    EndGamePace();
    EXPECT_EQ(GameSpeedOfThisGame(), 50) << "kept for the table after the game";

    playerSettings.gameSpeed = 80;
    BeginGamePace();
    EXPECT_EQ(GameSpeedOfThisGame(), 80) << "each game starts its own mark";
    EndGamePace();

    BeginReplayPace(60);
    EXPECT_NEAR(HeldFor(36), 1000, 2) << "a replay at its recorded speed, whatever the player's";
    EndGamePace();
    EXPECT_EQ(GameSpeedOfThisGame(), 80) << "watching a replay marks no game";
    EXPECT_NEAR(HeldFor(60), 1000, 2);
}

// Serve, steer, fire a little, then Escape: a game of some 400 frames.
const std::string ShortGame =
    "3 key down 32\n4 key up 32\n20 mouse 60 0\n80 mouse -90 0\n120 button 0 down\n"
    "122 button 0 up\n200 mouse 40 0\n300 mouse -20 0\n400 key down 27\n401 key up 27\n"
    "100000 end\n";

TEST_F(GameSpeed, AGameRecordedSlowedVerifiesAtFullSpeedAndEndsAsAtFullSpeed)
{
    Replay recorded[2];
    const int speeds[2] = {100, 50};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(speeds[i]);
        if (i > 0)
            StopHeadlessEngine();
        ASSERT_NO_FATAL_FAILURE(StartGame(ShortGame));
        options.home = (folder / "home").string();
        playerSettings.gameSpeed = speeds[i];
        PlayGame();
        ASSERT_FALSE(LastReplayName().empty());
        const std::string file = ReplayFolder() + LastReplayName();
        std::string error;
        ASSERT_TRUE(ReadReplayFile(file.c_str(), &recorded[i], &error)) << error;
        EXPECT_EQ(recorded[i].gameSpeed, speeds[i]);

        const std::string out = (folder / "said.txt").string(), here = folder.string();
        EXPECT_EQ(RunVxtool({"replay", "verify", file, "--game-dir", here}, {}, here, out), 0);
        std::string said = ReadText(out);
        EXPECT_NE(said.find("the replay ends as recorded"), std::string::npos) << said;
        EXPECT_EQ(RunVxtool({"replay", "info", file}, {}, here, out), 0);
        said = ReadText(out);
        EXPECT_NE(said.find("speed:     " + std::to_string(speeds[i]) + " %"), std::string::npos) << said;
    }
    EXPECT_EQ(recorded[1].snapshot, recorded[0].snapshot) << "the two games start alike";
    EXPECT_GT(recorded[0].frames, 400);
    EXPECT_EQ(recorded[1].frames, recorded[0].frames);
    EXPECT_EQ(recorded[1].digests, recorded[0].digests);
    EXPECT_EQ(recorded[1].endScore, recorded[0].endScore);
    EXPECT_EQ(recorded[1].endDigest, recorded[0].endDigest);

    // The slowed game's row keeps its mark in the index.
    game.highscores[0].score = game.score;
    std::vector<std::string> files(HighscoreRows, "-");
    files[0] = LastReplayName();
    WriteTableReplays(files);
    EXPECT_EQ(RowGameSpeed(0), 50);
}

// The index: one line a row, "<replay> <score>" and the speed when under 100. Lines from before
// the speed was kept read as full speed; a line of another table's score has no mark.
TEST_F(GameSpeed, TheTablesMarkGoesThroughTheIndexAndOutlivesTheReplay)
{
    ASSERT_NO_FATAL_FAILURE(StartGame("100000 end\n", false));
    options.home = (folder / "home").string();
    fs::create_directories(folder / "home" / "replays");
    for (int i = 0; i < HighscoreRows; i++)
        game.highscores[i].score = uint32_t(1000 - 100 * i);
    const fs::path index = folder / "home" / "replays" / "table.txt";
    WriteText(index, "a.mvr 1000 70\nb.mvr 900\nc.mvr 800 50\n- 700\nd.mvr 555 60\ne.mvr 500 45\n"
                     "f.mvr 400 x\n- 300\n- 200\n- 100\n");
    const int expected[HighscoreRows] = {70, 100, 50, 100, 100, 100, 100, 100, 100, 100};
    for (int row = 0; row < HighscoreRows; row++)
        EXPECT_EQ(RowGameSpeed(row), expected[row]) << "row " << row;
    EXPECT_EQ(RowGameSpeed(-1), 100);
    EXPECT_EQ(RowGameSpeed(HighscoreRows), 100);

    // A new best row pushes the others down; none of the replays is there any more.
    for (int i = HighscoreRows - 1; i > 0; i--)
        game.highscores[i] = game.highscores[i - 1];
    game.highscores[0].score = 1100;
    WriteTableReplays({"-", "a.mvr", "b.mvr", "c.mvr", "-", "-", "-", "-", "-", "-"});
    EXPECT_EQ(RowGameSpeed(1), 70);
    EXPECT_EQ(RowGameSpeed(2), 100);
    EXPECT_EQ(RowGameSpeed(3), 50);
    const std::string text = ReadText(index);
    EXPECT_EQ(text.substr(0, text.find("- 700")), "- 1100\na.mvr 1000 70\nb.mvr 900\nc.mvr 800 50\n");
}

}  // namespace
