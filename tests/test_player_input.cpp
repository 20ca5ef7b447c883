// Input as a player gives it: taps shorter than a frame, the mouse's sensitivity, gamepads turned
// into keys and mouse, the focus going elsewhere, and the player's settings file.
#include "engine/internal.h"
#include "engine/platform/audio.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "game/player_settings.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Every test of this program sees a scratch settings folder, never the player's own: the game
// reads its settings at start, and a player's sensitivity would change what the runs see.
const std::string scratchConfig = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "marivole_config_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        abort();
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(getenv("XDG_CONFIG_HOME"), ignored);
    });
    return pattern;
}();

//------------------------------------------------------------------------------------------------
// Engine input through the headless backend
//------------------------------------------------------------------------------------------------

class PlayerInput : public ::testing::Test {
protected:
    // The graphic mode's own pump is script frame 1, so the first FrameStep handles frame 2.
    void Start(std::string script)
    {
        script += "\n100000 end\n";
        std::string error;
        ASSERT_TRUE(plat::StartHeadless(script, &error)) << error;
        vx::FlushKeys();
        vx::FlushMouse();
        vx::MouseReleased(1);   // no button held: clears the release latch an earlier test left
        vx::SetGraphicMode(800, 600, 32, vx::FullScreenMode, vx::NoWindowBoxes);
        vx::FocusLost();
    }
    void TearDown() override
    {
        vx::SetMouseSensitivity(1.0f);
        vx::ShutdownEngine();
        vx::DestroyDXWindow();
        vx::ActiveFlag() = 1;
        vx::RestoreFlag() = 0;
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
    std::ifstream file(SettingsFilePath());
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(startedFull ? "full_screen = no" : "full_screen = yes"), std::string::npos)
        << text;
    playerSettings = PlayerSettings();
}

//------------------------------------------------------------------------------------------------
// The settings file
//------------------------------------------------------------------------------------------------

TEST(PlayerSettingsFile, ParsesEveryKeyAndSkipsWhatItCannotUse)
{
    struct Case {
        const char* name;
        const char* text;
        PlayerSettings expected;
        int warnings;
    } cases[] = {
        {"empty", "", {}, 0},
        {"every key", "[marivole]\nmouse_sensitivity = 1.5\neffects_volume=40\n"
                      "ambience_volume = 0\nmute = yes\nfull_screen = no\nvsync = off\n",
         {1.5f, 40, 0, true, false, false}, 0},
        {"comments, blanks, case and CR LF", "# mine\r\n\r\n  MUTE = True ; why not\r\n",
         {1.0f, 100, 100, true, true, true}, 0},
        {"out of range", "mouse_sensitivity = 0\neffects_volume = 101\nambience_volume = -1\n",
         {}, 3},
        {"not numbers", "mouse_sensitivity = fast\neffects_volume = 50%\nvsync = maybe\n"
                        "ambience_volume = nan\n", {}, 4},
        {"damaged lines", "mute\n\x01\xff=\nvolume = 3\neffects_volume = 30\n",
         {1.0f, 30, 100, false, true, true}, 3},
        {"the last of a key wins", "effects_volume = 10\neffects_volume = 20\n",
         {1.0f, 20, 100, false, true, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        PlayerSettings s = ParseSettings(c.text, &warnings);
        EXPECT_EQ(s.mouseSensitivity, c.expected.mouseSensitivity);
        EXPECT_EQ(s.effectsVolume, c.expected.effectsVolume);
        EXPECT_EQ(s.ambienceVolume, c.expected.ambienceVolume);
        EXPECT_EQ(s.mute, c.expected.mute);
        EXPECT_EQ(s.fullScreen, c.expected.fullScreen);
        EXPECT_EQ(s.vsync, c.expected.vsync);
        EXPECT_EQ(int(warnings.size()), c.warnings) << testing::PrintToString(warnings);
    }
    PlayerSettings odd = {0.3f, 7, 93, true, false, true};
    std::vector<std::string> warnings;
    PlayerSettings back = ParseSettings(FormatSettings(odd), &warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(back.mouseSensitivity, 0.3f);
    EXPECT_EQ(back.effectsVolume, 7);
    EXPECT_EQ(back.ambienceVolume, 93);
    EXPECT_TRUE(back.mute);
    EXPECT_FALSE(back.fullScreen);
}

TEST(PlayerSettingsFile, WrittenWholeIntoAPrivateFolderAndReadBack)
{
    namespace fs = std::filesystem;
    const fs::path config = fs::path(scratchConfig) / "nested";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(SettingsFilePath(), (config / "marivole" / "settings.ini").string());

    LoadPlayerSettings();   // no file: the defaults, and nothing written
    EXPECT_EQ(playerSettings.effectsVolume, 100);
    EXPECT_FALSE(fs::exists(config));

    playerSettings.effectsVolume = 35;
    playerSettings.mouseSensitivity = 2.0f;
    ASSERT_TRUE(SavePlayerSettings());
    struct stat info;
    ASSERT_EQ(stat((config / "marivole").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    playerSettings = PlayerSettings();
    LoadPlayerSettings();
    EXPECT_EQ(playerSettings.effectsVolume, 35);
    EXPECT_EQ(playerSettings.mouseSensitivity, 2.0f);

    // A damaged file, and one too large to be a settings file, leave the defaults.
    std::ofstream(config / "marivole" / "settings.ini") << "effects_volume = \x80\x81\n";
    LoadPlayerSettings();
    EXPECT_EQ(playerSettings.effectsVolume, 100);
    std::ofstream(config / "marivole" / "settings.ini") << std::string(100000, 'x');
    LoadPlayerSettings();
    EXPECT_EQ(playerSettings.effectsVolume, 100);

    vx::SetMouseSensitivity(1.0f);
    playerSettings = PlayerSettings();
    setenv("XDG_CONFIG_HOME", scratchConfig.c_str(), 1);
}

// Two copies of the game on one desktop: what one writes is not undone when the other writes its
// own change. Each copy writes what it changed over the file as it finds it, the rest (the other
// copy's changes, a hand edit) kept.
TEST(PlayerSettingsFile, AChangeIsWrittenOverWhatAnotherCopyWrote)
{
    namespace fs = std::filesystem;
    const fs::path config = fs::path(scratchConfig) / "two";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::create_directories(config / "marivole");
    std::ofstream(config / "marivole" / "settings.ini") << "effects_volume = 80\nvsync = no\n";
    LoadPlayerSettings();

    PlayerSettings other = playerSettings;
    other.mute = true;
    other.ambienceVolume = 20;
    other.mouseSensitivity = 3.0f;
    std::ofstream(config / "marivole" / "settings.ini") << FormatSettings(other);
    KeepWindowMode(false);
    playerSettings.effectsVolume = 50;
    ASSERT_TRUE(SavePlayerSettings());

    std::ifstream file(SettingsFilePath());
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PlayerSettings kept = ParseSettings(text, nullptr);
    EXPECT_FALSE(kept.fullScreen);
    EXPECT_EQ(kept.effectsVolume, 50);
    EXPECT_TRUE(kept.mute) << text;
    EXPECT_EQ(kept.ambienceVolume, 20);
    EXPECT_EQ(kept.mouseSensitivity, 3.0f);
    EXPECT_FALSE(kept.vsync);

    vx::SetMouseSensitivity(1.0f);
    vx::SetVsync(1);
    playerSettings = PlayerSettings();
    setenv("XDG_CONFIG_HOME", scratchConfig.c_str(), 1);
}

//------------------------------------------------------------------------------------------------
// Volume groups
//------------------------------------------------------------------------------------------------

TEST(VolumeGroups, AGroupsLevelScalesOnlyItsOwnBuffers)
{
    std::string error;
    ASSERT_TRUE(plat::StartHeadless("100000 end\n", &error)) << error;
    ASSERT_TRUE(plat::OpenAudioDevice());
    std::vector<int16_t> pcm(44100, 10000);
    const plat::AudioFormat mono = {1, 44100, 16};
    int effect = plat::CreateAudioBuffer(mono, plat::AUDIO_CTRL_VOLUME, pcm.data(), pcm.size() * 2);
    int ambience = plat::CreateAudioBuffer(mono, plat::AUDIO_CTRL_VOLUME, pcm.data(), pcm.size() * 2);
    ASSERT_EQ(plat::SetAudioGroup(ambience, 1), plat::AUDIO_OK);
    EXPECT_EQ(plat::SetAudioGroup(ambience, 2), plat::AUDIO_INVALIDPARAM);
    struct Case {
        float effects, ambience;
        int16_t expected;   // both buffers play the same constant
    } cases[] = {{1.0f, 1.0f, 20000}, {1.0f, 0.0f, 10000}, {0.5f, 0.0f, 5000}, {0.0f, 0.0f, 0}};
    for (const Case& c : cases) {
        plat::SetAudioGroupGain(0, c.effects);
        plat::SetAudioGroupGain(1, c.ambience);
        plat::PlayAudioBuffer(effect, true);
        plat::PlayAudioBuffer(ambience, true);
        int16_t out[2 * 16];
        plat::MixAudio(out, 16);
        EXPECT_EQ(out[10], c.expected) << c.effects << " " << c.ambience;
    }
    plat::SetAudioGroupGain(0, 1.0f);
    plat::SetAudioGroupGain(1, 1.0f);
    plat::CloseAudioDevice();
}

}  // namespace
