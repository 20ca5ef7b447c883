// The clarity options: each off leaves play's frame as it always was, each on changes the frame
// and nothing else; the pinned replays end as recorded with all of them on; the muzzle flashes'
// limit; the effects' texts; the options screen's previews.
#include "tests/game_fixture.h"
#include "game/clarity.h"
#include "game/player_settings.h"
#include "game/replays.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vx;

namespace {

uint64_t Fnv(const std::vector<uint32_t>& pixels)
{
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t p : pixels) {
        for (int i = 0; i < 4; i++) {
            hash ^= (p >> (8 * i)) & 255;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// The last frame's pixels that are not black, counted inside and outside a region.
template <typename Region>
void CountLitPixels(int* inside, int* outside, Region inRegion)
{
    int width = 0, height = 0;
    const std::vector<uint32_t>& shown = plat::HeadlessLastFrame(&width, &height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            if ((shown[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF) == 0)
                continue;
            (inRegion(x, y) ? *inside : *outside) += 1;
        }
}

struct Shot {
    std::vector<uint32_t> pixels;
    uint64_t state;
};

class Clarity : public GameTest {
protected:
    void TearDown() override
    {
        playerSettings = PlayerSettings();
        GameTest::TearDown();
    }

    // Level 1 a few frames into play: a ball over a cloud, a good, a bad and a mystery bonus
    // falling, fog rolling in with the boat's lights in the dark part of their blink, the cannon
    // on with two flashes fired together, a wider boat and faster balls.
    static void ArmScene()
    {
        game.levelNumber = 0;
        ResetGame();
        SetupLevel(0);
        for (Seagull& s : game.seagulls) s.state = Absent;
        game.lives = 3;
        game.paddleX = 400;
        SetPaddleWidth(+1);
        BobPaddle();
        for (int i = 0; i < CloudCount; i++) game.clouds[i].x = float(60 + 150 * i);
        Ball& b = game.balls[0];
        b.x = 380, b.y = 400, b.angle = 160, b.speed = 8.5f, b.active = true;
        SyncProbes();
        const int kinds[] = {Stretch, Fog, Mystery};
        for (int i = 0; i < 3; i++) {
            Bonus& bonus = game.bonuses[i];
            bonus.kind = kinds[i];
            bonus.x = float(150 + 250 * i);
            bonus.y = 330;
            bonus.frame = 0;
        }
        game.fogOn = true;
        game.fogTimer = 650;
        game.cannonOn = true;
        game.cannonReload = 20;
        SpawnFlash(game.paddleX - 40, game.paddleY - 8, true);
        SpawnFlash(game.paddleX + 40, game.paddleY - 8, false);
        game.framePhase = 45;
    }

    // The scene played for a few frames with these settings, in a fresh game.
    Shot Play(const PlayerSettings& settings, int frames = 3)
    {
        StopHeadlessEngine();
        scratch.Remove();
        StartGame("100000 end\n");
        ArmScene();
        playerSettings = settings;
        PlayResult result;
        for (int i = 0; i < frames; i++) {
            EXPECT_EQ(FrameStep(), 1);
            EXPECT_TRUE(PlayFrame(&result));
            WaitFrame();
        }
        playerSettings = PlayerSettings();
        int width = 0, height = 0;
        return {plat::HeadlessLastFrame(&width, &height), GameStateDigest()};
    }
};

using Setting = bool PlayerSettings::*;
const struct {
    const char* name;
    Setting setting;
} Options[] = {
    {"bonus glyphs", &PlayerSettings::bonusGlyphs},
    {"clouds behind bricks", &PlayerSettings::cloudsBehindBricks},
    {"ball outline", &PlayerSettings::ballOutline},
    {"reduced flashing", &PlayerSettings::reducedFlashing},
    {"effect timers", &PlayerSettings::effectTimers},
};

PlayerSettings AllOn()
{
    PlayerSettings s;
    for (const auto& o : Options) s.*o.setting = true;
    return s;
}

// With every option off the scene is drawn to the pixel as it was before the options came, and
// plays to the same state. Taken from the game as it was; a deliberate change to how play draws
// this scene records the new digest here and says why.
TEST_F(Clarity, OptionsOffDrawPlayAsItWas)
{
    const Shot off = Play(PlayerSettings());
    EXPECT_EQ(Fnv(off.pixels), 0x7a1fb8ae43fc94c9ull);
    EXPECT_EQ(off.state, 0x6b9bcc364e92f16eull);
}

// Each option changes the picture, and the game plays on exactly as without it.
TEST_F(Clarity, EachOptionChangesTheFrameAndNothingElse)
{
    const Shot off = Play(PlayerSettings());
    std::vector<uint64_t> frames = {Fnv(off.pixels)};
    for (const auto& o : Options) {
        SCOPED_TRACE(o.name);
        PlayerSettings s;
        s.*o.setting = true;
        const Shot on = Play(s);
        frames.push_back(Fnv(on.pixels));
        EXPECT_EQ(std::count(frames.begin(), frames.end(), frames.back()), 1) << "the frame is another's";
        EXPECT_EQ(on.state, off.state);
    }
    // Long enough for the bonuses to fall, the flashes to end and a ball to hit bricks.
    EXPECT_EQ(Play(AllOn(), 90).state, Play(PlayerSettings(), 90).state);
}

// A brick a cloud drifts over looks as it does with no cloud about when the clouds are under
// the bricks, and clouded when they are not.
TEST_F(Clarity, CloudsBehindBricksLeaveTheBricksUnclouded)
{
    auto brickRow = [&](bool behind, bool cloudOver) {
        StopHeadlessEngine();
        scratch.Remove();
        StartGame("100000 end\n");
        ArmScene();
        // Cloud 2 (120 pixels down) over the bricks from x 300, or far to the right.
        game.clouds[2].x = cloudOver ? 300.0f : 2000.0f;
        playerSettings.cloudsBehindBricks = behind;
        EXPECT_EQ(FrameStep(), 1);
        PlayResult result;
        EXPECT_TRUE(PlayFrame(&result));
        playerSettings = PlayerSettings();
        int width = 0, height = 0;
        const std::vector<uint32_t>& frame = plat::HeadlessLastFrame(&width, &height);
        std::vector<uint32_t> row;
        for (const Brick& b : game.bricks[0]) {
            if (b.kind == Empty || b.y < 130 || b.y > 170 || b.x < 310 || b.x > 380)
                continue;
            for (int x = int(b.x) + 6; x < int(b.x) + 40; x++) row.push_back(frame[size_t(b.y + 8) * 800 + size_t(x)]);
        }
        return row;
    };
    const std::vector<uint32_t> clear = brickRow(true, false);
    ASSERT_FALSE(clear.empty()) << "no brick under the cloud";
    EXPECT_EQ(brickRow(true, true), clear);
    EXPECT_NE(brickRow(false, true), clear);
}

// Every pinned replay ends as recorded with every option on: the options draw, and only draw.
TEST_F(Clarity, PinnedReplaysEndAsRecordedWithEveryOptionOn)
{
    struct Case {
        const char* file;
        const char* state;
    } cases[] = {
#include "replays/digests.inc"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StopHeadlessEngine();
        std::memset(static_cast<void*>(&game), 0, sizeof game);   // as a new process has it
        playerSettings = AllOn();
        const std::string replay = std::string(MARIVOLE_SOURCE_DIR) + "/tests/replays/" + c.file;
        testing::internal::CaptureStdout();
        const int code = VerifyReplay(replay);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0) << said;
        EXPECT_NE(said.find(std::string("replayed: ")), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("state ") + c.state), std::string::npos) << said;
    }
    playerSettings = PlayerSettings();
}

// A cannon fired fifteen times a second: without the option every shot flares up; with it no
// more than three bright flames start in any second, and some still do.
TEST_F(Clarity, BrightFlamesStartAtMostThreeTimesASecond)
{
    std::string taps;
    for (int frame = 4; frame < 240; frame += 4)
        taps += std::to_string(frame) + " key down 32\n" + std::to_string(frame + 1) + " key up 32\n";
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "as ever");
        StopHeadlessEngine();
        scratch.Remove();
        StartGame(taps + "100000 end\n");
        ArmScene();
        for (MuzzleFlash& f : game.flashes) f.active = false;
        game.fogOn = false;
        game.cannonReload = 1;
        playerSettings.reducedFlashing = reduced;
        std::vector<int> starts;   // frames where the bright pixels at the mouths rise anew
        int lastBright = 0;
        bool rising = false;
        for (int frame = 3; frame < 240; frame++) {
            EXPECT_EQ(FrameStep(), 1);
            DrawImage(game.backdropImage, 0, 0, 0);
            FireCannon();
            if (game.cannonTimer < game.cannonReload) game.cannonTimer += 1;
            DrawPaddle();
            DrawFlashes();
            Flip();
            WaitFrame();
            int width = 0, height = 0;
            const std::vector<uint32_t>& shown = plat::HeadlessLastFrame(&width, &height);
            int bright = 0;
            for (int y = int(game.paddleY) - 28; y < int(game.paddleY) + 8; y++)
                for (int x = int(game.paddleX) - 80; x < int(game.paddleX) + 80; x++) {
                    const uint32_t p = shown[size_t(y) * 800 + size_t(x)];
                    bright += (p >> 16 & 255) >= 235 && (p >> 8 & 255) >= 200;
                }
            const bool rises = bright > lastBright + 6;
            if (rises && !rising) starts.push_back(frame);
            rising = rises;
            lastBright = bright;
        }
        playerSettings = PlayerSettings();
        int most = 0;
        for (size_t i = 0; i < starts.size(); i++)
            most = std::max(most, int(std::count_if(starts.begin() + long(i), starts.end(),
                                                    [&](int f) { return f < starts[i] + 60; })));
        if (reduced) {
            EXPECT_LE(most, 3);
            EXPECT_GE(starts.size(), 6u);
        } else {
            EXPECT_GT(most, 10);
        }
    }
}

TEST_F(Clarity, EffectTextsSayWhatIsOnAndForHowLong)
{
    struct Case {
        const char* what;
        void (*set)(EffectState& e);
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"nothing on", [](EffectState&) {}, {}},
        {"fog rolling in", [](EffectState& e) { e.fogOn = true, e.fogFrames = 650; }, {"Fog 11 s"}},
        {"fog's last frame", [](EffectState& e) { e.fogOn = true, e.fogFrames = 1; }, {"Fog 1 s"}},
        {"fog at half speed", [](EffectState& e) { e.fogOn = true, e.fogFrames = 600, e.gameSpeed = 50; }, {"Fog 20 s"}},
        {"cannon", [](EffectState& e) { e.cannonOn = true, e.cannonReload = 50; }, {"Cannon, reload 0.83 s"}},
        {"wider boat", [](EffectState& e) { e.boatWidth = 160; }, {"Boat 125%"}},
        {"narrower boat", [](EffectState& e) { e.boatWidth = 96; }, {"Boat 75%"}},
        {"faster balls", [](EffectState& e) { e.slowestBall = e.fastestBall = 8.5f; }, {"Balls 121%"}},
        {"balls apart", [](EffectState& e) { e.slowestBall = 7, e.fastestBall = 8.5f; }, {"Balls 100-121%"}},
        {"a dirty deck", [](EffectState& e) { e.slowdown = 1.2f; }, {"Steering 83%"}},
        {"everything", [](EffectState& e) {
             e.fogOn = true, e.fogFrames = 720, e.cannonOn = true, e.cannonReload = 1, e.boatWidth = 32;
             e.slowestBall = 5, e.fastestBall = 16, e.slowdown = 3; },
         {"Fog 12 s", "Cannon, reload 0.02 s", "Boat 25%", "Balls 71-229%", "Steering 33%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectState e;
        c.set(e);
        EXPECT_EQ(EffectTexts(e), c.texts);
    }

    // Read from the game: the scene's fog, cannon, wider boat and faster ball.
    ArmScene();
    EXPECT_EQ(EffectTexts(CurrentEffects()),
              (std::vector<std::string>{"Fog 11 s", "Cannon, reload 0.33 s", "Boat 125%", "Balls 121%"}));
}

// All effects at their longest stay in the top row beside the HUD's boxes.
TEST_F(Clarity, EffectTimersStayInTheTopRowBesideTheHud)
{
    ArmScene();
    game.cannonReload = 1;
    game.balls[1] = game.balls[0];
    game.balls[1].speed = 5;
    game.balls[0].speed = 16;
    game.paddleSlowdown = 3;
    SetPaddleWidth(-5);
    ASSERT_EQ(EffectTexts(CurrentEffects()).size(), 5u);
    Flip();
    ASSERT_EQ(FrameStep(), 1);
    SetClearColor(0);
    ClearScreen();
    SetDrawColourARGB(0xFFFFFFFF);
    DrawEffectTimers();
    Flip();
    int inside = 0, outside = 0;
    CountLitPixels(&inside, &outside, [](int x, int y) {
        const bool top = y < 22, right = x >= 468, left = x >= 180 && x < 336;
        return top && (right || left);
    });
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// Each preview draws inside its box and leaves the game, its random numbers and the pen as
// they were, frame after frame.
TEST_F(Clarity, PreviewsDrawInTheirBoxAndChangeNothing)
{
    ArmScene();
    const uint64_t state = GameStateDigest();
    uint32_t seed, seedAfter;
    uint64_t draws, drawsAfter;
    RndPosition(&seed, &draws);
    const int left = 300, top = 200, w = 220, h = 60;
    for (int option = 0; option < ClarityOptionCount; option++) {
        SCOPED_TRACE(option);
        std::vector<uint32_t> first;
        bool moved = false;
        for (int frame = 0; frame < 70; frame++) {   // the fog in its preview counts seconds
            ASSERT_EQ(FrameStep(), 1);
            SetClearColor(0);
            ClearScreen();
            SetDrawColour(10, 200, 30, 255);
            DrawClarityPreview(option, float(left), float(top), float(w), float(h));
            EXPECT_EQ(DrawColourRed() * 65536 + DrawColourGreen() * 256 + DrawColourBlue(), 0x0AC81E);
            Flip();
            int inside = 0, outside = 0;
            CountLitPixels(&inside, &outside, [&](int x, int y) {
                return x >= left && x < left + w && y >= top && y < top + h;
            });
            int width = 0, height = 0;
            const std::vector<uint32_t>& shown = plat::HeadlessLastFrame(&width, &height);
            EXPECT_GT(inside, 50);
            EXPECT_EQ(outside, 0);
            if (frame == 0) first = shown;
            moved = moved || shown != first;
        }
        EXPECT_TRUE(moved) << "the preview does not move";
    }
    RndPosition(&seedAfter, &drawsAfter);
    EXPECT_EQ(seedAfter, seed);
    EXPECT_EQ(drawsAfter, draws);
    EXPECT_EQ(GameStateDigest(), state);
}

}  // namespace
