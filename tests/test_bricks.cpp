// Bricks: what one hit does to each kind, what a break sets loose, the count that ends a level,
// and the voice pools the hits ring on.
#include "tests/game_fixture.h"

#include <vector>

namespace {

// Level 0 emptied, so each test lays out only the bricks it needs.
class Bricks : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        game.currentLevel = 0;
        for (Brick& b : game.bricks[0]) b.kind = Empty;
        for (Effect& e : game.brickExplosions) e.active = false;
    }
};

// A brick of the given kind where the game's own layout puts cell k.
Brick& Place(int k, int kind, float strength = 0.0f)
{
    Brick& b = game.bricks[game.currentLevel][k];
    b = Brick{game.brickImage, 0, kind, strength, float(800 * (k % GridColumns) / GridColumns),
              float(k / GridColumns * 480 / GridRows)};
    return b;
}

TEST_F(Bricks, HitTakesEachKindThroughItsStagesToTheBreak)
{
    struct Stage { int kind, frame; };
    struct Case {
        const char* name;
        int kind;
        float strength;
        int hitsToBreak;
        std::vector<Stage> stages;   // kind and frame after each hit it survives, when they change
    };
    const Case cases[] = {
        {"Triple", Triple, 0.0f, 3, {{Cracked, 30}, {Plain, 29}}},
        {"Cracked", Cracked, 0.0f, 2, {{Plain, 29}}},
        {"Strong from 1.0", Strong, 1.0f, 30, {}},
        {"Strong from 0.0", Strong, 0.0f, 20, {}},
        {"Plain", Plain, 0.0f, 1, {}},
        {"Empty", Empty, 0.0f, 1, {}},
        {"unlisted 5", 5, 0.0f, 1, {}},
        {"unlisted 32", 32, 0.0f, 1, {}},
        {"unlisted -1", -1, 0.0f, 1, {}},
    };
    const int k = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Brick& brick = Place(k, c.kind, c.strength);
        for (Effect& e : game.brickExplosions) e.active = false;
        for (int hit = 1; hit <= c.hitsToBreak; hit++) {
            SCOPED_TRACE(hit);
            SilenceVoices(game.BrickHitVoices);
            SilenceVoices(game.BrickBreakVoices);
            HitBrick(k);
            if (hit < c.hitsToBreak) {
                if (c.stages.empty()) {
                    EXPECT_EQ(brick.kind, c.kind);
                    EXPECT_EQ(brick.frame, 0);
                } else {
                    EXPECT_EQ(brick.kind, c.stages[hit - 1].kind);
                    EXPECT_EQ(brick.frame, c.stages[hit - 1].frame);
                }
                EXPECT_EQ(VoicesPlaying(game.BrickHitVoices), 1);
                EXPECT_EQ(VoicesPlaying(game.BrickBreakVoices), 0);
                EXPECT_FALSE(game.brickExplosions[0].active);
            } else {
                EXPECT_EQ(brick.kind, Empty);
                EXPECT_EQ(VoicesPlaying(game.BrickHitVoices), 0);
                EXPECT_EQ(VoicesPlaying(game.BrickBreakVoices), 1);
                EXPECT_TRUE(game.brickExplosions[0].active);
            }
        }
    }
}

// Every break draws Rand(0, 5) for the seagull and then Rand(0, 100) for the bonus; replaying
// the same seed through the generator predicts what each break must release.
TEST_F(Bricks, BreakExplodesRingsAndDrawsForSeagullThenBonus)
{
    ASSERT_EQ(BrickWidth(), 47);
    ASSERT_EQ(BrickHeight(), 16);
    const int k = 40;   // row 2, column 6: top-left (282, 32), centre (305, 40)
    int released = 0, dropped = 0;
    for (uint32_t seed = 1; seed <= 150; seed++) {
        SCOPED_TRACE(seed);
        Brick& brick = Place(k, Plain);
        for (Effect& e : game.brickExplosions) e.active = false;
        for (Bonus& b : game.bonuses) b.kind = NoBonus;
        SilenceVoices(game.BrickBreakVoices);
        // A bird already down on the water is sent flying again like an absent one.
        Seagull& gull = game.seagulls[k];
        const int stateBefore = seed % 2 ? Absent : Floating;
        gull.state = stateBefore;
        gull.x = 123.0f;
        gull.y = 590.0f;
        gull.vx = 0.5f;

        vx::SeedRnd(seed);
        const bool gullDraw = vx::Rand(0, 5) == 0;
        const bool bonusDraw = vx::Rand(0, 100) <= 20;
        const int bonusKind = bonusDraw ? vx::Rand(1, 10) : 0;
        const int next = vx::Rand(0, 1000000);
        vx::SeedRnd(seed);
        HitBrick(k);

        EXPECT_EQ(brick.kind, Empty);
        EXPECT_TRUE(game.brickExplosions[0].active);
        EXPECT_EQ(game.brickExplosions[0].x, 305.0f);
        EXPECT_EQ(game.brickExplosions[0].y, 40.0f);
        EXPECT_FALSE(game.brickExplosions[1].active);
        EXPECT_EQ(VoicesPlaying(game.BrickBreakVoices), 1);
        if (gullDraw) {
            released++;
            EXPECT_EQ(gull.state, Flying);
            EXPECT_EQ(gull.y, -1.0f);
            EXPECT_EQ(gull.x, 123.0f);
            EXPECT_EQ(gull.vx, 0.5f);
        } else {
            EXPECT_EQ(gull.state, stateBefore);
            EXPECT_EQ(gull.y, 590.0f);
        }
        EXPECT_EQ(game.bonuses[0].kind, bonusKind);
        if (bonusDraw) {
            dropped++;
            EXPECT_EQ(game.bonuses[0].x, 305.0f);
            EXPECT_EQ(game.bonuses[0].y, 40.0f);
            EXPECT_EQ(game.bonuses[0].frame, 0);
        }
        EXPECT_EQ(vx::Rand(0, 1000000), next) << "a break made other draws than these";
    }
    // The seeds must have exercised both chances.
    EXPECT_GT(released, 10);
    EXPECT_GT(dropped, 10);
}

TEST_F(Bricks, DrawBricksCountsOnlyPlainTripleAndCrackedButDrawsEveryKind)
{
    struct Case {
        const char* name;
        std::vector<int> kinds;   // placed in cells 0, 1, 2, ...
        int count;
    };
    const Case cases[] = {
        {"one of each", {Plain, Triple, Cracked, Strong, 5, 99}, 3},
        {"only countable", {Plain, Plain, Cracked, Triple, Plain}, 5},
        {"only Strong", {Strong, Strong, Strong}, 0},
        {"only unlisted", {2, 16, 18, 29, 32, 99, -1}, 0},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Brick& b : game.bricks[0]) b.kind = Empty;
        for (size_t i = 0; i < c.kinds.size(); i++) Place(int(i) * 2, c.kinds[i]);
        vx::SetClearColor(0);
        vx::ClearScreen();
        EXPECT_EQ(DrawBricks(), c.count);
        vx::Flip();
        ASSERT_EQ(vx::FrameStep(), 1);
        int width, height;
        const std::vector<uint32_t>& shown = plat::HeadlessLastFrame(&width, &height);
        for (size_t i = 0; i < c.kinds.size(); i++) {
            const Brick& b = game.bricks[0][i * 2];
            int lit = 0;
            for (int y = int(b.y); y < int(b.y) + 16; y++)
                for (int x = int(b.x); x < int(b.x) + 47; x++) lit += (shown[size_t(y) * width + x] & 0xFFFFFF) != 0;
            EXPECT_GT(lit, 0) << "cell " << i * 2 << " of kind " << c.kinds[i] << " was not drawn";
        }
    }
}

// A pool starts its first idle voice, and only that one; with all ten busy it starts none.
TEST_F(Bricks, PlayPooledStartsOnlyTheFirstIdleVoice)
{
    struct Case {
        unsigned busy;   // bit i: voice i is playing before the call
        int started;     // voice expected to start, -1 for none
    };
    const Case cases[] = {
        {0x000, 0}, {0x3FE, 0}, {0x001, 1}, {0x01F, 5}, {0x1FF, 9}, {0x3FF, -1},
    };
    const int* pool = game.BrickHitVoices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy);
        SilenceVoices(pool);
        for (int i = 0; i < VoiceCount; i++)
            if (c.busy >> i & 1) vx::SoundPlay(pool[i]);
        PlayPooled(pool);
        for (int i = 0; i < VoiceCount; i++)
            EXPECT_EQ(vx::SoundIsPlaying(pool[i]), (c.busy >> i & 1) || i == c.started) << "voice " << i;
    }
}

}  // namespace
