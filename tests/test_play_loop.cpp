// The level loop driven by scripted input: the serve and its launches, quitting with a save,
// continuing a saved game, levels cleared by their brick count, the order of a level cleared as
// the last ball sinks, the pause screen, and closing the window during play.
#include "tests/game_fixture.h"

using namespace vx;

namespace {

// Each test starts the game with its own script. The graphic mode's own frame step is the
// script's frame 1 and the fixture's is frame 2, so the loops under test start at frame 3. A key
// must stay down into a frame step for KeyHit to see it: presses are scripted as down, then up.
class PlayLoopTest : public GameTest {
protected:
    void SetUp() override {}

    void StartGame(const std::string& script)
    {
        GameTest::StartGame(script);
        firstStep = FrameStepCount();
    }

    // The script frame of the last frame step.
    uint32_t ScriptFrame() const { return FrameStepCount() - firstStep + 2; }

    static int Presented() { return plat::HeadlessFramesPresented(); }

    static std::vector<uint32_t> LastFrame()
    {
        int width = 0, height = 0;
        return plat::HeadlessLastFrame(&width, &height);
    }

    uint32_t firstStep = 0;
};

//------------------------------------------------------------------------------------------------
// The serve
//------------------------------------------------------------------------------------------------

TEST_F(PlayLoopTest, ServeLaunchesOnAButtonSpaceEscapeOrByItselfOnThe181stPass)
{
    ASSERT_NO_FATAL_FAILURE(StartGame("4 mouse 37 0\n"
                                      "5 button 0 down\n"
                                      "6 button 0 up\n"
                                      "8 mouse -1000 0\n"
                                      "9 key down 32\n"
                                      "10 key up 32\n"
                                      "11 button 1 down\n"
                                      "12 button 1 up\n"
                                      "13 key down 27\n"
                                      "14 key up 27\n"
                                      "196 button 0 down\n"
                                      "230 button 0 up\n"
                                      "232 end\n"));
    SetupLevel(0);

    Serve();  // a click of the left button
    EXPECT_EQ(ScriptFrame(), 6u);
    EXPECT_EQ(game.paddleX, 437.0f);
    EXPECT_EQ(game.balls[0].x, game.paddleX + 2);
    EXPECT_EQ(game.balls[0].y, game.paddleY - 30);

    Serve();  // Space; the paddle was pushed past the left edge on the way
    EXPECT_EQ(ScriptFrame(), 9u);
    EXPECT_EQ(game.paddleX, 64.0f);
    EXPECT_EQ(game.balls[0].x, 66.0f);
    EXPECT_EQ(game.balls[0].y, game.paddleY - 30);

    // The two button tests share one release latch: the right button launches as it goes down.
    Serve();
    EXPECT_EQ(ScriptFrame(), 11u);

    Serve();  // Escape launches too: it is consumed here, not left for the level to quit on
    EXPECT_EQ(ScriptFrame(), 13u);
    EXPECT_EQ(KeyHit(KeyEscape), 0);

    const int phase = game.framePhase;
    Serve();  // no input at all: the 181st pass, frames 14 to 194
    EXPECT_EQ(ScriptFrame(), 194u);
    EXPECT_EQ(game.framePhase, (phase + 181) % 720);

    // A left button held down launches the frame after it went down, well before its release.
    Serve();
    EXPECT_EQ(ScriptFrame(), 197u);
}

TEST_F(PlayLoopTest, BallServedFromAStillPaddleLeavesAt178_125Degrees)
{
    ASSERT_NO_FATAL_FAILURE(StartGame("3 key down 32\n4 key up 32\n12 end\n"));
    SetupLevel(0);
    EXPECT_EQ(PlayLevel(), Quit);  // closed at frame 12, which leaves the level as Escape does
    EXPECT_EQ(game.paddleX, 400.0f);
    EXPECT_EQ(game.balls[0].angle, 178.125f);
    EXPECT_LT(game.balls[0].y, game.paddleY - 30) << "on its way up";
}

//------------------------------------------------------------------------------------------------
// Quitting with a save, and continuing
//------------------------------------------------------------------------------------------------

struct SaveCase {
    bool continued;
    int32_t level, lives;
    uint32_t score, nextLife;
    uint32_t saved;
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << (c.continued ? "continued" : "fresh") << " level " << c.level << ", lives " << c.lives
        << ", score " << c.score;
}

class PlayLoopSave : public PlayLoopTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    // Launch at frame 3, one frame of play, Escape at frame 5.
    void SetUp() override { StartGame("3 key down 32\n4 key up 32\n5 key down 27\n6 key up 27\n8 end\n"); }
};

TEST_P(PlayLoopSave, EscapeSavesTheLevelAsPlayedAndTheScoreLessAThousand)
{
    const SaveCase& c = GetParam();
    game.continueRequested = c.continued;
    game.savedLevel = c.level;
    game.savedLives = c.lives;
    game.savedScore = c.score;
    game.savedNextLife = c.nextLife;

    EXPECT_EQ(PlayGame(), c.score);
    EXPECT_EQ(ScriptFrame(), 5u);
    EXPECT_TRUE(game.savedOnQuit);
    // A continued game plays the saved level, with the saved score shown from its first frame.
    EXPECT_EQ(game.currentLevel, c.level);
    EXPECT_EQ(game.lives, c.lives);
    EXPECT_EQ(game.shownScore, c.score);
    EXPECT_EQ(game.nextLifeScore, c.nextLife);

    const std::vector<uint8_t> bytes = ReadBytes("data/mv.sav");
    ASSERT_EQ(bytes.size(), 16u);
    auto value = [&](int i) {
        return uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
               uint32_t(bytes[4 * i + 3]) << 24;
    };
    EXPECT_EQ(value(0), uint32_t(c.level));
    EXPECT_EQ(value(1), uint32_t(c.lives));
    EXPECT_EQ(value(2), c.saved);
    EXPECT_EQ(value(3), c.nextLife);
}

INSTANTIATE_TEST_SUITE_P(, PlayLoopSave,
                         ::testing::Values(SaveCase{false, 0, 3, 0, 25000, 0},
                                           SaveCase{true, 4, 2, 1003, 25000, 0},
                                           SaveCase{true, 9, 1, 2004, 50000, 1000},
                                           // The last level: still saved, not ended as a finished game.
                                           SaveCase{true, 99, 2, 5003, 50000, 4000}));

//------------------------------------------------------------------------------------------------
// The end of a level
//------------------------------------------------------------------------------------------------

TEST_F(PlayLoopTest, LevelOfOnlyStrongBricksIsClearedAtItsFirstFrameWithTheWellDoneBanner)
{
    ASSERT_NO_FATAL_FAILURE(StartGame("3 key down 32\n4 key up 32\n400 end\n"));
    SetupLevel(0);
    int strong = 0;
    for (Brick& b : game.bricks[0]) {
        if (b.kind == Empty) continue;
        b.kind = Strong;
        b.strength = 1.0f;
        strong++;
    }
    ASSERT_GT(strong, 0);
    const int presented = Presented(), phase = game.framePhase;

    EXPECT_EQ(PlayLevel(), Cleared);
    EXPECT_EQ(ScriptFrame(), 4u + 180) << "the first frame of play, then the banner's";
    EXPECT_EQ(Presented() - presented, 1 + 180) << "the serve's frame, then the banner";
    EXPECT_EQ(game.framePhase, phase + 1 + 180);
    for (const Brick& b : game.bricks[0]) {
        if (b.kind != Empty) {
            EXPECT_EQ(b.strength, 1.0f);
        }
    }

    // The banner's last frame: "welldone.png" risen to one pixel below H/2 - 90.
    const std::vector<uint32_t> shown = LastFrame();
    DrawImage(game.backdropImage, 0, 0, 0);
    DrawImage(game.wellDoneImage, game.halfW, game.halfH - 89, 0);
    Flip();
    const std::vector<uint32_t> expected = LastFrame();
    int differing = 0;
    for (int y = 147; y < 275; y++)
        for (int x = 144; x < 656; x++) differing += shown[y * 800 + x] != expected[y * 800 + x];
    EXPECT_EQ(differing, 0);
}

struct LastBallCase {
    int32_t lives;
    PlayResult result;
    uint32_t frameSteps;    // frame steps when the level ends
    int presented;          // frames presented by the serves and the banners
};

void PrintTo(const LastBallCase& c, std::ostream* os)
{
    *os << c.lives << " lives";
}

class PlayLoopLastBall : public PlayLoopTest, public ::testing::WithParamInterface<LastBallCase> {
protected:
    // Launch at frame 3; a second serve, if one runs, is launched at frame 7.
    void SetUp() override { StartGame("3 key down 32\n4 key up 32\n7 key down 32\n8 key up 32\n600 end\n"); }
};

// The last ball breaks the last countable brick with the same sub-step that sinks it: ball 1
// (ball 0 long gone) sits at the water line against the left face of the level's only brick.
// The level counts as cleared, with its banner and its points; with a life left the next ball
// is served first, and without one the game-over banner follows and the game ends there.
TEST_P(PlayLoopLastBall, LevelClearedAsTheLastBallSinksTakesTheLifeFirst)
{
    const LastBallCase& c = GetParam();
    SetupLevel(0);
    for (Brick& b : game.bricks[0]) b.kind = Empty;
    Brick& last = game.bricks[0][0];
    last = Brick{game.brickImage, 0, Plain, 0.0f, 104.0f, 584.0f};
    game.lives = c.lives;
    game.paddleX = 700;
    game.balls[0].active = false;
    Ball& ball = game.balls[1];
    ball.active = true;
    ball.x = 100;
    ball.y = 591.6f;
    ball.angle = 0;
    ball.speed = 7;
    game.ballsInPlay = 1;
    const int presented = Presented();

    EXPECT_EQ(PlayLevel(), c.result);
    EXPECT_EQ(last.kind, Empty);
    EXPECT_EQ(game.score, 100u);
    EXPECT_EQ(game.lives, c.lives - 1);
    EXPECT_EQ(ScriptFrame(), c.frameSteps);
    EXPECT_EQ(Presented() - presented, c.presented);
}

INSTANTIATE_TEST_SUITE_P(
    , PlayLoopLastBall,
    ::testing::Values(LastBallCase{3, Cleared, 7 + 180, 1 + 3 + 180},          // a serve, "well done"
                      LastBallCase{1, GameOver, 4 + 180 + 180, 1 + 180 + 180})); // "well done", "game over"

//------------------------------------------------------------------------------------------------
// The pause
//------------------------------------------------------------------------------------------------

TEST_F(PlayLoopTest, PauseWindowFollowsBall0AndStaysOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartGame("100000 end\n"));
    struct Case {
        float x, y;
        int left, top;
    } cases[] = {
        {0, 0, 0, 0},           {8, 8, 0, 0},         {800, 600, 480, 360}, {792, 592, 480, 360},
        {400, 300, 240, 180},   {401, 301, 241, 181}, {100, 500, 0, 360},   {700, 100, 480, 0},
    };
    for (const Case& c : cases) {
        int left = -1, top = -1;
        PauseWindow(c.x, c.y, &left, &top);
        EXPECT_EQ(left, c.left) << c.x << ", " << c.y;
        EXPECT_EQ(top, c.top) << c.x << ", " << c.y;
    }
}

// A presented picture of 100-pixel blocks, each its own colour, so that the frozen frame and the
// 2.5x magnification can be told apart at any point away from the block edges.
static uint32_t BlockColour(int bx, int by)
{
    return 0xFF000000u | uint32_t(20 + 30 * bx) << 16 | uint32_t(20 + 40 * by) << 8 | uint32_t(200 - 20 * bx);
}

static void PresentBlocks()
{
    for (int by = 0; by < 6; by++)
        for (int bx = 0; bx < 8; bx++) {
            SetDrawColourARGB(BlockColour(bx, by));
            DrawRectangle(100 * bx, 100 * by, 100, 100, 1);
        }
    Flip();
}

// The translucent zoom (alpha 180) over the frozen frame.
static void ExpectZoomOverFrozen(const std::vector<uint32_t>& pause, int x, int y, int left, int top)
{
    const uint32_t frozen = BlockColour(x / 100, y / 100);
    const uint32_t zoomed = BlockColour(int(left + x / 2.5) / 100, int(top + y / 2.5) / 100);
    const uint32_t shown = pause[size_t(y) * 800 + size_t(x)];
    for (int shift : {16, 8, 0}) {
        const int f = int(frozen >> shift & 0xFF), z = int(zoomed >> shift & 0xFF);
        const int want = (z * 180 + f * 75) / 255;
        EXPECT_NEAR(int(shown >> shift & 0xFF), want, 3) << "at " << x << ", " << y << " shift " << shift;
    }
}

TEST_F(PlayLoopTest, PauseShowsTheFrozenFrameWithTheZoomAroundBall0OverIt)
{
    // Pause 1 shows frame 3 and ends on P at frame 4; pause 2 shows frame 5 and ends on F1.
    ASSERT_NO_FATAL_FAILURE(StartGame("4 key down 80\n5 key up 80\n6 key down 112\n7 key up 112\n9 end\n"));
    const int zoom = CreateTargetImage(320, 240);
    const int snapshot = CreateTargetImage(800, 600);

    PresentBlocks();
    game.balls[0].x = 0, game.balls[0].y = 0;
    PauseScreen(zoom, snapshot);
    EXPECT_EQ(ScriptFrame(), 4u);
    const std::vector<uint32_t> first = LastFrame();
    for (int y : {125, 375, 525})
        for (int x : {125, 375, 625}) ExpectZoomOverFrozen(first, x, y, 0, 0);

    PresentBlocks();
    game.balls[0].x = 800, game.balls[0].y = 600;
    PauseScreen(zoom, snapshot);
    EXPECT_EQ(ScriptFrame(), 6u);
    const std::vector<uint32_t> second = LastFrame();
    for (int y : {50, 225, 475})
        for (int x : {175, 425, 675}) ExpectZoomOverFrozen(second, x, y, 480, 360);

    FreeImage(zoom);
    FreeImage(snapshot);
}

TEST_F(PlayLoopTest, PlayLevelPausesOnF1AndResumesOnPWithoutAdvancingThePhase)
{
    // Serve 3, play 4-7, F1 at 7: pause frames 8-9, P at 10 resumes, play 11-12, closed at 13.
    ASSERT_NO_FATAL_FAILURE(StartGame("3 key down 32\n4 key up 32\n7 key down 112\n8 key up 112\n"
                                      "10 key down 80\n11 key up 80\n13 end\n"));
    SetupLevel(0);
    const int presented = Presented(), phase = game.framePhase;
    EXPECT_EQ(PlayLevel(), Quit);
    EXPECT_EQ(ScriptFrame(), 13u);
    EXPECT_EQ(Presented() - presented, 1 + 4 + 2 + 2);
    EXPECT_EQ(game.framePhase, phase + 1 + 4 + 2);
}

//------------------------------------------------------------------------------------------------
// Closing the window
//------------------------------------------------------------------------------------------------

// A close anywhere in a level ends the game as Escape does, saved at the level being played; a
// close during the banner of a cleared level saves the game at the level that comes next,
// without playing a frame of it.
struct CloseCase {
    const char* what;
    std::string script;
    bool strongBricksOnly;      // the level is cleared at its first frame of play
    uint32_t frameSteps;        // frame steps when PlayGame returns
    int presented;
    int32_t savedLevel;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.what;
}

class PlayLoopClose : public PlayLoopTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PlayLoopClose, SavesTheGameAsEscapeDoes)
{
    const CloseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartGame(c.script + "100000 end\n"));
    if (c.strongBricksOnly) {
        for (Brick& b : game.bricks[3])
            if (b.kind != Empty) b.kind = Strong;
    }
    game.continueRequested = true;
    game.savedLevel = 3;
    game.savedLives = 2;
    game.savedScore = 5003;
    game.savedNextLife = 50000;
    const int presented = Presented();

    EXPECT_EQ(PlayGame(), 5003u);
    EXPECT_EQ(ScriptFrame(), c.frameSteps);
    EXPECT_EQ(Presented() - presented, c.presented);
    EXPECT_TRUE(game.savedOnQuit);
    EXPECT_TRUE(CloseRequested());

    const std::vector<uint8_t> bytes = ReadBytes("data/mv.sav");
    const std::vector<uint8_t> expected = {uint8_t(c.savedLevel), 0, 0, 0, 2, 0, 0, 0,
                                                 0xA0, 0x0F, 0, 0, 0x50, 0xC3, 0, 0};
    EXPECT_EQ(bytes, expected) << "level " << c.savedLevel << ", 2 lives, 4000, 50000";
}

INSTANTIATE_TEST_SUITE_P(
    , PlayLoopClose,
    ::testing::Values(
        // Serve frames 3-4, closed at 5; the level's loop then takes one more (empty) step.
        CloseCase{"Serve", "5 close\n", false, 6, 2, 3},
        // Serve 3, play 4-6, closed at 7.
        CloseCase{"Play", "3 key down 32\n4 key up 32\n7 close\n", false, 7, 1 + 3, 3},
        // Serve 3, play 4-5, P at 5: pause frames 6-7, closed at 8; then the level's empty step.
        CloseCase{"Pause", "3 key down 32\n4 key up 32\n5 key down 80\n6 key up 80\n8 close\n", false, 9,
                  1 + 2 + 2, 3},
        // Serve 3, cleared at 4, the banner's frames 5-9, closed at 10.
        CloseCase{"Banner", "3 key down 32\n4 key up 32\n10 close\n", true, 10, 1 + 5, 4}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.what); });

}  // namespace
