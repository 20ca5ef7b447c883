// The keys of play: their names both ways, the keys no action may take, a key two actions would
// share, play reading a rebound key, and a pad's buttons following the keys.
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "game/key_bindings.h"
#include "game/player_settings.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int KeyA = 'A', KeyD = 'D', KeyF = 'F', KeyQ = 'Q';

TEST(KeyNames, EveryNamedKeyReadsBackInAnyCase)
{
    int named = 0;
    for (int code = 0; code < 256; code++) {
        const std::string name = KeyName(code);
        if (name.empty())
            continue;
        named++;
        SCOPED_TRACE(name);
        EXPECT_FALSE(KeyReserved(code));
        EXPECT_EQ(KeyCodeOfName(name), code);
        std::string lower = name, upper = name;
        for (char& c : lower) c = char(tolower(c));
        for (char& c : upper) c = char(toupper(c));
        EXPECT_EQ(KeyCodeOfName(lower), code);
        EXPECT_EQ(KeyCodeOfName(upper), code);
    }
    // Letters but M, digits, F2 .. F12 and the named keys: well over what a player needs.
    EXPECT_GT(named, 25 + 10 + 11 + 30);

    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"Left", 37}, {"space", 32}, {"PageDown", 34}, {"keypad7", 103}, {"f12", 0x7B},
        {"F2", 0x71}, {"q", KeyQ}, {"0", '0'}, {"Comma", 188}, {"ctrl", 17},
        // Not keys that can be bound, or not names at all.
        {"F1", 0}, {"Escape", 0}, {"Enter", 0}, {"M", 0}, {"F13", 0}, {"F0", 0}, {"F02", 0},
        {"", 0}, {"Spacebar", 0}, {"+", 0}, {"-", 0}, {"Left ", 0}, {"é", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeOfName(c.name), c.code) << "'" << c.name << "'";

    const int reserved[] = {27, 13, 0x70, 'M', 187, 189, 107, 109};
    for (int code : reserved) {
        EXPECT_TRUE(KeyReserved(code)) << code;
        EXPECT_EQ(KeyName(code), "") << code;
    }
    EXPECT_EQ(KeyName(0), "");
}

TEST(KeyNames, ActionsHaveNamesAndAKeyIsNeverShared)
{
    const KeyBindings keys;
    for (int a = 0; a < ActionCount; a++) {
        EXPECT_STRNE(ActionSettingName(a), "");
        EXPECT_STRNE(ActionTitle(a), "");
        EXPECT_NE(KeyName(keys.key[a]), "") << "every default key has a name";
        EXPECT_EQ(BindingConflict(keys, a, keys.key[a]), -1) << "its own key is no conflict";
    }
    EXPECT_STREQ(ActionSettingName(ActionNudgeLeft), "nudge_left");
    EXPECT_EQ(BindingConflict(keys, ActionFire, 'Z'), ActionNudgeLeft);
    EXPECT_EQ(BindingConflict(keys, ActionLeft, 32), ActionFire);
    EXPECT_EQ(BindingConflict(keys, ActionFire, KeyF), -1);
    EXPECT_STREQ(ActionPadButton(ActionPause), "Start");
    EXPECT_STREQ(ActionPadButton(ActionScreenshot), "");
}

//------------------------------------------------------------------------------------------------
// A pad's buttons
//------------------------------------------------------------------------------------------------

class PadKeys : public ::testing::Test {
protected:
    void TearDown() override
    {
        ApplyPadKeys(KeyBindings());
        StopHeadlessEngine();
    }
};

// Start, the d-pad's sides and the shoulders send the keys bound; a rebind while a button is
// held lets go of the old key and holds the new one. A and B stay the mouse button and Escape.
TEST_F(PadKeys, ButtonsSendTheBoundKeys)
{
    ASSERT_NO_FATAL_FAILURE(StartHeadlessWindow(
        "2 pad 0 connect\n2 pad 0 button start down\n2 pad 0 button leftshoulder down\n"
        "3 pad 0 button dpleft down\n3 pad 0 button b down\n3 pad 0 button a down\n"
        "5 pad 0 button dpleft up\n100000 end\n"));
    KeyBindings keys;
    keys.key[ActionPause] = KeyQ;
    keys.key[ActionNudgeLeft] = KeyF;
    keys.key[ActionLeft] = KeyA;
    ApplyPadKeys(keys);
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::KeyDown(KeyQ), 1);
    EXPECT_EQ(vx::KeyDown(KeyP), 0);
    EXPECT_EQ(vx::KeyDown(KeyF), 1);
    EXPECT_EQ(vx::KeyDown(KeyZ), 0);
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::KeyDown(KeyA), 1);
    EXPECT_EQ(vx::KeyDown(KeyLeft), 0);
    EXPECT_EQ(vx::KeyDown(KeyEscape), 1);
    EXPECT_EQ(vx::MouseButtons(), 1);

    keys.key[ActionLeft] = KeyD;
    ApplyPadKeys(keys);
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::KeyDown(KeyA), 0) << "the old key let go";
    EXPECT_EQ(vx::KeyDown(KeyD), 1) << "the new one held while the button is";
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::KeyDown(KeyD), 0);

    ApplyPadKeys(KeyBindings());
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::KeyDown(KeyQ), 0);
    EXPECT_EQ(vx::KeyDown(KeyP), 1) << "Start sends P again";
}

//------------------------------------------------------------------------------------------------
// Play reads the bound keys
//------------------------------------------------------------------------------------------------

class ReboundPlay : public GameTest {
protected:
    void SetUp() override {}
    void TearDown() override
    {
        activeKeys = KeyBindings();
        GameTest::TearDown();
    }
    void Begin(const std::string& script, const KeyBindings& keys)
    {
        GameTest::StartGame(script);
        firstStep = vx::FrameStepCount();
        activeKeys = keys;
    }
    uint32_t ScriptFrame() const { return vx::FrameStepCount() - firstStep + 2; }
    uint32_t firstStep = 0;
};

// Fire on F and steering on A and D: Space and the arrows do nothing, F serves.
TEST_F(ReboundPlay, ServeAndSteeringFollowTheKeys)
{
    KeyBindings keys;
    keys.key[ActionFire] = KeyF;
    keys.key[ActionLeft] = KeyA;
    keys.key[ActionRight] = KeyD;
    ASSERT_NO_FATAL_FAILURE(Begin("3 key down 32\n3 key down 39\n4 key up 32\n5 key up 39\n"
                                  "5 key down 68\n7 key up 68\n8 key press 65\n"
                                  "9 key down 70\n10 key up 70\n20 end\n", keys));
    SetupLevel(0);
    Serve();
    EXPECT_EQ(ScriptFrame(), 9u) << "Space did not serve, F did";
    // D held for two frames (4.6 and 5.2 pixels), A tapped for one (4.6); Right moved nothing.
    EXPECT_FLOAT_EQ(game.paddleX, 400.0f + 4.6f + 5.2f - 4.6f);
}

TEST_F(ReboundPlay, CannonAndNudgesFollowTheKeys)
{
    KeyBindings keys;
    keys.key[ActionFire] = KeyF;
    keys.key[ActionNudgeLeft] = KeyQ;
    ASSERT_NO_FATAL_FAILURE(Begin("3 key down 32\n4 key up 32\n5 key down 70\n6 key up 70\n"
                                  "7 key down 90\n8 key up 90\n8 key down 81\n9 key up 81\n"
                                  "20 end\n", keys));
    SetupLevel(0);
    game.cannonOn = true;
    game.cannonReload = 1;
    game.cannonTimer = 1;
    std::vector<int> shots;
    float angle = game.balls[0].angle;
    std::string turns;
    for (int frame = 3; frame <= 9; frame++) {
        ASSERT_EQ(vx::FrameStep(), 1);
        const bool before = game.bullets[0].active;
        FireCannon();
        if (!before && game.bullets[0].active)
            shots.push_back(frame);
        ControlPaddle();
        turns += game.balls[0].angle > angle ? '+' : game.balls[0].angle < angle ? '-' : '.';
        angle = game.balls[0].angle;
    }
    EXPECT_EQ(shots, std::vector<int>{5}) << "F fires, Space does not";
    // Z (frame 7) is no longer a nudge; Q (frame 8) is.
    EXPECT_EQ(turns, ".....+.");
}

}  // namespace
