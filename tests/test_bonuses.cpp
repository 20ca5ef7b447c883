// Bonuses and the cannon: falling and catching bonuses and their effects, firing, bullets against
// balls, bricks and seagulls, the short animations they leave, and full spawn tables.
#include "tests/game_fixture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// An empty level with no balls and no birds, the paddle at rest in the middle of the water.
void EmptyScene()
{
    // Only level 0 is cleared, so every test that places bricks writes into game.bricks[0]; the
    // paddle is put at x 400, y 568, and the catch, muzzle and caught-name tests below place
    // things relative to that spot.
    game.currentLevel = 0;
    for (Brick& b : game.bricks[0]) b.kind = Empty;
    for (Seagull& s : game.seagulls) s.state = Absent;
    for (Ball& b : game.balls) b.active = false;
    game.ballsInPlay = 0;
    for (Bonus& b : game.bonuses) b.kind = NoBonus;
    for (Bullet& b : game.bullets) b.active = false;
    for (Effect& e : game.explosions) e.active = false;
    for (Effect& e : game.splashes) e.active = false;
    game.paddleX = 400.0f;
    game.paddleY = 568.0f;
    // The falling test shows that a bonus's sideways drift follows framePhase, so it is zeroed
    // here to give every test a known phase.
    game.framePhase = 0;
}

// Runs the shared game setup and then EmptyScene, so each test starts with no bricks, birds,
// balls, bonuses, bullets, explosions or splashes left over.
class BonusScene : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        EmptyScene();
    }
};

Ball& ActiveBall(int slot, float x, float y, float angle, float speed)
{
    Ball& b = game.balls[slot];
    b.x = x;
    b.y = y;
    b.angle = angle;
    b.speed = speed;
    b.active = true;
    return b;
}

//------------------------------------------------------------------------------------------------
// Falling and catching
//------------------------------------------------------------------------------------------------

using BonusesFall = BonusScene;

TEST_F(BonusesFall, MissedBonusDriftsDownAndSplashesPastTheBottom)
{
    // With the paddle at x 100 and the bonus at x 600 the bonus is never caught, and the width
    // check at the end confirms that no Stretch took effect.
    game.paddleX = 100.0f;
    Bonus& b = game.bonuses[3];
    b.kind = Stretch;
    b.x = 600.0f;
    b.y = 300.0f;
    b.frame = 0;
    // The splash sound is stopped first, so a splash sound playing at the end can only have been
    // started by the lost bonus.
    vx::SoundStop(game.splashSound);
    int lostAt = -1;
    for (int step = 0; step < 400 && lostAt < 0; step++) {
        // framePhase follows the step, so each update's drift can be predicted: x moves by
        // SinDegInt(5 x step), y moves down by 1, and the frame advances once every third step,
        // wrapping at 64 (at step 3, frame 0 becomes 1).
        game.framePhase = step;
        const float x0 = b.x, y0 = b.y;
        const int frame0 = b.frame;
        UpdateBonuses();
        if (b.kind == NoBonus) {
            lostAt = step;
            break;
        }
        ASSERT_EQ(b.y, y0 + 1.0f) << step;
        ASSERT_NEAR(b.x - x0, vx::SinDegInt(5 * step), 1e-4) << step;
        ASSERT_EQ(b.frame, step % 3 == 0 ? (frame0 + 1) % 64 : frame0) << step;
    }
    // From 300 it reaches 600 on the 300th frame and is lost once past it, on the 301st.
    EXPECT_EQ(lostAt, 300);
    // The bonus is dropped only after it passes 600, so it leaves at y 601, and the splash is
    // placed at its final x and at that y.
    EXPECT_EQ(b.y, 601.0f);
    EXPECT_TRUE(vx::SoundIsPlaying(game.splashSound));
    EXPECT_TRUE(game.splashes[0].active);
    EXPECT_EQ(game.splashes[0].x, b.x);
    EXPECT_EQ(game.splashes[0].y, 601.0f);
    EXPECT_EQ(PaddleWidth(), 128) << "a missed bonus took effect";
}

// A caught Mystery bonus takes the effect of Rand(2, 10), never its own kind 1 (which has none).
TEST_F(BonusesFall, CaughtMysteryTakesExactlyOneOfTheOtherEffects)
{
    // seen tests whether one effect's state changed; a sound of 0 means the sound check is skipped
    // for an effect that plays none.
    struct Outcome {
        int kind;
        int sound;   // 0: the effect has no sound
        std::function<bool()> seen;
    };
    // Each check compares against a value set before the catch: the width moves from 128 to 160 or
    // 96, the speed from 7 by 0.5 either way, the reload from 50 to 40 and the slowdown from 1.3
    // to 1.0.
    const std::vector<Outcome> effects = {
        {Stretch, game.stretchSound, [] { return PaddleWidth() == 160; }},
        {SpeedUp, game.speedUpSound, [] { return game.balls[0].speed == 7.5f; }},
        {SpeedDown, game.speedDownSound, [] { return game.balls[0].speed == 6.5f; }},
        {Shrink, game.shrinkSound, [] { return PaddleWidth() == 96; }},
        {Fog, game.foghornSound, [] { return game.fogOn; }},
        {Cannon, 0, [] { return game.cannonOn && game.cannonReload == 40; }},
        {Clean, game.cleanSound, [] { return game.paddleSlowdown == 1.0f; }},
        {ExtraBall, game.extraLifeSound, [] { return game.ballsInPlay == 2 && game.balls[1].active; }},
    };
    // Indexed by the kind that was drawn; the last loop requires each of kinds 2 to 9 to appear at
    // least once.
    bool taken[10] = {};
    for (uint32_t seed = 1; seed <= 60; seed++) {
        SCOPED_TRACE(seed);
        // Everything an effect can change is reset for each seed, so a true seen() can only come
        // from this catch. Every ball slot gets speed 7 because the speed bonuses step all slots.
        EmptyScene();
        SetPaddleWidth(0);
        for (Ball& b : game.balls) b.speed = 7.0f;
        ActiveBall(0, 400.0f, 300.0f, 30.0f, 7.0f);
        game.ballsInPlay = 1;
        game.fogOn = false;
        game.cannonOn = false;
        game.cannonReload = 50;
        game.paddleSlowdown = 1.3f;
        for (const Outcome& e : effects) vx::SoundStop(e.sound);
        Bonus& b = game.bonuses[0];
        b.kind = Mystery;
        // Placed 10 pixels above the paddle's centre, so the first update catches the bonus.
        b.x = game.paddleX;
        b.y = game.paddleY - 10.0f;
        b.frame = 0;

        // Seeding, drawing and reseeding makes the expected kind the same draw that the catch
        // makes from this seed.
        vx::SeedRnd(seed);
        const int expected = vx::Rand(2, 10);
        vx::SeedRnd(seed);
        UpdateBonuses();

        ASSERT_EQ(b.kind, NoBonus) << "the bonus was not caught";
        taken[expected] = true;
        // Each of the eight effects is checked both ways: the drawn one must show its change and
        // sound, and the other seven must show neither.
        for (const Outcome& e : effects) {
            EXPECT_EQ(e.seen(), e.kind == expected) << "effect of kind " << e.kind;
            if (e.sound) {
                EXPECT_EQ(vx::SoundIsPlaying(e.sound), e.kind == expected) << "sound of kind " << e.kind;
            }
        }
    }
    for (int kind = 2; kind <= 9; kind++) EXPECT_TRUE(taken[kind]) << "kind " << kind << " never came up";
}

// The frame as shown, alpha dropped, after the scene drawn since the last one.
std::vector<uint32_t> Shown()
{
    // Flip presents the frame; FrameStep must report exactly one frame, and alpha is masked off so
    // that any nonzero pixel counts as lit against clear colour 0.
    vx::Flip();
    EXPECT_EQ(vx::FrameStep(), 1);
    int width, height;
    std::vector<uint32_t> frame = plat::HeadlessLastFrame(&width, &height);
    for (uint32_t& pixel : frame) pixel &= 0xFFFFFF;
    return frame;
}

// Counts nonzero pixels in the half-open box [left, right) x [top, bottom); the row stride of 800
// matches the screen width the frame is read at.
int LitIn(const std::vector<uint32_t>& frame, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++) n += frame[size_t(y) * 800 + x] != 0;
    return n;
}

TEST_F(BonusesFall, CaughtBonusIsNamedAboveTheBoatForASecond)
{
    EXPECT_STREQ(BonusName(Cannon), "Cannon");
    EXPECT_STREQ(BonusName(ExtraBall), "Extra ball");
    EXPECT_STREQ(BonusName(Fog), "Fog");
    EXPECT_STREQ(BonusName(NoBonus), "");
    // Asserting a one-frame step up front means each Shown() call below advances the display by
    // exactly one frame.
    ASSERT_EQ(vx::FrameStep(), 1);

    game.fogOn = false;
    Bonus& b = game.bonuses[0];
    b.kind = Fog;
    b.x = game.paddleX;
    b.y = game.paddleY - 10.0f;
    b.frame = 0;
    UpdateBonuses();
    ASSERT_EQ(b.kind, NoBonus);
    EXPECT_EQ(game.caughtBonus, Fog);

    // Above the boat and nowhere else; gone after 60 frames.
    vx::SetDrawColourARGB(0xFFFFFFFF);
    int shownFor = 0;
    for (int frame = 0; frame < 70; frame++) {
        vx::SetClearColor(0);
        vx::ClearScreen();
        DrawCaughtBonusName();
        const std::vector<uint32_t> shown = Shown();
        // The box x 340..459, y 500..559 sits just above the boat centred at x 400. A whole-screen
        // count equal to the box count means nothing is lit anywhere else.
        const int near = LitIn(shown, 340, 500, 460, 560);
        EXPECT_EQ(LitIn(shown, 0, 0, 800, 600), near) << "frame " << frame;
        shownFor += near > 0;
    }
    // The count must be at least 55, so the last few frames of the 60 may show nothing lit, but
    // the name never lasts past 60 frames.
    EXPECT_GE(shownFor, 55);
    EXPECT_LE(shownFor, 60);
    EXPECT_EQ(vx::DrawColourRed() + vx::DrawColourGreen() + vx::DrawColourBlue(), 3 * 255);

    // A Mystery is named for the effect it turned into.
    b.kind = Mystery;
    b.x = game.paddleX;
    b.y = game.paddleY - 10.0f;
    UpdateBonuses();
    EXPECT_GE(game.caughtBonus, Stretch);
    EXPECT_LE(game.caughtBonus, ExtraBall);
}

// The nine kinds are one picture in nine tints; in a greyscale copy they must still stay apart.
// The margin was set after looking at the sheet of nine and its grey copy: the closest pairs
// (the two greens, magenta and violet) differ by about 8 of 255 in the mean, and the discs
// alone by more than twice that, which reads plainly side by side.
TEST_F(BonusesFall, NineTintedPicturesStayApartInGreyscale)
{
    ASSERT_EQ(vx::FrameStep(), 1);
    // Frames 0 and 32 are both sampled, so the tints must stay apart at two points in the
    // picture's animation.
    for (int frame : {0, 32}) {
        SCOPED_TRACE(frame);
        std::vector<double> means;
        for (int k = 0; k < 9; k++) {
            vx::SetClearColor(0);
            vx::ClearScreen();
            // Kind k + 1 is drawn from bonusImages[k] at the screen centre, and its 48 x 48 box (x
            // 376..423, y 276..323) is sampled.
            vx::DrawImage(game.bonusImages[k], 400, 300, frame);
            const std::vector<uint32_t> shown = Shown();
            double sum = 0;
            int lit = 0;
            for (int y = 276; y < 324; y++)
                for (int x = 376; x < 424; x++) {
                    const uint32_t p = shown[size_t(y) * 800 + x];
                    lit += p != 0;
                    // Luminance uses the Rec. 709 weights, and the mean is taken over lit pixels
                    // only, so the black background does not pull the means together.
                    sum += 0.2126 * (p >> 16 & 255) + 0.7152 * (p >> 8 & 255) + 0.0722 * (p & 255);
                }
            // More than 300 lit pixels are needed, so each mean describes the picture and not a
            // handful of edge pixels.
            ASSERT_GT(lit, 300) << "kind " << k + 1;
            means.push_back(sum / lit);
        }
        // After sorting, only neighbours need checking: if every adjacent gap is at least 7.5,
        // every pair is.
        std::vector<double> sorted = means;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); i++)
            EXPECT_GE(sorted[i] - sorted[i - 1], 7.5) << sorted[i - 1] << " and " << sorted[i];
    }
}

//------------------------------------------------------------------------------------------------
// Effects
//------------------------------------------------------------------------------------------------

using BonusesEffects = BonusScene;

TEST_F(BonusesEffects, SpeedBonusesStepEveryBallSlotAndClamp)
{
    struct Case {
        int kind;
        float before, after;
    };
    // The speed is clamped to 5..16. 15.7 + 0.5 would be 16.2 but gives 16; 20 comes down to 16
    // and 3 comes up to 5, even though neither was inside the range before.
    const Case cases[] = {
        {SpeedUp, 7.0f, 7.5f},   {SpeedUp, 15.7f, 16.0f}, {SpeedUp, 20.0f, 16.0f},
        {SpeedDown, 7.0f, 6.5f}, {SpeedDown, 5.2f, 5.0f}, {SpeedDown, 3.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.before);
        // Every slot, inactive ones included, starts at the same speed and is checked afterwards,
        // which shows the bonus steps all slots and not just the ball in flight.
        for (Ball& b : game.balls) b.speed = c.before;
        ActiveBall(0, 400.0f, 300.0f, 30.0f, c.before);
        ApplyBonus(c.kind);
        for (int i = 0; i < MaxBalls; i++) EXPECT_EQ(game.balls[i].speed, c.after) << "slot " << i;
    }
}

TEST_F(BonusesEffects, CannonsShortenTheReloadByTenDownToOne)
{
    ASSERT_EQ(game.cannonReload, 50);
    // Each Cannon takes 10 off the reload, from 50 down to 10; the next gives 1 rather than 0, and
    // a further one stays at 1.
    const int expected[] = {40, 30, 20, 10, 1, 1};
    for (int reload : expected) {
        ApplyBonus(Cannon);
        EXPECT_TRUE(game.cannonOn);
        EXPECT_EQ(game.cannonReload, reload);
    }
}

TEST_F(BonusesEffects, FogSetsInWithoutRestartingARunningFog)
{
    ApplyBonus(Fog);
    EXPECT_TRUE(game.fogOn);
    EXPECT_EQ(game.fogTimer, 720.0f);
    EXPECT_TRUE(vx::SoundIsPlaying(game.foghornSound));

    // A second Fog while one is running leaves the timer at 300 rather than restarting it at 720.
    game.fogTimer = 300.0f;
    ApplyBonus(Fog);
    EXPECT_TRUE(game.fogOn);
    EXPECT_EQ(game.fogTimer, 300.0f);
}

TEST_F(BonusesEffects, CleanRestoresTheSpeedAndWipesTheSplats)
{
    // Counts nonzero texels in the 128 x 64 area of the splat canvas, locking it before the reads
    // and unlocking it after.
    auto splatPixels = [] {
        int n = 0;
        vx::LockPixels(game.splatCanvas);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 128; x++) n += vx::ReadLockedPixel(x, y, game.splatCanvas) != 0;
        vx::UnlockPixels(game.splatCanvas);
        return n;
    };
    SplatOnPaddle(game.droppingSplatImage, game.paddleX);
    game.paddleSlowdown = 1.4f;
    ASSERT_GT(splatPixels(), 0);
    ApplyBonus(Clean);
    EXPECT_EQ(game.paddleSlowdown, 1.0f);
    EXPECT_EQ(splatPixels(), 0);
    EXPECT_TRUE(vx::SoundIsPlaying(game.cleanSound));
}

TEST_F(BonusesEffects, ExtraBallSplitsTheFirstActiveBall)
{
    // Only slot 2 is in flight, so the new ball goes into slot 0, the first free slot, and copies
    // slot 2's position and speed with its angle negated.
    ActiveBall(2, 250.0f, 200.0f, 30.0f, 8.0f);
    game.ballsInPlay = 1;
    ApplyBonus(ExtraBall);
    EXPECT_EQ(game.ballsInPlay, 2);
    const Ball& added = game.balls[0];
    EXPECT_TRUE(added.active);
    EXPECT_EQ(added.x, 250.0f);
    EXPECT_EQ(added.y, 200.0f);
    EXPECT_EQ(added.angle, -30.0f);
    EXPECT_EQ(added.speed, 8.0f);
    EXPECT_TRUE(vx::SoundIsPlaying(game.extraLifeSound));
}

//------------------------------------------------------------------------------------------------
// The cannon, driven by scripted clicks and key presses
//------------------------------------------------------------------------------------------------

// Scripts name frames counted from the engine's start, so the tests compare the frames of the
// shots with one another rather than with script numbers.
class BonusesCannon : public GameTest {
protected:
    // Setup happens in Start instead, which hands the test's input script to StartGame, then
    // empties the scene and sets cannonLeft false so the first shot leaves from the right mouth.
    void SetUp() override {}
    void Start(const std::string& script)
    {
        StartGame(script);
        EmptyScene();
        game.cannonLeft = false;
    }
    // One frame as the level loop runs it: the cannon, then the reload count.
    static void Frame()
    {
        ASSERT_EQ(vx::FrameStep(), 1);
        FireCannon();
        if (game.cannonTimer < game.cannonReload) game.cannonTimer += 1;
    }
    static int Bullets()
    {
        int n = 0;
        for (const Bullet& b : game.bullets) n += b.active;
        return n;
    }
    // The frames (0 = the first run here) on which a shot left the cannon.
    static std::vector<int> Shots(int frames)
    {
        std::vector<int> fired;
        for (int frame = 0; frame < frames; frame++) {
            const int before = Bullets();
            Frame();
            if (Bullets() > before) fired.push_back(frame);
        }
        return fired;
    }
    // Offsets from the first shot, not gaps between neighbours: shots on frames 4, 6 and 9 give 0,
    // 2, 5.
    static std::vector<int> Gaps(const std::vector<int>& shots)
    {
        std::vector<int> gaps;
        for (int shot : shots) gaps.push_back(shot - shots.front());
        return gaps;
    }
};

TEST_F(BonusesCannon, StaysSilentAndLeavesSpaceUnreadWhileOff)
{
    // Space goes down on script frame 3. With the cannon off, KeyHit still reports that press
    // after four frames, which shows FireCannon did not consume it.
    Start("3 key down 32\n100000 end\n");
    game.cannonOn = false;
    game.cannonReload = 1;
    game.cannonTimer = 1;
    EXPECT_TRUE(Shots(4).empty());
    EXPECT_EQ(vx::KeyHit(KeySpace), 1);
}

TEST_F(BonusesCannon, FiresFromAlternateMouthsOnLeftReleaseOrSpace)
{
    // Mouse button 0 goes down on frame 3 and up on frame 4, Space is pressed on 6 and released on
    // 7, then the button is pressed on 8 and released on 9. A reload of 1 keeps the cannon ready
    // every frame.
    Start("3 button 0 down\n4 button 0 up\n6 key down 32\n7 key up 32\n"
          "8 button 0 down\n9 button 0 up\n100000 end\n");
    game.cannonOn = true;
    game.cannonReload = 1;
    game.cannonTimer = 1;
    vx::SoundStop(game.cannonSound);
    // The explosion voices are silenced first, so three playing afterwards counts one voice for
    // each shot.
    SilenceVoices(game.ExplosionVoices);
    const std::vector<int> fired = Shots(12);
    ASSERT_EQ(fired.size(), 3u);
    // On the release, not the press: two frames from the release to Space, three more to the
    // next release.
    EXPECT_EQ(Gaps(fired), (std::vector<int>{0, 2, 5}));
    EXPECT_TRUE(vx::SoundIsPlaying(game.cannonSound));
    EXPECT_EQ(VoicesPlaying(game.ExplosionVoices), 3);
    // The mouths sit at 0.2625 of the 128-pixel paddle either side of x 400, that is 433.6 and
    // 366.4. Shots alternate right, left, right, so only the second flash is left-sided.
    const float offset = 0.2625f * 128.0f;
    const float mouths[] = {400.0f + offset, 400.0f - offset, 400.0f + offset};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game.bullets[i].x, mouths[i]);
        EXPECT_EQ(game.bullets[i].y, 560.0f);
        EXPECT_TRUE(game.flashes[i].active);
        EXPECT_EQ(game.flashes[i].leftSide, i == 1);
        EXPECT_EQ(game.flashes[i].y, 560.0f);
    }
    EXPECT_TRUE(game.cannonLeft);
}

TEST_F(BonusesCannon, ReloadSpacesTheShotsAndAPressWhileReloadingIsLost)
{
    std::string script;
    // Space is reported down on every frame from 3 to 14, then released on 15, pressed again on 30
    // and released on 31.
    for (int frame = 3; frame <= 14; frame++) script += std::to_string(frame) + " key down 32\n";
    script += "15 key up 32\n30 key down 32\n31 key up 32\n100000 end\n";
    Start(script);
    game.cannonOn = true;
    // Starting ready with a reload of 3, the held key fires on frames 0, 3, 6 and 9 of the 14 run.
    game.cannonReload = 3;
    game.cannonTimer = 3;
    // Space held down every frame: one shot every third frame.
    EXPECT_EQ(Gaps(Shots(14)), (std::vector<int>{0, 3, 6, 9}));

    // The input is flushed, and a reload of 50 with the timer at 0 makes the press on frame 30
    // arrive while the cannon is still reloading.
    vx::FlushKeys();
    game.cannonReload = 50;
    game.cannonTimer = 0;
    const int before = Bullets();
    bool pressed = false;
    for (int frame = 0; frame < 80; frame++) {
        ASSERT_EQ(vx::FrameStep(), 1);
        // The key is read before FireCannon, in the same order as Frame. On the frame the press
        // appears, the timer must still be below 50 and the key must read 0 afterwards, meaning
        // FireCannon used the press up.
        const bool down = vx::KeyDown(KeySpace);
        FireCannon();
        if (game.cannonTimer < game.cannonReload) game.cannonTimer += 1;
        if (down && !pressed) {
            pressed = true;
            ASSERT_LT(game.cannonTimer, 50) << "the press came after the reload";
            EXPECT_EQ(vx::KeyDown(KeySpace), 0) << "the press was not used up";
        }
    }
    EXPECT_TRUE(pressed);
    // The timer reaches 50 and stays there, and the bullet count has not changed, so the used-up
    // press never fired once the reload finished.
    EXPECT_EQ(game.cannonTimer, 50);
    EXPECT_EQ(Bullets(), before) << "a press made while reloading fired later";
}

//------------------------------------------------------------------------------------------------
// Bullets
//------------------------------------------------------------------------------------------------

using BonusesBullets = BonusScene;

TEST_F(BonusesBullets, RiseSixPixelsAFrameAndEndAtTheTop)
{
    struct Case { float y; int lastFrame; };   // the update on which the bullet ends
    // Each update moves a bullet up 6 pixels, and it ends on the update that takes it to 0 or
    // above the screen. From 7 it survives at 1 and ends next; from 6 it reaches 0 and ends at
    // once; from 40 it survives at 4 and ends on the 7th update.
    const Case cases[] = {{40.0f, 7}, {36.0f, 6}, {6.0f, 1}, {7.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // Each case spawns into slot 0, which the previous case's bullet left free when it ended.
        SpawnBullet(400.0f, c.y);
        Bullet& b = game.bullets[0];
        for (int n = 1; n <= c.lastFrame; n++) {
            UpdateBullets();
            if (n < c.lastFrame) {
                ASSERT_TRUE(b.active) << n;
                ASSERT_EQ(b.y, c.y - 6.0f * n);
                ASSERT_EQ(b.x, 400.0f);
            }
        }
        EXPECT_FALSE(b.active);
    }
}

// Cell 178 (row 10, column 8) spans x 376..422 and y 160..175; its centre is (399, 168).
constexpr int Cell = 178;

Brick& PlaceCell(int kind, float strength = 0.0f)
{
    Brick& b = game.bricks[0][Cell];
    // Aggregate order: image, frame, kind, strength, x, y. This writes the whole brick at cell 178
    // of level 0 at its grid position.
    b = Brick{game.brickImage, 0, kind, strength, 376.0f, 160.0f};
    return b;
}

TEST_F(BonusesBullets, BallAndBrickInOneFrameOnlyKnocksTheBall)
{
    Brick& brick = PlaceCell(Plain);
    Ball& ball = ActiveBall(0, 399.0f, 168.0f, 30.0f, 7.0f);
    game.ballsInPlay = 1;
    // After one update the bullet is at y 168, on the ball's centre; the assert confirms that
    // point also overlaps the brick, so the bullet touches both at once.
    SpawnBullet(399.0f, 174.0f);
    ASSERT_TRUE(vx::ImagesOverlap(game.bulletImage, 399.0f, 168.0f, 0, brick.image, brick.x, brick.y, brick.frame));
    SilenceVoices(game.ExplosionVoices);
    game.score = 0;

    UpdateBullets();

    EXPECT_FALSE(game.bullets[0].active);
    // The ball hit wins: the angle is negated, the speed rises by 1, the brick is untouched,
    // nothing is scored, and one explosion marks the ball's position with one voice.
    EXPECT_EQ(ball.angle, -30.0f);
    EXPECT_EQ(ball.speed, 8.0f);
    EXPECT_EQ(brick.kind, Plain);
    EXPECT_EQ(game.score, 0u);
    EXPECT_TRUE(game.explosions[0].active);
    EXPECT_EQ(game.explosions[0].x, 399.0f);
    EXPECT_EQ(game.explosions[0].y, 168.0f);
    EXPECT_FALSE(game.explosions[1].active);
    EXPECT_EQ(VoicesPlaying(game.ExplosionVoices), 1);
}

// Only a hit that leaves a Plain brick behind scores, and its explosion marks the brick's centre.
TEST_F(BonusesBullets, BrickHitScoresOnlyWhenItLeavesAPlainBrick)
{
    struct Case {
        const char* name;
        int kind;
        float strength;
        int kindAfter;
        uint32_t score;
        bool atCentre;
    };
    const Case cases[] = {
        {"Cracked", Cracked, 0.0f, Plain, 5, true},
        {"Plain", Plain, 0.0f, Empty, 0, false},
        {"Triple", Triple, 0.0f, Cracked, 0, false},
        {"Strong", Strong, 1.0f, Strong, 0, false},
        {"unlisted", 5, 0.0f, Empty, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyScene();
        Brick& brick = PlaceCell(c.kind, c.strength);
        game.score = 0;
        game.nextLifeScore = 25000;
        // After its move the bullet is at (385, 170), inside the brick. Only a Cracked brick,
        // which becomes Plain, scores 5 and places the explosion at the brick's centre; every
        // other kind places it at the bullet.
        SpawnBullet(385.0f, 176.0f);
        UpdateBullets();
        EXPECT_FALSE(game.bullets[0].active);
        EXPECT_EQ(brick.kind, c.kindAfter);
        EXPECT_EQ(game.score, c.score);
        EXPECT_TRUE(game.explosions[0].active);
        EXPECT_EQ(game.explosions[0].x, c.atCentre ? 399.0f : 385.0f);
        EXPECT_EQ(game.explosions[0].y, c.atCentre ? 168.0f : 170.0f);
    }
}

TEST_F(BonusesBullets, ShootSeagullsInEveryStateButAbsentFor150)
{
    struct Case {
        int state;
        int frame;
        bool shot;
    };
    // The bullet spawned at y 306 rises to 300, onto the bird. A shot costs the bullet, scores
    // 150, makes the bird Absent and places an explosion on it; an Absent bird lets the bullet fly
    // on.
    const Case cases[] = {{Flying, 10, true}, {Stunned, 1, true}, {Floating, 46, true}, {Absent, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EmptyScene();
        Seagull& gull = game.seagulls[77];
        gull.state = c.state;
        gull.frame = c.frame;
        gull.x = 400.0f;
        gull.y = 300.0f;
        // Confirms that the chosen frame's picture covers the bullet's point, so a miss can only
        // come from the bird's state.
        ASSERT_TRUE(vx::ImagesOverlap(game.bulletImage, 400.0f, 300.0f, 0, gull.image, gull.x, gull.y, gull.frame));
        game.score = 0;
        SpawnBullet(400.0f, 306.0f);
        UpdateBullets();
        EXPECT_EQ(game.bullets[0].active, !c.shot);
        EXPECT_EQ(game.score, c.shot ? 150u : 0u);
        EXPECT_EQ(gull.state, c.shot ? int(Absent) : c.state);
        EXPECT_EQ(game.explosions[0].active, c.shot);
        if (c.shot) {
            EXPECT_EQ(game.explosions[0].x, 400.0f);
            EXPECT_EQ(game.explosions[0].y, 300.0f);
        }
    }
}

//------------------------------------------------------------------------------------------------
// Flashes and explosions
//------------------------------------------------------------------------------------------------

using BonusesAnimations = BonusScene;

TEST_F(BonusesAnimations, PlayForTheirFrameCountsThenEnd)
{
    struct Case {
        const char* name;
        int frames;
        std::function<void()> spawn, draw;
        std::function<bool()> active;
    };
    // The draw call advances each animation: a muzzle flash lasts 16 draws, a small explosion 64
    // and a brick explosion 36, and the last draw frees the slot.
    const Case cases[] = {
        {"muzzle flash", 16, [] { SpawnFlash(433.0f, 560.0f, false); }, DrawFlashes,
         [] { return game.flashes[0].active; }},
        {"small explosion", 64, [] { SpawnExplosion(400.0f, 300.0f); }, DrawExplosions,
         [] { return game.explosions[0].active; }},
        {"brick explosion", 36, [] { SpawnBrickExplosion(400.0f, 300.0f); }, DrawBrickExplosions,
         [] { return game.brickExplosions[0].active; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spawn();
        for (int n = 1; n < c.frames; n++) {
            c.draw();
            ASSERT_TRUE(c.active()) << "ended after " << n;
        }
        c.draw();
        EXPECT_FALSE(c.active());
        // The slot is free for the next one, which starts from its first frame again.
        c.spawn();
        EXPECT_TRUE(c.active());
    }
}

TEST_F(BonusesAnimations, MuzzleFlashFollowsThePaddleSideways)
{
    // Spawned at the left mouth of a boat at x 400; with the paddle moved to 200 the flash is
    // drawn centred at 200 - 33.6 = 166.4, so lit pixels must fall inside x 150..181, y 544..575.
    SpawnFlash(400.0f - 0.2625f * 128.0f, 560.0f, true);
    game.paddleX = 200.0f;   // the boat moved on after the shot
    vx::SetClearColor(0);
    vx::ClearScreen();
    DrawFlashes();
    vx::Flip();
    ASSERT_EQ(vx::FrameStep(), 1);
    int width, height;
    const std::vector<uint32_t>& shown = plat::HeadlessLastFrame(&width, &height);
    // The 32 x 32 flash is centred on the left mouth of the boat where it is now: x 166.4.
    int inside = 0, outside = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            if ((shown[size_t(y) * width + x] & 0xFFFFFF) == 0) continue;
            if (x >= 166 - 16 && x < 166 + 16 && y >= 560 - 16 && y < 560 + 16) inside++;
            else outside++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

//------------------------------------------------------------------------------------------------
// Full tables drop the request, sound included
//------------------------------------------------------------------------------------------------

using BonusesFullTables = BonusScene;

TEST_F(BonusesFullTables, DropTheRequestAndItsSound)
{
    struct Case {
        const char* name;
        int capacity;
        std::function<void(float, float)> spawn;
        std::function<int(float, float)> holding;   // slots in use at (x, y)
        std::function<bool()> sounding;             // the sound a spawn would start, if any
        std::function<void()> silence;
    };
    // Counts slots that are in use and sit exactly at (x, y); the per-table inUse test lets
    // bonuses count kind != NoBonus where the other tables use active.
    auto count = [](auto& table, float x, float y, auto inUse) {
        int n = 0;
        for (auto& slot : table) n += inUse(slot) && slot.x == x && slot.y == y;
        return n;
    };
    auto isActive = [](auto& slot) { return bool(slot.active); };
    // none and nothing stand in for the sound hooks of tables whose spawn starts no sound.
    auto none = [] { return false; };
    auto nothing = [] {};
    const Case cases[] = {
        {"small explosion", MaxExplosions, SpawnExplosion,
         [&](float x, float y) { return count(game.explosions, x, y, isActive); },
         [] { return VoicesPlaying(game.ExplosionVoices) > 0; }, [] { SilenceVoices(game.ExplosionVoices); }},
        {"splash", MaxSplashes, SpawnSplash,
         [&](float x, float y) { return count(game.splashes, x, y, isActive); },
         [] { return vx::SoundIsPlaying(game.splashSound); }, [] { vx::SoundStop(game.splashSound); }},
        {"brick explosion", MaxBrickExplosions, SpawnBrickExplosion,
         [&](float x, float y) { return count(game.brickExplosions, x, y, isActive); }, none, nothing},
        {"bonus", MaxBonuses, DropBonus,
         [&](float x, float y) { return count(game.bonuses, x, y, [](Bonus& b) { return b.kind != NoBonus; }); },
         none, nothing},
        {"bullet", MaxBullets, SpawnBullet,
         [&](float x, float y) { return count(game.bullets, x, y, isActive); }, none, nothing},
        {"dropping", MaxDroppings, SpawnDropping,
         [&](float x, float y) { return count(game.droppings, x, y, isActive); }, none, nothing},
        {"muzzle flash", MaxFlashes, [](float x, float y) { SpawnFlash(x, y, true); },
         [&](float x, float y) { return count(game.flashes, x, y, isActive); },
         [] { return vx::SoundIsPlaying(game.cannonSound); }, [] { vx::SoundStop(game.cannonSound); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each table is filled to capacity with requests at distinct x 0, 1, 2 ... and y 100, and
        // each must then hold exactly one slot.
        for (int i = 0; i < c.capacity; i++) c.spawn(float(i), 100.0f);
        for (int i = 0; i < c.capacity; i++) ASSERT_EQ(c.holding(float(i), 100.0f), 1) << "slot " << i;
        // Any sound already playing is stopped, so a sound heard after the extra request could
        // only come from that request.
        c.silence();
        // Seeding, drawing and reseeding predicts the generator's next value; if the dropped
        // request had drawn a number, the draw after it would differ.
        vx::SeedRnd(7);
        const int next = vx::Rand(0, 1000000);
        vx::SeedRnd(7);
        c.spawn(999.0f, 999.0f);
        EXPECT_EQ(c.holding(999.0f, 999.0f), 0);
        EXPECT_FALSE(c.sounding());
        EXPECT_EQ(vx::Rand(0, 1000000), next) << "a dropped request drew from the generator";
    }
}

}  // namespace
