// Seagulls, droppings and the scenery around the bricks: birds stunned by balls and bouncing on
// the boat until they die, birds released from broken bricks, droppings landing on the boat,
// splashes, clouds, fog and its lights, the water, and what a level start gives the birds.
#include "engine/graphics/image.h"
#include "tests/game_fixture.h"

#include <vector>

using namespace vx;

namespace {

// Fixture for the seagull and scenery checks; its static helpers place birds, count painted pixels
// on the boat's splat layer, copy or clear the back buffer and look for random seeds, all on the
// shared game state.
class SeagullsTest : public GameTest {
protected:
    // Every ball is switched off and the count zeroed, so a bird meets a ball only where a case
    // turns one on; framePhase 0 makes the water bob and the fog-light blink start from the same
    // point each time.
    void SetUp() override
    {
        GameTest::SetUp();
        // No ball in the way unless a test puts one there; the calm sea of frame 0.
        for (Ball& b : game.balls) b.active = false;
        game.ballsInPlay = 0;
        game.framePhase = 0;
    }

    // Health is reset to 1 and frame to 0, so no value left by an earlier case carries into the
    // bird; the reference points into game.seagulls, so a case can watch the same slot across
    // updates.
    static Seagull& PlaceBird(int k, int32_t state, float x, float y, float vx, float vy)
    {
        Seagull& s = game.seagulls[k];
        s.state = state;
        s.x = x;
        s.y = y;
        s.vx = vx;
        s.vy = vy;
        s.health = 1.0f;
        s.frame = 0;
        return s;
    }

    // Opaque-ish pixels of the boat's splat layer inside a box of its own pixels.
    static int PaintedCanvasPixels(int left, int top, int right, int bottom)
    {
        int n = 0;
        // The layer has to be locked before ReadLockedPixel reads it, and unlocked again before
        // returning. Only the top byte, the alpha, is tested, and the box is half-open: right and
        // bottom are excluded.
        LockPixels(game.splatCanvas);
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                n += (ReadLockedPixel(x, y, game.splatCanvas) >> 24) != 0 ? 1 : 0;
        UnlockPixels(game.splatCanvas);
        return n;
    }

    // Pixels are pushed row by row, so pixel (x, y) ends up at index y times the screen width plus
    // x; the water test depends on that layout with a width of 800.
    static std::vector<uint32_t> BackBuffer()
    {
        std::vector<uint32_t> pixels;
        LockPixels(BACK_BUFFER);
        for (int y = 0; y < ScreenHeight(); y++)
            for (int x = 0; x < ScreenWidth(); x++) pixels.push_back(ReadLockedPixel(x, y, BACK_BUFFER));
        UnlockPixels(BACK_BUFFER);
        return pixels;
    }

    static void ClearBackBuffer()
    {
        // The clear colour is opaque black, so any pixel with a non-zero RGB part was drawn by the
        // code under test.
        SetClearColor(0xFF000000u);
        ClearScreen();
    }

    // The first seed whose first Rand(low, high) gives `wanted`.
    static uint32_t SeedGiving(int low, int high, int wanted)
    {
        // Seeds are tried upward from 1 with no upper bound, so this loops forever if no seed ever
        // gives `wanted`. The generator is left part-way through that seed's sequence, so callers
        // seed it again with the returned value.
        for (uint32_t seed = 1;; seed++) {
            SeedRnd(seed);
            if (Rand(low, high) == wanted) return seed;
        }
    }
};

//------------------------------------------------------------------------------------------------
// A stunned bird on the boat
//------------------------------------------------------------------------------------------------

TEST_F(SeagullsTest, StunnedBirdBouncesSixTimesOnTheBoatThenDiesFloating)
{
    // The splat layer must start blank, or the blood check after the first bounce would prove
    // nothing.
    ASSERT_EQ(PaintedCanvasPixels(0, 0, 128, 64), 0);
    // The bird starts 40 pixels above the boat's centre, so gravity alone brings it down onto the
    // hull.
    Seagull& bird = PlaceBird(7, Stunned, game.paddleX, game.paddleY - 40, 0, 0);

    std::vector<uint32_t> points;
    std::vector<float> healthAfter;
    int sixthBounceFrame = -1, deathFrame = -1;
    // The 600-frame cap ends the loop even if the bird never dies.
    for (int frame = 0; frame < 600 && deathFrame < 0; frame++) {
        uint32_t before = game.score;
        UpdateSeagulls();
        // A change in score marks a bounce, and the difference is that bounce's points.
        if (game.score != before) {
            points.push_back(game.score - before);
            healthAfter.push_back(bird.health);
            if (points.size() == 1) {
                // Blood where the bird met the boat, at the matching point of the layer.
                int cx = int(64 + 128 * (bird.x - game.paddleX) / 128);
                EXPECT_GT(PaintedCanvasPixels(cx - 8, 36, cx + 8, 44), 0);
            }
            if (points.size() == 6) sixthBounceFrame = frame;
        }
        if (bird.state == Floating) deathFrame = frame;
    }

    EXPECT_EQ(points, (std::vector<uint32_t>{10, 29, 49, 69, 89, 109}));
    ASSERT_EQ(healthAfter.size(), 6u);
    // After the fifth bounce float32 rounding leaves a sliver of health above zero, so it takes
    // the sixth bounce to kill the bird.
    EXPECT_GT(healthAfter[4], 0.0f) << "five float32 subtractions of 0.2 leave a hair of health";
    EXPECT_LT(healthAfter[4], 1e-6f);
    ASSERT_GE(sixthBounceFrame, 0);
    // The bird switches to Floating in the update right after the sixth bounce.
    EXPECT_EQ(deathFrame, sixthBounceFrame + 1);
    EXPECT_TRUE(SoundIsPlaying(game.splatSound));

    // Floating from the next update on: the dead bird's frame, bobbing on the water line.
    game.framePhase = 100;
    UpdateSeagulls();
    EXPECT_EQ(bird.state, Floating);
    EXPECT_EQ(bird.frame, 46);
    // The bob angle is 10 times the slot (7) plus twice framePhase (100), so 270.
    EXPECT_EQ(bird.y, float((game.H - 8) + 4 * SinDegInt(10 * 7 + 2 * 100)));
}

//------------------------------------------------------------------------------------------------
// A ball meets a bird
//------------------------------------------------------------------------------------------------

TEST_F(SeagullsTest, BallStunsAFlyingBirdAndStrikesAStunnedOneAgain)
{
    struct Case {
        int32_t state;
        uint32_t points;
        int cries;
        bool angleJittered;
    };
    // A flying bird is stunned and then struck in the same step, giving 10 points, two cries and a
    // jittered ball angle; a bird that was already stunned gives no points, one cry and leaves the
    // angle alone.
    const Case cases[] = {
        {Flying, 10, 2, true},    // stunned, then struck as a stunned bird in the same step
        {Stunned, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SilenceVoices(game.SeagullVoices);
        game.score = 0;
        Ball& ball = game.balls[0];
        ball.active = true;
        ball.x = 300;
        ball.y = 200;
        ball.angle = 180;
        Seagull& bird = PlaceBird(3, c.state, 300, 200, 0.5f, 0.5f);

        // Seeding 77 twice makes the predicted Rnd(-10, 10) jitter the same draw this case expects
        // UpdateSeagulls to make.
        SeedRnd(77);
        float jittered = float(ball.angle + Rnd(-10, 10));
        SeedRnd(77);
        UpdateSeagulls();

        EXPECT_EQ(bird.state, Stunned);
        EXPECT_EQ(game.score, c.points);
        EXPECT_EQ(VoicesPlaying(game.SeagullVoices), c.cries);
        EXPECT_EQ(bird.vx, 0.0f);
        // The strike leaves vy at -5; the same update's gravity then adds 0.1.
        EXPECT_EQ(bird.vy, -5.0f + 0.1f);
        // Either of the two stunned frames is accepted.
        EXPECT_TRUE(bird.frame == 39 || bird.frame == 40) << bird.frame;
        EXPECT_EQ(ball.angle, c.angleJittered ? jittered : 180.0f);
        // The bird is set Absent so it cannot affect the next case.
        bird.state = Absent;
    }
}

//------------------------------------------------------------------------------------------------
// Flying birds: release, the edges of the sky, the sea, droppings
//------------------------------------------------------------------------------------------------

TEST_F(SeagullsTest, BirdReleasedFromARefreshedCellFliesInFromTheTopAndTurnsDown)
{
    // Level 1 refreshes slots 0 to 29, so slot 12 holds a freshly randomised bird whose velocity
    // is checked below.
    SetupLevel(1);  // refreshes slots 0..29
    game.balls[0].active = false;
    const int k = 12;
    game.bricks[1][k].kind = Plain;
    // The fresh values are copied by value, since the slot is overwritten when the bird is
    // released.
    const Seagull fresh = game.seagulls[k];
    ASSERT_GE(fresh.vy, -1.0f);
    ASSERT_LT(fresh.vy, 1.0f);

    // The seed is picked so that the first Rand(0, 5) after it is 0, which is the draw this case
    // expects to release the bird.
    SeedRnd(SeedGiving(0, 5, 0));
    HitBrick(k);
    Seagull& bird = game.seagulls[k];
    ASSERT_EQ(bird.state, Flying);
    // The bird appears at y -1, just above the top edge, at its refreshed x.
    EXPECT_EQ(bird.y, -1.0f);
    EXPECT_EQ(bird.x, fresh.x);

    UpdateSeagulls();
    EXPECT_EQ(bird.state, Flying);
    // x moves by the unchanged vx. The bird is still above the top, so its vy is turned downward
    // into the range [0.1, 1).
    EXPECT_EQ(bird.x, fresh.x + fresh.vx);
    EXPECT_LT(bird.y, 0.0f);
    EXPECT_GE(bird.vy, 0.1f);
    EXPECT_LT(bird.vy, 1.0f);
}

TEST_F(SeagullsTest, FlyingBirdsAreTurnedBackAtTheEdgesOfTheSky)
{
    struct Case {
        const char* where;
        float x, y, vx, vy;
        float wantX;                        // where the bird is put back
        float vxLow, vxHigh, vyLow, vyHigh; // the new velocity's range
    };
    // -1 stands for "don't check x". A velocity range whose low and high bounds are equal is
    // skipped in the same way.
    const float nowhere = -1;
    // At the left edge the bird is put back at 1 and flies right at [0.1, 1); at the right edge it
    // is put back at 799 with vx in [-1, -0.2). Above the top vy becomes [0.1, 1); below 450,
    // three quarters of 600, vy becomes [-1, -0.1).
    const Case cases[] = {
        {"left edge", 0.5f, 200, -1, 0, 1.0f, 0.1f, 1, 0, 0},
        {"right edge", 799.5f, 200, 1, 0, 799.0f, -1, -0.2f, 0, 0},
        {"above the top", 300, -0.5f, 0, -0.1f, nowhere, 0, 0, 0.1f, 1},
        {"below three quarters", 300, 451, 0, 0.5f, nowhere, 0, 0, -1, -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Seagull& bird = PlaceBird(0, Flying, c.x, c.y, c.vx, c.vy);
        UpdateSeagulls();
        EXPECT_EQ(bird.state, Flying);
        if (c.wantX != nowhere) {
            EXPECT_EQ(bird.x, c.wantX);
        }
        if (c.vxLow != c.vxHigh) {
            EXPECT_TRUE(bird.vx >= c.vxLow && bird.vx < c.vxHigh) << bird.vx;
        }
        if (c.vyLow != c.vyHigh) {
            EXPECT_TRUE(bird.vy >= c.vyLow && bird.vy < c.vyHigh) << bird.vy;
        }
    }
}

TEST_F(SeagullsTest, BirdFallingPastTheBottomFloats)
{
    for (int32_t state : {Flying, Stunned}) {
        SCOPED_TRACE(state);
        // The sound is stopped first, so a playing sound afterwards must come from this update.
        SoundStop(game.gocciaSound);
        // Starting at 599 with vy 2, the bird passes the bottom edge of 600 in this update,
        // whatever its state.
        Seagull& bird = PlaceBird(0, state, 300, 599, 0.3f, 2);
        UpdateSeagulls();
        // Parked at y 0 until the next update puts it on the water line.
        EXPECT_EQ(bird.state, Floating);
        EXPECT_EQ(bird.y, 0.0f);
        EXPECT_EQ(bird.vx, 0.0f);
        EXPECT_EQ(bird.vy, 0.0f);
        EXPECT_TRUE(SoundIsPlaying(game.gocciaSound));
    }
}

TEST_F(SeagullsTest, FlyingBirdDropsOneInTwoHundredFrames)
{
    Seagull& bird = PlaceBird(0, Flying, 300, 200, 0, 0);
    // A first Rand(0, 200) of 0 makes a drop; the seed for 1 below shows that any other draw makes
    // none.
    SeedRnd(SeedGiving(0, 200, 0));
    UpdateSeagulls();
    ASSERT_TRUE(game.droppings[0].active);
    EXPECT_EQ(game.droppings[0].x, bird.x);
    EXPECT_EQ(game.droppings[0].y, bird.y);

    // The dropping is cleared so that the second check starts from empty slots.
    game.droppings[0].active = false;
    SeedRnd(SeedGiving(0, 200, 1));
    UpdateSeagulls();
    for (const Dropping& d : game.droppings) EXPECT_FALSE(d.active);
}

//------------------------------------------------------------------------------------------------
// Droppings
//------------------------------------------------------------------------------------------------

TEST_F(SeagullsTest, DroppingFallsSixPixelsAFrameAndVanishesSilentlyInTheSea)
{
    // With the boat moved to 650, a dropping falling at x 100 can only reach the sea.
    game.paddleX = 650;
    SpawnDropping(100, 100);
    UpdateDroppings();
    EXPECT_EQ(game.droppings[0].y, 106.0f);
    UpdateDroppings();
    EXPECT_EQ(game.droppings[0].y, 112.0f);

    // 596 plus 6 gives 602, past the 600 bottom, so the dropping goes with no splat, no slowdown
    // and no paint.
    game.droppings[0].y = 596;
    UpdateDroppings();
    EXPECT_FALSE(game.droppings[0].active);
    EXPECT_FALSE(SoundIsPlaying(game.splatSound));
    EXPECT_EQ(game.paddleSlowdown, 1.0f);
    EXPECT_EQ(PaintedCanvasPixels(0, 0, 128, 64), 0);
}

TEST_F(SeagullsTest, DroppingsLandingOnTheBoatPaintItAndSlowItDown)
{
    // The expected value repeats the same float32 additions of 0.02, so exact equality holds at
    // every step.
    float expected = 1.0f;
    for (int n = 1; n <= 25; n++) {
        // An offset of 20 from the boat's centre maps to layer x 64 plus 20, which is the 84
        // checked below.
        SpawnDropping(game.paddleX + 20, 500);
        int frames = 0;
        while (game.droppings[0].active && frames++ < 30) UpdateDroppings();
        ASSERT_FALSE(game.droppings[0].active);
        ASSERT_LT(game.droppings[0].y, game.H) << "landed on the hull, not in the sea";
        expected += 0.02f;
        ASSERT_EQ(game.paddleSlowdown, expected);
        if (n == 1) {
            EXPECT_TRUE(SoundIsPlaying(game.splatSound));
            EXPECT_GT(PaintedCanvasPixels(84 - 8, 36, 84 + 8, 44), 0);
        }
    }
    // 25 landings of 0.02 add 0.5, but the float sum drifts from exactly 1.5, so only nearness is
    // asserted.
    EXPECT_NEAR(game.paddleSlowdown, 1.5f, 1e-5f);
}

//------------------------------------------------------------------------------------------------
// Splashes, clouds, fog, lights, water
//------------------------------------------------------------------------------------------------

TEST_F(SeagullsTest, SplashPlaysSixtyFourFramesAndAFifthOneIsDropped)
{
    SpawnSplash(200, 500);
    EXPECT_TRUE(SoundIsPlaying(game.splashSound));
    // A splash stays active for 63 draws and is gone after the 64th.
    for (int i = 0; i < 63; i++) DrawSplashes();
    EXPECT_TRUE(game.splashes[0].active);
    DrawSplashes();
    EXPECT_FALSE(game.splashes[0].active);

    // Once every slot is full, a further splash plays no sound and takes no slot, so no effect
    // sits at x 700.
    for (int i = 0; i < MaxSplashes; i++) SpawnSplash(100.0f * float(i), 500);
    SoundStop(game.splashSound);
    SpawnSplash(700, 500);
    EXPECT_FALSE(SoundIsPlaying(game.splashSound));
    for (const Effect& e : game.splashes) EXPECT_NE(e.x, 700.0f);
}

TEST_F(SeagullsTest, CloudsDriftRightAndReenterFromTheLeftWithANewSize)
{
    // Cloud 2's entry is a placeholder, since that cloud is moved back in and not compared.
    const float before[CloudCount] = {game.clouds[0].x, game.clouds[1].x, 0, game.clouds[3].x,
                                      game.clouds[4].x};
    // x 801 is past the right edge of 800, so this cloud must re-enter; y 999 shows that its
    // height is reset too.
    game.clouds[2].x = 801;
    game.clouds[2].y = 999;

    // The generator is replayed by hand: three drifts of up to 0.5 for clouds 0 to 2, then the new
    // height (64 to 64 plus 128) and a width at least that height. Reseeding 5 makes DrawClouds
    // draw the same numbers.
    SeedRnd(5);
    for (int i = 0; i < 3; i++) Rnd(0, 0.5f);  // the drifts of clouds 0, 1 and 2
    int h = 64 + Rand(0, 128);
    int w = h + Rand(0, 128);
    SeedRnd(5);
    DrawClouds();

    for (int i : {0, 1, 3, 4}) {
        EXPECT_GE(game.clouds[i].x, before[i]);
        EXPECT_LT(game.clouds[i].x, before[i] + 0.5f);
    }
    EXPECT_EQ(ImageHeight(game.clouds[2].image), h);
    EXPECT_EQ(ImageWidth(game.clouds[2].image), w);
    // The cloud re-enters at -w, just off the left edge; its y is H / 10 * 2, which is 120 on a
    // 600-high screen.
    EXPECT_EQ(game.clouds[2].x, float(-w));
    EXPECT_EQ(game.clouds[2].y, game.H / 10 * 2);
}

TEST_F(SeagullsTest, FogRisesToFullOpacityAtMidTimeAndLiftsAfter720Frames)
{
    ResizeImage(game.fogImage, 8, 4);  // the bank's size plays no part here; a small one draws fast
    game.fogOn = true;
    // The 720 frames of the timer, counted down one per draw, bound the rise and the fall.
    game.fogTimer = 720;
    std::vector<int> alpha;
    for (int i = 0; i < 720; i++) {
        ASSERT_TRUE(game.fogOn) << i;
        DrawFog();
        alpha.push_back(game.fogAlpha);
        // The fog image's tint alpha follows fogAlpha on every draw.
        EXPECT_EQ(ImageOf(game.fogImage)->tint >> 24, uint32_t(game.fogAlpha));
    }
    EXPECT_FALSE(game.fogOn);
    // Once the fog lifts, the timer is back at 720, ready for the next bank.
    EXPECT_EQ(game.fogTimer, 720.0f);

    // Densest at the draw made with 360 frames left. sin 90 of the float angle, taken in full
    // precision, is a hair below 1, so 255 x sin truncates to 254 there.
    EXPECT_EQ(alpha[0], 0);
    EXPECT_EQ(alpha[360], 254);
    // Alpha never falls on the way up to the middle draw and never rises after it, so the peak is
    // at index 360.
    for (int i = 1; i <= 360; i++) EXPECT_GE(alpha[i], alpha[i - 1]) << i;
    for (int i = 361; i < 720; i++) EXPECT_LE(alpha[i], alpha[i - 1]) << i;
    EXPECT_LT(alpha[719], 5);
}

TEST_F(SeagullsTest, FogLightsBlinkFortyOnTwentyOffAndMarkLowBalls)
{
    // A pixel counts as lit when its red channel is above 100 on the black back buffer.
    auto lit = [](float x, float y) {
        uint32_t pixel = ReadPixel(int(x), int(y), BACK_BUFFER);
        return ((pixel >> 16) & 0xFF) > 100;
    };
    Ball& low = game.balls[0];
    // Only the ball at y 400 is low enough to be marked; the one at y 200 must stay dark.
    low.active = true, low.x = 200, low.y = 400;
    Ball& high = game.balls[1];
    high.active = true, high.x = 600, high.y = 200;

    struct Case {
        bool fog;
        int phase;
        bool boatLit;
    };
    // The phases show a 60-frame cycle: on for 0 to 39, off for 40 to 59, on again at 60. Without
    // fog nothing is lit.
    const Case cases[] = {{true, 0, true},   {true, 39, true}, {true, 40, false},
                          {true, 59, false}, {true, 60, true}, {false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        game.fogOn = c.fog;
        game.framePhase = c.phase;
        ClearBackBuffer();
        DrawFogLights();
        // The hull's centre and its two ends must all follow the blink.
        EXPECT_EQ(lit(game.paddleX, game.paddleY + 12), c.boatLit);
        EXPECT_EQ(lit(game.paddleX + 64, game.paddleY + 8), c.boatLit);
        EXPECT_EQ(lit(game.paddleX - 64, game.paddleY + 8), c.boatLit);
        EXPECT_EQ(lit(low.x, low.y), c.fog);
        EXPECT_FALSE(lit(high.x, high.y));
    }
}

TEST_F(SeagullsTest, WaterIsTwoLayersOfThirteenTilesAdvancingEveryThirdFrame)
{
    // Drawing uses waterFrame 3 and then advances it to 4, which is why the replay below uses i
    // plus 3.
    game.waterFrame = 3;
    game.framePhase = 0;
    ClearBackBuffer();
    DrawWater();
    EXPECT_EQ(game.waterFrame, 4);
    const std::vector<uint32_t> water = BackBuffer();

    // The same picture drawn tile by tile: 13 tiles of 66 pixels, the second layer five frames on.
    ClearBackBuffer();
    for (int layer : {0, 5})
        for (int i = 0; i <= 12; i++) DrawImage(game.waterImage, 66 * i, 568, (i + 3 + layer) % 16);
    EXPECT_TRUE(BackBuffer() == water);

    // Nothing above the water line; the bottom row covered to the right edge, which only a
    // thirteenth tile reaches.
    auto at = [&](int x, int y) { return water[size_t(y) * 800 + size_t(x)] & 0xFFFFFF; };
    for (int x = 0; x < 800; x++) {
        ASSERT_EQ(at(x, 567), 0u) << x;
        ASSERT_NE(at(x, 599), 0u) << x;
    }

    // Phases that are not multiples of 3 leave the frame where it is.
    for (int phase : {1, 2, 4, 5}) {
        game.framePhase = phase;
        DrawWater();
        EXPECT_EQ(game.waterFrame, 4);
    }
    // At phase 6, frame 15 wraps to 0, so the water cycles through 16 frames.
    game.waterFrame = 15;
    game.framePhase = 6;
    DrawWater();
    EXPECT_EQ(game.waterFrame, 0);
}

//------------------------------------------------------------------------------------------------
// Level start
//------------------------------------------------------------------------------------------------

TEST_F(SeagullsTest, SetupLevelRefreshesSeagullSlotsByLevelAndClearsTheLevelState)
{
    struct Case {
        int level;
        int refreshed;
    };
    // The cases fit 30 slots per level, counted modulo 17: level 16 gives 480, level 17 gives 0,
    // and level 33 (33 mod 17 = 16) gives 480 again.
    const Case cases[] = {{0, 0}, {1, 30}, {16, 480}, {17, 0}, {33, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Every slot is filled with marker values, so the slots that were not refreshed can be
        // seen to be untouched.
        for (Seagull& s : game.seagulls) {
            s.state = Floating;
            s.x = s.y = -777;
            s.vx = s.vy = 5;
            s.health = -1;
            s.frame = 63;
        }
        for (Bonus& b : game.bonuses) b.kind = Fog;
        game.fogOn = true;
        game.fogTimer = 100;
        game.balls[3].active = true;

        // Seeding 9 twice lets the first Rand(0, 100) predict the evening amount that SetupLevel
        // draws.
        SeedRnd(9);
        const int amount = Rand(0, 100);
        SeedRnd(9);
        SetupLevel(c.level);

        for (int k = 0; k < CellCount; k++) {
            const Seagull& s = game.seagulls[k];
            if (k < c.refreshed) {
                ASSERT_EQ(s.state, Absent) << k;
                ASSERT_EQ(s.health, 1.0f) << k;
                ASSERT_TRUE(s.x >= 0 && s.x < game.W) << k;
                ASSERT_TRUE(s.y >= 0 && s.y < game.halfH) << k;
                ASSERT_TRUE(s.vx >= -1 && s.vx < 1 && s.vy >= -1 && s.vy < 1) << k;
                ASSERT_TRUE(s.frame >= 0 && s.frame < 64) << k;
            } else {
                ASSERT_EQ(s.state, Floating) << k;
                ASSERT_EQ(s.x, -777.0f) << k;
                ASSERT_EQ(s.vy, 5.0f) << k;
                ASSERT_EQ(s.health, -1.0f) << k;
            }
        }
        for (const Bonus& b : game.bonuses) EXPECT_EQ(b.kind, NoBonus);
        EXPECT_FALSE(game.fogOn);
        EXPECT_EQ(game.fogTimer, 720.0f);
        EXPECT_EQ(game.currentLevel, c.level);
        EXPECT_TRUE(game.balls[0].active);
        EXPECT_FALSE(game.balls[3].active);
        EXPECT_EQ(game.ballsInPlay, 1);

        // Red stays full while green and blue drop by the amount; an amount of 40 gives 0xFFD7D7.
        const uint32_t evening = 0xFF0000u | uint32_t(255 - amount) << 8 | uint32_t(255 - amount);
        EXPECT_EQ(ImageOf(game.backdropImage)->tint & 0xFFFFFF, evening);
        EXPECT_EQ(ImageOf(game.parachuteImage)->tint & 0xFFFFFF, evening);
        for (const Cloud& cloud : game.clouds) EXPECT_EQ(ImageOf(cloud.image)->tint & 0xFFFFFF, evening);
    }
}

}  // namespace
