// The heads-up display and the score behind it: spare lives, level and score labels, the combo,
// the shown score catching up, shadowed text, and extra lives earned by points.
#include "tests/game_fixture.h"
#include "game/hud_area.h"

#include <climits>
#include <vector>

namespace {

class Hud : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Loading ends its scene with a Flip, and text is only drawn inside a scene.
        vx::Flip();
        ASSERT_EQ(vx::FrameStep(), 1);
        game.lives = 1;
        game.levelNumber = 0;
        game.score = game.shownScore = 0;
        game.combo = 0;
    }
    // A black back buffer and a white pen, as a frame of play starts with.
    static void Blank()
    {
        vx::SetClearColor(0);
        vx::ClearScreen();
        vx::SetDrawColourARGB(0xFFFFFFFF);
    }
    static std::vector<uint32_t> Present()
    {
        vx::Flip();
        EXPECT_EQ(vx::FrameStep(), 1);
        int width, height;
        std::vector<uint32_t> shown = plat::HeadlessLastFrame(&width, &height);
        for (uint32_t& pixel : shown) pixel &= 0xFFFFFF;
        return shown;
    }
    static std::vector<uint32_t> Region(const std::vector<uint32_t>& frame, int left, int top, int width, int height)
    {
        std::vector<uint32_t> part;
        for (int y = top; y < top + height; y++)
            for (int x = left; x < left + width; x++) part.push_back(frame[size_t(y) * 800 + x]);
        return part;
    }
    static int Lit(const std::vector<uint32_t>& pixels)
    {
        int n = 0;
        for (uint32_t pixel : pixels) n += pixel != 0;
        return n;
    }
    // What the HUD's three texts must look like, drawn one by one.
    static std::vector<uint32_t> Expected(const char* level, const char* score, const char* combo)
    {
        Blank();
        DrawShadowText(400.0f, 0.0f, level, true, false);
        DrawShadowText(400.0f, 20.0f, score, true, false);
        if (combo) DrawShadowText(0.85f * 800.0f, 20.0f, combo, false, false);
        return Present();
    }
};

TEST_F(Hud, SpareLivesAreBallsAlongTheTopLeft)
{
    Blank();
    vx::DrawImage(game.ballImage, 32, 16, 128);
    const std::vector<uint32_t> ball = Region(Present(), 24, 8, 16, 16);
    ASSERT_GT(Lit(ball), 0);

    struct Case { int lives, balls; };
    const Case cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 4}, {MaxLifeIcons + 1, MaxLifeIcons}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        game.lives = c.lives;
        Blank();
        DrawHud();
        const std::vector<uint32_t> shown = Present();
        for (int i = 0; i < 11; i++) {
            const std::vector<uint32_t> slot = Region(shown, 32 * (i + 1) - 8, 8, 16, 16);
            if (i < c.balls) EXPECT_EQ(slot, ball) << "ball " << i;
            else EXPECT_EQ(Lit(slot), 0) << "ball " << i;
        }
    }
}

// More spare lives than the corner holds show as one ball and their number, however many.
TEST_F(Hud, ManySpareLivesAreOneBallAndACount)
{
    Blank();
    vx::DrawImage(game.ballImage, 32, 16, 128);
    const std::vector<uint32_t> ball = Region(Present(), 24, 8, 16, 16);
    for (int lives : {MaxLifeIcons + 2, MaxLifeIcons + 3, 40, 85901, INT_MAX}) {
        SCOPED_TRACE(lives);
        game.lives = lives;
        Blank();
        DrawHud();
        const std::vector<uint32_t> shown = Present();
        EXPECT_EQ(Region(shown, 24, 8, 16, 16), ball);
        EXPECT_NE(Region(shown, 64 - 8, 8, 16, 16), ball) << "a second ball is drawn";
        Blank();
        vx::DrawImage(game.ballImage, 32, 16, 128);
        DrawShadowText(44.0f, 16.0f, vx::Concat("\xD7", vx::Str(lives - 1)), false, true);
        EXPECT_TRUE(Region(shown, 0, 0, 176, 32) == Region(Present(), 0, 0, 176, 32));
    }
}

// The levels keep their bricks out of these boxes, so the HUD at its widest must stay in them.
TEST_F(Hud, DrawsOnlyInsideItsArea)
{
    struct Case { int lives, level; uint32_t score; int combo; };
    const Case cases[] = {
        {MaxLifeIcons + 1, 99, 4294967295u, 999},
        {100000, 87, 888888888u, 888},
        {9999, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        game.lives = c.lives;
        game.levelNumber = c.level;
        game.score = game.shownScore = c.score;
        game.combo = c.combo;
        Blank();
        DrawHud();
        const std::vector<uint32_t> shown = Present();
        int outside = 0, lit = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) {
                if (!shown[size_t(y) * 800 + x]) continue;
                lit++;
                bool in = false;
                for (const HudBox& b : HudArea)
                    in = in || (x >= b.left && x < b.right && y >= b.top && y < b.bottom);
                outside += !in;
            }
        EXPECT_GT(lit, 0);
        EXPECT_EQ(outside, 0);
    }
}

// The level checker keeps its own copy of the boxes: it must be this one.
TEST(HudArea, TheLevelCheckerUsesTheSameBoxes)
{
    const std::string text = ReadText(MARIVOLE_SOURCE_DIR "/tools/levels/levels_check.py");
    std::string boxes;
    for (const HudBox& b : HudArea) {
        if (!boxes.empty()) boxes += ", ";
        boxes += "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ", " +
                 std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
    }
    EXPECT_NE(text.find("HUD_AREA = (" + boxes + ")"), std::string::npos) << boxes;
}

TEST_F(Hud, ShowsLevelFromOneScoreAndComboFromFour)
{
    struct Case {
        int level;
        uint32_t shownScore;
        int combo;
        const char *levelText, *scoreText, *comboText;
    };
    const Case cases[] = {
        {0, 0, 0, "Level 1", "0", nullptr},
        {41, 4000000000u, 3, "Level 42", "4000000000", nullptr},
        {99, 125, 4, "Level 100", "125", "Combo 4 !"},
        {5, 7, 12, "Level 6", "7", "Combo 12 !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelText);
        game.levelNumber = c.level;
        game.score = game.shownScore = c.shownScore;
        game.combo = c.combo;
        Blank();
        DrawHud();
        const std::vector<uint32_t> shown = Present();
        EXPECT_TRUE(shown == Expected(c.levelText, c.scoreText, c.comboText));
    }
    // The comparison does see a wrong number.
    game.levelNumber = 0;
    game.score = game.shownScore = 0;
    game.combo = 0;
    Blank();
    DrawHud();
    const std::vector<uint32_t> shown = Present();
    EXPECT_FALSE(shown == Expected("Level 0", "0", nullptr));
}

TEST_F(Hud, ShownScoreCatchesUpFiveAFrameAndSettlesBelow)
{
    struct Case {
        uint32_t shown, score;
        std::vector<uint32_t> frames;   // shownScore after each DrawHud
    };
    const Case cases[] = {
        {25, 29, {25, 25}},
        {0, 23, {5, 10, 15, 20, 20, 20}},
        {0, 15, {5, 10, 15, 15}},
        {100, 100, {100}},
        {31, 25, {26, 21, 21}},   // above the score it drops, and then settles below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " toward " << c.score);
        game.shownScore = c.shown;
        game.score = c.score;
        for (uint32_t expected : c.frames) {
            DrawHud();
            EXPECT_EQ(game.shownScore, expected);
        }
        EXPECT_EQ(game.score, c.score);
    }
}

TEST_F(Hud, ShadowTextLeavesThePenOpaqueInItsColour)
{
    vx::SetClearColor(0xFFFFFFFF);
    vx::ClearScreen();
    vx::SetDrawColour(10, 200, 30, 60);
    DrawShadowText(100.0f, 100.0f, "MMMM", false, false);
    EXPECT_EQ(vx::DrawColourRed(), 10);
    EXPECT_EQ(vx::DrawColourGreen(), 200);
    EXPECT_EQ(vx::DrawColourBlue(), 30);
    vx::DrawRectangle(700, 500, 10, 10, 1);
    const std::vector<uint32_t> shown = Present();
    EXPECT_EQ(shown[size_t(505) * 800 + 705], 0x0AC81Eu) << "the pen was left translucent";
    // The text itself in the pen's colour, over a half-transparent black shadow (grey on white).
    int text = 0, shadow = 0;
    for (int y = 95; y < 130; y++)
        for (int x = 95; x < 200; x++) {
            const uint32_t p = shown[size_t(y) * 800 + x];
            const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
            text += p == 0x0AC81Eu;
            shadow += r == g && g == b && r >= 110 && r <= 145;
        }
    EXPECT_GT(text, 0);
    EXPECT_GT(shadow, 0);
}

// Extra lives: one per call at most, however many thresholds the points pass.
using HudScore = Hud;

TEST_F(HudScore, AddScoreGivesOneLifePerCallAtTheThreshold)
{
    struct Case {
        uint32_t score, points;
        bool life;
        uint32_t scoreAfter, nextAfter;
    };
    const Case cases[] = {
        {24950, 100, true, 25050, 50000},
        {24900, 100, true, 25000, 50000},
        {24899, 100, false, 24999, 25000},
        {24950, 50100, true, 75050, 50000},
        {0, 0, false, 0, 25000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " + " << c.points);
        game.score = c.score;
        game.nextLifeScore = 25000;
        game.lives = 3;
        vx::SoundStop(game.extraLifeSound);
        AddScore(c.points);
        EXPECT_EQ(game.score, c.scoreAfter);
        EXPECT_EQ(game.nextLifeScore, c.nextAfter);
        EXPECT_EQ(game.lives, c.life ? 4 : 3);
        EXPECT_EQ(vx::SoundIsPlaying(game.extraLifeSound), c.life);
    }
}

}  // namespace
