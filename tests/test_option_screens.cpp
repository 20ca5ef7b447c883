// The options and help screens on the headless engine: driven by the keyboard alone and by a pad
// alone, a key rebound with the refusals on the way, the help page's controls as bound, and the
// menu's doors to both.
#include "game_fixture.h"
#include "engine/platform/headless_control.h"
#include "game/help_screen.h"
#include "game/options_screen.h"
#include "game/player_settings.h"
#include "shared_fixture.h"

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Down = 40, Up = 38, LeftArrow = 37, Enter = 13, Escape = 27, Tab = 9;

// One tap of each key, two frames apart from the given frame on.
std::string Taps(int frame, const std::vector<int>& codes)
{
    std::string script;
    for (int code : codes) {
        script += std::to_string(frame) + " key press " + std::to_string(code) + "\n";
        frame += 2;
    }
    return script;
}

// One tap of each pad button (dpdown, a, ...), two frames apart from the given frame on.
std::string PadTaps(int frame, const std::vector<std::string>& buttons)
{
    std::string script = "2 pad 0 connect\n";
    for (const std::string& button : buttons) {
        script += std::to_string(frame) + " pad 0 button " + button + " down\n";
        script += std::to_string(frame + 1) + " pad 0 button " + button + " up\n";
        frame += 2;
    }
    return script;
}

// The game started on a script, with its settings in a folder of the test's own, which every
// change on the screen writes to.
class OptionScreens : public GameTest {
protected:
    void SetUp() override {}
    void Start(const std::string& script)
    {
        ASSERT_NO_FATAL_FAILURE(StartGame(script + "200 end\n"));
        vx::FlushKeys();
        vx::FlushMouse();
        vx::MouseReleased(1);
        const char* config = getenv("XDG_CONFIG_HOME");
        ASSERT_NE(config, nullptr);
        testsConfig = config;
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        playerSettings = PlayerSettings();
        activeKeys = KeyBindings();
    }
    void TearDown() override
    {
        vx::JournalStop();
        if (!testsConfig.empty())
            setenv("XDG_CONFIG_HOME", testsConfig.c_str(), 1);
        playerSettings = PlayerSettings();
        activeKeys = KeyBindings();
        vx::SetMouseSensitivity(1.0f);
        GameTest::TearDown();
    }
    PlayerSettings Written()
    {
        return ParseSettings(ReadText(SettingsFilePath()), nullptr);
    }
    std::string testsConfig;
};

// The first page's rows after the page row: game speed, mouse sensitivity, effects volume,
// ambience volume, music volume, sound, window mode, vsync. Tab turns the page; the choice stays on its row.
TEST_F(OptionScreens, KeyboardAloneChangesAVolumeAndAClarityOption)
{
    ASSERT_NO_FATAL_FAILURE(Start(Taps(3, {Down, Down, Down, LeftArrow, LeftArrow, Tab, Enter, Escape})));
    OptionsScreen();
    EXPECT_EQ(playerSettings.effectsVolume, 80);
    EXPECT_EQ(playerSettings.ambienceVolume, 100);
    EXPECT_TRUE(playerSettings.ballOutline) << "Tab then Enter on the third row of the clarity page";
    EXPECT_FALSE(playerSettings.bonusGlyphs);
    EXPECT_FALSE(playerSettings.cloudsBehindBricks);
    EXPECT_EQ(Written().effectsVolume, 80);
    EXPECT_EQ(Written().ambienceVolume, 100);
}

// A pad sends the d-pad as the arrow keys, A as the left button and B as Escape: A takes the row
// the d-pad chose, wherever the pointer is.
TEST_F(OptionScreens, PadAloneChangesAValueAndTogglesARow)
{
    ASSERT_NO_FATAL_FAILURE(Start(PadTaps(4, {"dpdown", "dpdown", "dpleft", "dpleft", "dpdown",
                                              "dpdown", "dpdown", "dpdown", "a", "b"})));
    OptionsScreen();
    EXPECT_FLOAT_EQ(playerSettings.mouseSensitivity, 0.8f);
    EXPECT_TRUE(playerSettings.mute);
    EXPECT_TRUE(Written().mute);
    EXPECT_FLOAT_EQ(Written().mouseSensitivity, 0.8f);
}

// The mouse alone: a click on an arrow beside a value changes it, a click on a tab turns the page.
TEST_F(OptionScreens, MouseClicksTheArrowsAndTheTabs)
{
    // Rows start at y 120, 34 apart; the value column is at x 430 with its arrows 70 either side.
    // The tabs are at y 72, centred on x 220, 400 and 580.
    ASSERT_NO_FATAL_FAILURE(Start("3 pointer 360 126\n4 button 0 down\n5 button 0 up\n"
                                  "6 pointer 500 194\n7 button 0 down\n8 button 0 up\n"
                                  "9 pointer 400 78\n10 button 0 down\n11 button 0 up\n"
                                  "12 pointer 120 126\n13 button 0 down\n14 button 0 up\n" +
                                  Taps(16, {Escape})));
    playerSettings.effectsVolume = 35;
    OptionsScreen();
    EXPECT_EQ(playerSettings.gameSpeed, 90);
    EXPECT_EQ(playerSettings.effectsVolume, 40) << "a value off the grid goes to its neighbour";
    EXPECT_TRUE(playerSettings.bonusGlyphs) << "the clarity page's first row, clicked";
}

// Fire is bound again through the controls page: the reserved M and Nudge left's Z are refused
// with the key still awaited, then F is taken. From pause the keys are only shown.
TEST_F(OptionScreens, RebindRefusesReservedKeysAndConflictsThenTakesAFreeKey)
{
    constexpr int M = 0x4D, Z = 0x5A, F = 0x46;
    const std::string script = Taps(3, {Tab, Tab, Down, Down, Down, Enter, M, Z, F, Escape});
    ASSERT_NO_FATAL_FAILURE(Start(script));
    OptionsScreen();
    EXPECT_EQ(playerSettings.keys.key[ActionFire], F);
    EXPECT_EQ(activeKeys.key[ActionFire], F) << "play reads the new key at once";
    EXPECT_EQ(playerSettings.keys.key[ActionNudgeLeft], Z);
    TearDown();

    ASSERT_NO_FATAL_FAILURE(Start(script));
    OptionsScreenInGame();
    EXPECT_EQ(playerSettings.keys, KeyBindings());
    EXPECT_EQ(activeKeys, KeyBindings());
    TearDown();

    // Escape while a key is awaited keeps the old one, and the screen stays open.
    ASSERT_NO_FATAL_FAILURE(Start(Taps(3, {Tab, Tab, Down, Enter, Escape, Tab, Down, Down, LeftArrow,
                                           Escape})));
    OptionsScreen();
    EXPECT_EQ(playerSettings.keys, KeyBindings());
    EXPECT_EQ(playerSettings.effectsVolume, 90);
}

// Opened from a watched replay's pause, the screen runs the recorded player's frames and leaves
// when they left, but the viewer's settings, keys and file stay as they were.
TEST_F(OptionScreens, AWatchedReplayChangesNothingOfTheViewers)
{
    ASSERT_NO_FATAL_FAILURE(Start(Taps(3, {Down, Down, Down, LeftArrow, Tab, Enter, Escape})));
    vx::JournalRecord();
    int before = plat::HeadlessFramesPresented();
    OptionsScreenInGame();
    const int recordedFrames = plat::HeadlessFramesPresented() - before;
    vx::JournalStop();
    const std::vector<uint8_t> journal(vx::JournalData(), vx::JournalData() + vx::JournalSize());
    ASSERT_EQ(playerSettings.effectsVolume, 90) << "the recording player's change is theirs";
    TearDown();

    ASSERT_NO_FATAL_FAILURE(Start(""));
    plat::StartHeadlessIdle();
    ASSERT_EQ(vx::JournalPlay(journal.data(), int(journal.size())), 1);
    before = plat::HeadlessFramesPresented();
    OptionsScreenInGame();
    EXPECT_EQ(plat::HeadlessFramesPresented() - before, recordedFrames);
    EXPECT_EQ(vx::JournalEnded(), 0) << "the screen left on the recorded Escape";
    vx::JournalStop();
    EXPECT_EQ(playerSettings.effectsVolume, 100);
    EXPECT_FALSE(playerSettings.ballOutline);
    EXPECT_FALSE(fs::exists(SettingsFilePath()));
}

// Up from the page row goes round to Back, and on up to the default keys.
TEST_F(OptionScreens, DefaultKeysRowPutsTheFirstKeysBack)
{
    ASSERT_NO_FATAL_FAILURE(Start(Taps(3, {Tab, Tab, Up, Up, Enter, Escape})));
    playerSettings.keys.key[ActionLeft] = 'A';
    playerSettings.keys.key[ActionFire] = 'F';
    OptionsScreen();
    EXPECT_EQ(playerSettings.keys, KeyBindings());
}

TEST_F(OptionScreens, HelpListsTheKeysAsBound)
{
    KeyBindings keys;
    keys.key[ActionLeft] = 'A';
    keys.key[ActionRight] = 'D';
    keys.key[ActionFire] = 'F';
    keys.key[ActionPause] = 0x79;   // F10
    std::string text;
    for (const HelpLine& line : HelpControlLines(keys))
        text += line.what + ": " + line.how + "\n";
    EXPECT_NE(text.find("Steer: A / D"), std::string::npos) << text;
    EXPECT_NE(text.find("Fire the cannon: F,"), std::string::npos) << text;
    EXPECT_NE(text.find("Pause: F10 or F1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Space"), std::string::npos) << text;

    // The page leaves on any of its keys or a click, and on nothing else.
    for (int code : {Escape, Enter, 32, 0x70}) {
        SCOPED_TRACE(code);
        ASSERT_NO_FATAL_FAILURE(Start(Taps(3, {Down, 0x41, code})));
        HelpScreen();
        EXPECT_EQ(vx::FrameStep(), 1);
        TearDown();
    }
    ASSERT_NO_FATAL_FAILURE(Start("5 button 0 down\n6 button 0 up\n"));
    HelpScreen();
    EXPECT_EQ(vx::FrameStep(), 1);
}

// The menu opens the options with O and with Down from its last item and Enter, and the help
// page with F1; Escape from either comes back to the menu, whose own Escape then ends it.
TEST_F(OptionScreens, MenuDoorsOpenOptionsAndHelp)
{
    // The pointer starts on Continue: two Downs reach Quit, a third the options button.
    struct Case {
        const char* what;
        std::vector<int> keys;
        int effectsVolume;
    } cases[] = {
        {"O", {0x4F, Down, Down, Down, LeftArrow, Escape, Escape}, 90},
        {"arrows", {Down, Down, Down, Enter, Down, Down, Down, LeftArrow, Escape, Escape}, 90},
        {"F1", {0x70, Down, Down, Down, LeftArrow, Escape, Escape}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Start(Taps(3, c.keys)));
        FrontEnd();
        EXPECT_EQ(playerSettings.effectsVolume, c.effectsVolume);
        EXPECT_EQ(vx::FrameStep(), 1) << "the menu ended on the last Escape";
        TearDown();
    }
    ASSERT_NO_FATAL_FAILURE(Start(""));
}

}  // namespace

namespace {

// The screen row switches the window at once, as Alt+Enter does, and the choice is written.
TEST_F(OptionScreens, ScreenRowSwitchesTheWindowAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start(Taps(3, {Down, Down, Down, Down, Down, Down, Down, Enter, Escape})));
    vx::OnWindowModeChange(KeepWindowMode);
    const bool before = plat::HeadlessFullScreen();
    playerSettings.fullScreen = before;
    OptionsScreen();
    vx::OnWindowModeChange(nullptr);
    EXPECT_NE(plat::HeadlessFullScreen(), before);
    EXPECT_EQ(playerSettings.fullScreen, !before);
    EXPECT_EQ(Written().fullScreen, !before);
}

}  // namespace
