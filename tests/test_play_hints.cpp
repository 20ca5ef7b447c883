// Tests of the hints and prompts that help a player read the game: the pause during the serve,
// the name entry's keys, the table's columns, the sound notice and the level named after Continue.
#include "tests/game_fixture.h"
#include "engine/platform/headless_control.h"
#include "game/player_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace vx;

namespace {

// The graphic mode's start-up handles the script's frame 1 and the fixture's frame step is frame
// 2, so the first loop under test starts at frame 3.
class PlayHints : public GameTest {
protected:
    void SetUp() override {}

    void Start(const std::string& script)
    {
        ASSERT_NO_FATAL_FAILURE(StartGame(script));
        FlushKeys();
        FlushMouse();
        MouseReleased(1);
    }

    static std::vector<uint32_t> LastFrame()
    {
        int width = 0, height = 0;
        return plat::HeadlessLastFrame(&width, &height);
    }
};

bool BallOnDeck()
{
    return game.balls[0].x == game.paddleX + 2 && game.balls[0].y == game.paddleY - 30;
}

//------------------------------------------------------------------------------------------------
// The serve pauses as play does
//------------------------------------------------------------------------------------------------

// The key goes down at frame 5, in the serve's third pass, and again at 250; the window closes at
// 350. Unpaused, the serve launches by itself at frame 183.
TEST_F(PlayHints, TheServePausesOnPOrF1AndItsCountdownWaits)
{
    struct Case {
        const char* what;
        int key;
        bool paused;
    } cases[] = {{"P", KeyP, true}, {"F1", KeyF1, true}, {"Q, which is no pause key", 0x51, false}};
    for (const Case& c : cases) {
        const std::string key = std::to_string(c.key);
        ASSERT_NO_FATAL_FAILURE(Start("5 key down " + key + "\n6 key up " + key + "\n250 key down " +
                                      key + "\n251 key up " + key + "\n350 close\n100000 end\n"));
        SetupLevel(0);
        const int phase = game.framePhase;
        EXPECT_EQ(PlayLevel(), Quit) << c.what;
        EXPECT_EQ(BallOnDeck(), c.paused) << c.what;
        if (c.paused) {  // the serve's passes only: three before the pause, the rest after it
            EXPECT_LT(game.framePhase - phase, 110) << c.what;
        }
        StopHeadlessEngine();
    }
}

//------------------------------------------------------------------------------------------------
// A key held as the game ends types nothing in the name
//------------------------------------------------------------------------------------------------

// Space goes down at frame 3, before the entry begins, and repeats at 5 and 6 as a held key does;
// let go at 7, it types again. The entry's first call takes the Space left queued and drops it.
TEST_F(PlayHints, AKeyHeldIntoTheNameEntryTypesNothingUntilLetGo)
{
    struct Case {
        const char* what;
        bool typedText;
        std::string script;
    } cases[] = {
        {"key codes", false,
         "3 key down 32\n5 key down 32\n6 key down 32\n7 key up 32\n8 key down 65\n9 key up 65\n"
         "10 key down 32\n11 key up 32\n12 key down 66\n13 key up 66\n14 key down 13\n100000 end\n"},
        {"typed text", true,
         "3 key down 32\n3 text  \n5 key down 32\n5 text  \n6 key down 32\n6 text  \n7 key up 32\n"
         "8 key down 65\n8 text a\n9 key up 65\n10 key down 32\n10 text  \n11 key up 32\n"
         "12 key down 66\n12 text b\n13 key up 66\n14 key down 13\n100000 end\n"},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Start(c.script));
        plat::SetHeadlessTextInput(c.typedText);
        std::memset(game.highscores, 0, sizeof game.highscores);
        game.score = 100;
        ASSERT_EQ(FrameStep(), 1);  // frame 3: Space is down when the entry begins
        ASSERT_EQ(KeyHeld(KeySpace), 1);

        HighscoreCheck();

        EXPECT_STREQ(game.highscores[0].name, "a b") << c.what;
        StopHeadlessEngine();
    }
}

//------------------------------------------------------------------------------------------------
// The table's columns
//------------------------------------------------------------------------------------------------

HighscoreRow Row(const char* name, uint32_t score)
{
    HighscoreRow row = {};
    std::memcpy(row.name, name, std::min(std::strlen(name), sizeof row.name));
    row.score = score;
    return row;
}

TEST_F(PlayHints, TableRowsLineUpInColumnsAndMarkASlowedGame)
{
    ASSERT_NO_FATAL_FAILURE(Start("100000 end\n"));
    HighscoreRow rows[HighscoreRows];
    int speeds[HighscoreRows];
    const char* names[] = {"AL", "BARTHOLOMEW", "WWWWWWWW", "i", "Zoe", "MAX", "PLUMWICK", "JO", "ANN", "LU"};
    for (int i = 0; i < HighscoreRows; i++) {
        rows[i] = Row(names[i], uint32_t(12345678 / (i * i * i + 1)));
        speeds[i] = 100;
    }
    speeds[3] = 70;
    HighscoreLine lines[HighscoreRows];
    LayOutHighscoreLines(rows, speeds, HighscoreRows, lines);

    SelectFont(game.highscoreFont);
    float widestName = 0;
    for (int i = 0; i < HighscoreRows; i++)
        widestName = std::max(widestName, float(TextWidth(lines[i].name)));
    const float left = lines[9].rankRight - float(TextWidth(lines[9].rank));  // "10." is widest
    for (int i = 0; i < HighscoreRows; i++) {
        const HighscoreLine& line = lines[i];
        EXPECT_STREQ(line.rank.c_str(), (std::to_string(i + 1) + ".").c_str());
        EXPECT_STREQ(line.name.c_str(), names[i]);
        EXPECT_STREQ(line.score.c_str(), std::to_string(rows[i].score).c_str());
        EXPECT_STREQ(line.mark.c_str(), i == 3 ? "70%" : "") << i;
        // One edge for every row's rank, name and score, and the columns apart.
        EXPECT_EQ(line.rankRight, lines[0].rankRight) << i;
        EXPECT_EQ(line.nameLeft, lines[0].nameLeft) << i;
        EXPECT_EQ(line.scoreRight, lines[0].scoreRight) << i;
        EXPECT_GE(line.rankRight - float(TextWidth(line.rank)), left) << i;
        EXPECT_LT(line.rankRight, line.nameLeft) << i;
        EXPECT_LT(line.nameLeft + widestName, line.scoreRight - float(TextWidth(line.score))) << i;
        EXPECT_GT(line.markLeft, line.scoreRight) << i;
    }
    // Centred, the mark taken into the whole.
    SelectFont(game.gameFont);
    const float right = lines[3].markLeft + float(TextWidth(lines[3].mark));
    EXPECT_NEAR((left + right) / 2, game.halfW, 1.0f);

    // Names too long for the screen keep the ranks on it.
    for (int i = 0; i < HighscoreRows; i++)
        rows[i] = Row("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 999999999);
    LayOutHighscoreLines(rows, speeds, HighscoreRows, lines);
    SelectFont(game.highscoreFont);
    EXPECT_GE(lines[9].rankRight - float(TextWidth(lines[9].rank)), 0.0f);
}

//------------------------------------------------------------------------------------------------
// The sound notice
//------------------------------------------------------------------------------------------------

TEST(PlayHintsNotice, NamesWhatChanged)
{
    struct Case {
        bool mute;
        int effects, ambience;
        bool toggled;
        const char* notice;
    } cases[] = {
        {true, 70, 70, true, "SOUND OFF"},
        {false, 70, 70, true, "SOUND ON"},
        {false, 70, 70, false, "VOLUME 70\n(effects and ambience)"},
        {false, 0, 0, false, "VOLUME 0\n(effects and ambience)"},
        // Levels set apart in the file stay apart.
        {false, 100, 40, false, "EFFECTS 100\nAMBIENCE 40"},
    };
    for (const Case& c : cases) {
        PlayerSettings s;
        s.mute = c.mute;
        s.effectsVolume = c.effects;
        s.ambienceVolume = c.ambience;
        EXPECT_EQ(SoundNotice(s, c.toggled), c.notice);
    }
}

//------------------------------------------------------------------------------------------------
// A continued game names its level
//------------------------------------------------------------------------------------------------

// The same serve of level 4, continued and not, to the frame before the window closes: only a box
// above the boat differs, and there the continued game's frame shows the name.
TEST_F(PlayHints, AContinuedGameNamesItsLevelAboveTheBoatAtTheServe)
{
    std::vector<uint32_t> frames[2];
    float boatX = 0, boatY = 0;
    for (int continued = 0; continued < 2; continued++) {
        ASSERT_NO_FATAL_FAILURE(Start("12 close\n100000 end\n"));
        game.continueRequested = continued != 0;
        game.levelNumber = game.savedLevel = 3;
        game.lives = game.savedLives = 3;
        PlayLevels();
        frames[continued] = LastFrame();
        boatX = game.paddleX, boatY = game.paddleY;
        StopHeadlessEngine();
    }
    ASSERT_EQ(frames[0].size(), 800u * 600u);
    ASSERT_EQ(frames[1].size(), 800u * 600u);
    int inside = 0, outside = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            if (frames[0][size_t(y) * 800 + x] == frames[1][size_t(y) * 800 + x])
                continue;
            bool box = std::fabs(float(x) - boatX) < 80 && std::fabs(float(y) - (boatY - 70)) < 20;
            (box ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

}  // namespace
