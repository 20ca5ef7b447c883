// Input as a player gives it: taps shorter than a frame, the mouse's sensitivity, gamepads turned
// into keys and mouse, the focus going elsewhere, and the window mode kept in the settings.
#include "engine/internal.h"
#include "engine/platform/audio.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "game/player_settings.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

//------------------------------------------------------------------------------------------------
// Engine input through the headless backend
//------------------------------------------------------------------------------------------------

class PlayerInput : public ::testing::Test {
protected:
    // The graphic mode's own pump is script frame 1, so the first FrameStep handles frame 2.
    void Start(std::string script)
    {
        script += "\n100000 end\n";
        ASSERT_NO_FATAL_FAILURE(StartHeadlessWindow(script));
        vx::FocusLost();
    }
    void TearDown() override
    {
        vx::SetMouseSensitivity(1.0f);
        StopHeadlessEngine();
    }
    // What a query answers at each of `frames` frame steps, as a string of digits.
    std::string Each(int frames, int (*query)())
    {
        std::string seen;
        for (int i = 0; i < frames; i++) {
            EXPECT_EQ(vx::FrameStep(), 1);
            seen += char('0' + query());
        }
        return seen;
    }
    static std::string Queue()
    {
        std::string text;
        for (int c = vx::GetChar(); c != 0; c = vx::GetChar())
            text += char(c);
        return text;
    }
};

// A tap shorter than a frame is held for exactly one frame step and let go at the next; a key or
// button held across steps is seen as it was held. The key queue keeps every code in order.
TEST_F(PlayerInput, TapsBetweenTwoFrameStepsAreHeldForOne)
{
    struct Case {
        const char* name;
        const char* script;
        const char* keyDown;      // KeyDown(65) at frames 2 .. 6
        const char* keyHit;       // KeyHit(65), asked every frame
        const char* queue;
    } keys[] = {
        {"down and up in one frame", "2 key press 65", "10000", "10000", "a"},
        {"down, up, down in one frame", "2 key down 65\n2 key up 65\n2 key down 65", "10111",
         "10100", "aa"},
        {"two taps in one frame", "2 key press 65\n2 key press 65", "10100", "10100", "aa"},
        {"held across frames", "2 key down 65\n4 key up 65", "11000", "10000", "a"},
        {"a tap one frame after a tap", "2 key press 65\n3 key press 65", "10100", "10100", "aa"},
        {"other keys wait behind a held-back one", "2 key press 65\n2 key press 65\n2 key press 66",
         "10100", "10100", "aab"},
    };
    for (const Case& c : keys) {
        SCOPED_TRACE(c.name);
        Start(c.script);
        EXPECT_EQ(Each(5, [] { return vx::KeyDown(65); }), c.keyDown);
        TearDown();
        Start(c.script);
        EXPECT_EQ(Each(5, [] { return vx::KeyHit(65); }), c.keyHit);
        EXPECT_EQ(Queue(), c.queue);
        TearDown();
    }

    struct ButtonCase {
        const char* name;
        const char* script;
        const char* down;         // MouseDown(1) at frames 2 .. 6
        const char* released;     // MouseReleased(1), asked every frame
    } buttons[] = {
        {"down and up in one frame", "2 button 0 down\n2 button 0 up", "10000", "01000"},
        {"down, up, down in one frame", "2 button 0 down\n2 button 0 up\n2 button 0 down",
         "10111", "01000"},
        {"two clicks in one frame", "2 button 0 down\n2 button 0 up\n2 button 0 down\n2 button 0 up",
         "10100", "01010"},
        {"held across frames", "2 button 0 down\n4 button 0 up", "11000", "00100"},
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(c.name);
        Start(c.script);
        EXPECT_EQ(Each(5, [] { return vx::MouseDown(1); }), c.down);
        TearDown();
        Start(c.script);
        EXPECT_EQ(Each(5, [] { return vx::MouseReleased(1); }), c.released);
        TearDown();
    }
}

TEST_F(PlayerInput, SensitivityScalesMovementAndCarriesTheFractions)
{
    Start("2 mouse 3 -3\n3 mouse 3 -3\n4 mouse 1 0\n5 mouse 1 0\n6 mouse 1 0\n7 mouse 1 0");
    vx::SetMouseSensitivity(0.5f);
    int xs[6], ys[6];
    for (int i = 0; i < 6; i++) {
        ASSERT_EQ(vx::FrameStep(), 1);
        xs[i] = vx::MouseXSpeed();
        ys[i] = vx::MouseYSpeed();
    }
    // 1.5 + 1.5 + 4 x 0.5: no half pixel is lost, and the slow moves still add up.
    EXPECT_EQ(xs[0] + xs[1], 3);
    EXPECT_EQ(ys[0] + ys[1], -3);
    EXPECT_EQ(xs[2] + xs[3] + xs[4] + xs[5], 2);
    TearDown();
    Start("2 mouse 7 1");
    vx::SetMouseSensitivity(2.0f);
    vx::SetMouseSensitivity(0.0f);   // refused
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::MouseXSpeed(), 14);
    EXPECT_EQ(vx::MouseYSpeed(), 2);
}

// The left stick moves the mouse in proportion to its tilt past the dead zone; the buttons
// become the left button and keys, each tap seen once.
TEST_F(PlayerInput, PadSticksAndButtonsBecomeMouseAndKeys)
{
    Start("2 pad 0 connect\n"
          "2 pad 0 axis leftx 32767\n"
          "3 pad 0 axis leftx -32768\n"
          "3 pad 0 axis lefty 5000\n"      // inside the dead zone
          "4 pad 0 axis leftx 20384\n"     // half way from the dead zone to the end
          "5 pad 0 axis leftx 0\n"
          "5 pad 0 button a down\n5 pad 0 button a up\n"
          "6 pad 0 button b down\n6 pad 0 button b up\n"
          "7 pad 0 button start down\n8 pad 0 button start up\n"
          "8 pad 0 button back down\n9 pad 0 button back up\n"
          "9 pad 0 button dpleft down\n9 pad 0 button dpup down\n"
          "10 pad 0 button dpleft up\n10 pad 0 button dpup up\n"
          "10 pad 0 button dpright down\n10 pad 0 button dpdown down\n");
    struct Frame {
        int dx, dy, buttons;
        int keys[4];   // KeyDown of 27, 80, 37 | 39, 38 | 40
    } expected[] = {
        {30, 0, 0, {0, 0, 0, 0}},  {-30, 0, 0, {0, 0, 0, 0}}, {15, 0, 0, {0, 0, 0, 0}},
        {0, 0, 1, {0, 0, 0, 0}},   {0, 0, 0, {1, 0, 0, 0}},   {0, 0, 0, {0, 1, 0, 0}},
        {0, 0, 0, {1, 0, 0, 0}},   {0, 0, 0, {0, 0, 1, 1}},   {0, 0, 0, {0, 0, 2, 2}},
    };
    int frame = 2;
    for (const Frame& e : expected) {
        SCOPED_TRACE(testing::Message() << "frame " << frame++);
        ASSERT_EQ(vx::FrameStep(), 1);
        EXPECT_EQ(vx::MouseXSpeed(), e.dx);
        EXPECT_EQ(vx::MouseYSpeed(), e.dy);
        EXPECT_EQ(vx::MouseButtons(), e.buttons);
        EXPECT_EQ(vx::KeyDown(27), e.keys[0]);
        EXPECT_EQ(vx::KeyDown(80), e.keys[1]);
        EXPECT_EQ(vx::KeyDown(37) + 2 * vx::KeyDown(39), e.keys[2]);
        EXPECT_EQ(vx::KeyDown(38) + 2 * vx::KeyDown(40), e.keys[3]);
    }
}

// The engine's joystick queries see the same pads, plugged in and pulled out while it runs.
TEST_F(PlayerInput, JoystickQueriesFollowPadsPluggedInAndPulledOut)
{
    Start("3 pad 4 connect\n3 pad 4 axis leftx 32767\n3 pad 4 button a down\n"
          "3 pad 4 button dpright down\n4 pad 4 button a up\n5 pad 4 disconnect");
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::JoyType(0), 0) << "nothing plugged in yet";
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_STREQ(vx::JoyName(0).c_str(), "Headless pad 4");
    EXPECT_EQ(vx::JoyType(0), 1);
    EXPECT_EQ(vx::JoyDown(1, 0), 1) << "A is the first button";
    EXPECT_EQ(vx::JoyHit(1, 0), 0);
    EXPECT_FLOAT_EQ(vx::JoyX(0), float((65535 - 32767.5) / 32767.5));
    EXPECT_EQ(vx::JoyXDir(0), 1.0f);
    EXPECT_EQ(vx::JoyHat(0), 9000);
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::JoyHit(1, 0), 1);
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_EQ(vx::JoyType(0), 0) << "pulled out";
    EXPECT_EQ(vx::KeyDown(39), 0) << "a pad pulled out lets go of its keys";
}

TEST_F(PlayerInput, FocusLostAnswersOnceAfterTheWindowLostTheFocus)
{
    Start("3 focus lost\n4 focus gained\n6 minimise\n7 restore");
    std::string seen = Each(6, [] { return vx::FocusLost(); });
    EXPECT_EQ(seen, "010010");
}

//------------------------------------------------------------------------------------------------
// The game with a pad and the focus
//------------------------------------------------------------------------------------------------

class PlayerGame : public GameTest {
protected:
    void SetUp() override {}
    void Begin(const std::string& script)
    {
        GameTest::StartGame(script);
        firstStep = vx::FrameStepCount();
    }
    uint32_t ScriptFrame() const { return vx::FrameStepCount() - firstStep + 2; }
    uint32_t firstStep = 0;
};

TEST_F(PlayerGame, PadSteersTheBoatAndServes)
{
    // Full tilt for frames 3 to 5, at rest at 6, a tap of A at 7: the serve sees its release at 8.
    ASSERT_NO_FATAL_FAILURE(Begin("3 pad 0 connect\n3 pad 0 axis leftx 32767\n"
                                  "6 pad 0 axis leftx 0\n7 pad 0 button a down\n7 pad 0 button a up\n"
                                  "20 end\n"));
    SetupLevel(0);
    Serve();
    EXPECT_EQ(ScriptFrame(), 8u);
    EXPECT_EQ(game.paddleX, 400.0f + 3 * 30);
}

TEST_F(PlayerGame, LeftAndRightSteerTheBoatFasterTheLongerTheyAreHeld)
{
    ASSERT_NO_FATAL_FAILURE(Begin("3 key down 39\n5 key up 39\n6 key press 37\n"
                                  "8 key down 32\n9 key up 32\n20 end\n"));
    SetupLevel(0);
    Serve();
    EXPECT_EQ(ScriptFrame(), 8u);
    // Right for two frames (4.6 and 5.2 pixels), Left tapped for one (4.6).
    EXPECT_FLOAT_EQ(game.paddleX, 400.0f + 4.6f + 5.2f - 4.6f);
}

TEST_F(PlayerGame, LosingTheFocusPausesPlayUntilThePlayerGoesOn)
{
    // Serve 3, play 4-7, the focus lost at 7: pause frames 8-9 (the focus back at 9 changes
    // nothing), P at 10 resumes, play 11-12, closed at 13, which leaves the level as Escape does.
    ASSERT_NO_FATAL_FAILURE(Begin("3 key down 32\n4 key up 32\n7 focus lost\n9 focus gained\n"
                                  "10 key down 80\n11 key up 80\n13 end\n"));
    SetupLevel(0);
    const int presented = plat::HeadlessFramesPresented(), phase = game.framePhase;
    EXPECT_EQ(PlayLevel(), Quit);
    EXPECT_EQ(ScriptFrame(), 13u);
    EXPECT_EQ(plat::HeadlessFramesPresented() - presented, 1 + 4 + 2 + 2);
    EXPECT_EQ(game.framePhase, phase + 1 + 4 + 2);
}

TEST_F(PlayerGame, LosingTheFocusDuringTheServePausesItsCountdown)
{
    // Serve 3-5, the focus lost at 5: pause 6-7, P at 8, serve 9-12 until Space, play 13-14,
    // Escape at 15.
    ASSERT_NO_FATAL_FAILURE(Begin("5 focus lost\n8 key down 80\n9 key up 80\n"
                                  "12 key down 32\n13 key up 32\n15 key down 27\n16 key up 27\n"
                                  "30 end\n"));
    SetupLevel(0);
    const int phase = game.framePhase;
    EXPECT_EQ(PlayLevel(), Quit);
    EXPECT_EQ(ScriptFrame(), 15u);
    EXPECT_EQ(game.framePhase, phase + 7 + 2);
}

// What the window was like each time the player pressed Alt+Enter.
struct WindowSwitch {
    bool fullScreen, mouseHeld;
};
static std::vector<WindowSwitch> windowSwitches;

static void RecordWindowSwitch(bool fullScreen)
{
    windowSwitches.push_back({fullScreen, plat::HeadlessPointerCaptured()});
    KeepWindowMode(fullScreen);
}

// The mouse is held in play only, not in the pause nor after the level; Alt+Enter switches in
// either, reaches the game, which keeps the choice in the settings file, and changes nothing in
// play: the frames counted are those of the same run without it.
TEST_F(PlayerGame, MouseHeldOnlyInPlayAndAltEnterKeptInTheSettings)
{
    // Serve 3, play 4-7 (Alt+Enter at 5), P at 7: pause 8-9 (Alt+Enter at 9), P at 10 resumes,
    // play 11-12 (Alt+Enter at 11), closed at 13.
    ASSERT_NO_FATAL_FAILURE(Begin("3 key down 32\n4 key up 32\n5 fullscreen\n7 key down 80\n"
                                  "8 key up 80\n9 fullscreen\n10 key down 80\n11 key up 80\n"
                                  "11 fullscreen\n13 end\n"));
    const bool startedFull = plat::HeadlessFullScreen();
    vx::CapturePointer(false);   // as the game's menu leaves it
    windowSwitches.clear();
    vx::OnWindowModeChange(RecordWindowSwitch);
    SetupLevel(0);
    const int phase = game.framePhase;
    EXPECT_EQ(PlayLevel(), Quit);
    vx::OnWindowModeChange(nullptr);
    EXPECT_EQ(game.framePhase, phase + 1 + 4 + 2);
    EXPECT_FALSE(plat::HeadlessPointerCaptured());
    ASSERT_EQ(windowSwitches.size(), 3u);
    const bool held[] = {true, false, true};
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(windowSwitches[i].fullScreen, i % 2 == 0 ? !startedFull : startedFull);
        EXPECT_EQ(windowSwitches[i].mouseHeld, held[i]);
    }
    const std::string text = ReadText(SettingsFilePath());
    EXPECT_NE(text.find(startedFull ? "full_screen = no" : "full_screen = yes"), std::string::npos)
        << text;
    playerSettings = PlayerSettings();
}

}  // namespace
