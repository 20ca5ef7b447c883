// The player's settings file: every key read and what cannot be used skipped, the file written
// whole into a private folder, and two copies of the game writing it in turn.
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "game/player_settings.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tests' own settings folder, which player_home.cpp names in XDG_CONFIG_HOME for the run.
std::string TestsConfigFolder()
{
    // getenv gives a null pointer when the variable is unset; it becomes an empty string here, and
    // each test that uses the folder asserts it is not empty before writing anything.
    const char* folder = getenv("XDG_CONFIG_HOME");
    return folder ? folder : "";
}

// Each case parses its text and compares the six fields checked below, plus the number of notes,
// not their wording. The expected values follow the order of the "every key" text: sensitivity,
// effects, ambience, mute, full screen, vsync. So the defaults read 1.0, 100, 100, false, true,
// true.
TEST(PlayerSettingsFile, ParsesEveryKeyAndSkipsWhatItCannotUse)
{
    // In "out of range, clamped", sensitivity 0 becomes 0.1, effects 101 becomes 100 and ambience
    // -1 becomes 0, with one note each, three in all. In "damaged lines", "mute" lacks an '=', the
    // control-byte key is unusable and "volume" is unknown: three notes. The valid effects line
    // after them is still read as 30.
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
        {"out of range, clamped", "mouse_sensitivity = 0\neffects_volume = 101\nambience_volume = -1\n",
         {0.1f, 100, 0, false, true, true}, 3},
        {"not numbers", "mouse_sensitivity = fast\neffects_volume = 50%\nvsync = maybe\n"
                        "ambience_volume = nan\n", {}, 4},
        {"damaged lines", "mute\n\x01\xff=\nvolume = 3\neffects_volume = 30\n",
         {1.0f, 30, 100, false, true, true}, 3},
        {"the last of a key wins", "effects_volume = 10\neffects_volume = 20\n",
         {1.0f, 20, 100, false, true, true}, 0},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the case name on every failure inside this iteration.
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        PlayerSettings s = ParseSettings(c.text, &warnings);
        EXPECT_EQ(s.mouseSensitivity, c.expected.mouseSensitivity);
        EXPECT_EQ(s.effectsVolume, c.expected.effectsVolume);
        EXPECT_EQ(s.ambienceVolume, c.expected.ambienceVolume);
        EXPECT_EQ(s.mute, c.expected.mute);
        EXPECT_EQ(s.fullScreen, c.expected.fullScreen);
        EXPECT_EQ(s.vsync, c.expected.vsync);
        // On a wrong count the collected notes are printed, so the failure shows which lines were
        // refused.
        EXPECT_EQ(int(warnings.size()), c.warnings) << testing::PrintToString(warnings);
    }
    // The values are all away from the defaults. 0.3 has no exact binary float, and EXPECT_EQ
    // compares exactly, so FormatSettings must write enough digits for the parse to give back the
    // same float.
    PlayerSettings odd = {0.3f, 7, 93, true, false, true};
    std::vector<std::string> warnings;
    PlayerSettings back = ParseSettings(FormatSettings(odd), &warnings);
    // No notes means the formatter writes only lines the parser accepts.
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(back.mouseSensitivity, 0.3f);
    EXPECT_EQ(back.effectsVolume, 7);
    EXPECT_EQ(back.ambienceVolume, 93);
    EXPECT_TRUE(back.mute);
    EXPECT_FALSE(back.fullScreen);
}

// Every setting and every key, written and read back as it was.
TEST(PlayerSettingsFile, EveryKeyRoundTrips)
{
    // Default-constructed, then each field under test is moved off the default that the second
    // half of this test confirms: speed 100 and every flag false.
    PlayerSettings odd;
    odd.gameSpeed = 70;
    odd.bonusGlyphs = odd.cloudsBehindBricks = odd.ballOutline = true;
    odd.reducedFlashing = odd.effectTimers = true;
    // The array is sized by ActionCount and seven codes are given, so any further action would get
    // 0. All the codes are distinct, so no binding clashes and no note is expected.
    const int keys[ActionCount] = {'A', 'D', 'F', 100, 188, 9, 0x7B};
    for (int a = 0; a < ActionCount; a++)
        odd.keys.key[a] = keys[a];
    std::vector<std::string> warnings;
    const std::string text = FormatSettings(odd);
    PlayerSettings back = ParseSettings(text, &warnings);
    EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
    EXPECT_EQ(back.gameSpeed, 70);
    EXPECT_TRUE(back.bonusGlyphs && back.cloudsBehindBricks && back.ballOutline &&
                back.reducedFlashing && back.effectTimers);
    // Printing the whole text on failure shows which key line was written wrongly.
    EXPECT_EQ(back.keys, odd.keys) << text;
    EXPECT_NE(text.find("[keys]\n"), std::string::npos);
    // At least one code is written under a key name rather than as a raw number, which this search
    // confirms for one of them.
    EXPECT_NE(text.find("nudge_left = Keypad4\n"), std::string::npos) << text;

    // A null notes pointer is accepted; the defaults must survive formatting and parsing
    // unchanged.
    const PlayerSettings defaults = ParseSettings(FormatSettings(PlayerSettings()), nullptr);
    EXPECT_EQ(defaults.gameSpeed, 100);
    EXPECT_FALSE(defaults.bonusGlyphs || defaults.cloudsBehindBricks || defaults.ballOutline ||
                 defaults.reducedFlashing || defaults.effectTimers);
    EXPECT_EQ(defaults.keys, KeyBindings());
}

// What a hand-edited file may hold that cannot be used as it stands: each is said in a note, and
// the setting is brought into range or keeps its default. No two actions ever share a key.
TEST(PlayerSettingsFile, BadValuesAreClampedOrRefusedWithANote)
{
    // Builds the default bindings with only the listed actions changed, for the expected key sets
    // in the cases below.
    auto keysWith = [](std::initializer_list<std::pair<int, int>> changes) {
        KeyBindings k;
        for (auto [action, code] : changes)
            k.key[action] = code;
        return k;
    };
    struct Case {
        const char* name;
        const char* text;
        int effects, speed;
        KeyBindings keys;
        // Worked examples. 75 is not a speed taken as it stands and becomes 80, while 20 rises to
        // the minimum 50. "right = a" clashes with "left = A", so the letter's case does not
        // matter. Swapping left and right gives no note, unlike "fire = Z", which clashes with a
        // default that nudge_left keeps.
        const char* note;   // found in the only note
    } cases[] = {
        {"volume above", "effects_volume = 150", 100, 100, {},
         "line 1: effects_volume 150 is above 100: set to 100"},
        {"speed below", "game_speed = 20", 100, 50, {}, "game_speed 20 is below 50: set to 50"},
        {"speed between steps", "game_speed = 75", 100, 80, {}, "set to 80"},
        {"speed above", "game_speed = 500", 100, 100, {}, "above 100"},
        {"unknown key name", "[keys]\nfire = Spacebar", 100, 100, {},
         "line 2: 'Spacebar' is not the name of a key; fire keeps Space"},
        {"reserved key", "[keys]\npause = Escape", 100, 100, {}, "Escape cannot be bound"},
        {"reserved sound key", "[keys]\nleft = m", 100, 100, {}, "cannot be bound"},
        {"two actions, one key: the first line keeps it", "[keys]\nleft = A\nright = a", 100,
         100, keysWith({{ActionLeft, 'A'}}), "line 3: A is already the key of left; right keeps Right"},
        {"another action's default", "[keys]\nfire = Z", 100, 100, {},
         "Z is already the key of nudge_left; fire keeps Space"},
        {"a refused key hands its default on", "[keys]\nfire = Z\npause = Space", 100, 100, {},
         "fire keeps Space"},
        {"a key under [marivole]", "[marivole]\nfire = F", 100, 100, {},
         "'fire' belongs under [keys]"},
        {"a setting under [keys]", "[keys]\neffects_volume = 10", 100, 100, {},
         "unknown key 'effects_volume' under [keys]"},
        {"an unknown section", "[sound]\neffects_volume = 10", 100, 100, {},
         "unknown section [sound]"},
        {"keys swapped are fine", "[keys]\nleft = Right\nright = Left\nfire = F", 100, 100,
         keysWith({{ActionLeft, 39}, {ActionRight, 37}, {ActionFire, 'F'}}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        PlayerSettings s = ParseSettings(c.text, &warnings);
        EXPECT_EQ(s.effectsVolume, c.effects);
        EXPECT_EQ(s.gameSpeed, c.speed);
        EXPECT_EQ(s.keys, c.keys);
        // -1 means no other action holds action a's key. It is checked after every case, refused
        // lines included, so no two actions share a key.
        for (int a = 0; a < ActionCount; a++)
            EXPECT_EQ(BindingConflict(s.keys, a, s.keys.key[a]), -1);
        if (!c.note) {
            EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
            continue;
        }
        // The chain of refusals says one note for each refused line.
        ASSERT_FALSE(warnings.empty());
        // Only the first note is matched, so a case that produces several notes passes as long as
        // the first contains the expected text.
        EXPECT_NE(warnings[0].find(c.note), std::string::npos) << testing::PrintToString(warnings);
    }
    std::vector<std::string> chain;
    // "fire = Z" is refused, so fire keeps Space; "pause = Space" then clashes with it and is
    // refused too: two notes from two lines.
    ParseSettings("[keys]\nfire = Z\npause = Space", &chain);
    EXPECT_EQ(chain.size(), 2u) << testing::PrintToString(chain);
}

// The music's level and switch: read, brought into range with a note, written and read back.
TEST(PlayerSettingsFile, TheMusicSettings)
{
    struct Case {
        const char* text;
        int volume;
        bool music;
        const char* note;   // found in the only note
    } cases[] = {
        {"", 70, true, nullptr},
        {"music_volume = 35\nmusic = no", 35, false, nullptr},
        {"MUSIC = Off\nmusic_volume=0", 0, false, nullptr},
        {"music_volume = 140", 100, true, "line 1: music_volume 140 is above 100: set to 100"},
        {"music = yes\nmusic_volume = -5", 0, true, "line 2: music_volume -5 is below 0: set to 0"},
        {"music_volume = loud", 70, true, "'loud' is not a value for music_volume; kept the default"},
        {"music = sometimes", 70, true, "'sometimes' is not a value for music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> warnings;
        PlayerSettings s = ParseSettings(c.text, &warnings);
        EXPECT_EQ(s.musicVolume, c.volume);
        EXPECT_EQ(s.music, c.music);
        // ASSERT ends the test on a wrong count, so warnings[0] is never read from an empty
        // vector.
        ASSERT_EQ(warnings.size(), c.note ? 1u : 0u) << testing::PrintToString(warnings);
        if (c.note)
            EXPECT_NE(warnings[0].find(c.note), std::string::npos) << warnings[0];
    }
    // A volume of 43 with music off, both away from the defaults, must come back unchanged through
    // the formatter.
    PlayerSettings odd;
    odd.musicVolume = 43;
    odd.music = false;
    std::vector<std::string> warnings;
    PlayerSettings back = ParseSettings(FormatSettings(odd), &warnings);
    EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
    EXPECT_EQ(back.musicVolume, 43);
    EXPECT_FALSE(back.music);
}

TEST(PlayerSettingsFile, WrittenWholeIntoAPrivateFolderAndReadBack)
{
    const std::string scratchConfig = TestsConfigFolder();
    ASSERT_FALSE(scratchConfig.empty());
    // The "nested" folder does not exist yet, so saving must create every folder on the way to the
    // file.
    const fs::path config = fs::path(scratchConfig) / "nested";
    // With the overwrite flag set to 1, the path is taken from the environment at each call:
    // <config>/marivole/settings.ini.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(SettingsFilePath(), (config / "marivole" / "settings.ini").string());

    LoadPlayerSettings();   // no file: the defaults, and nothing written
    EXPECT_EQ(playerSettings.effectsVolume, 100);
    // Loading without a file creates no folder.
    EXPECT_FALSE(fs::exists(config));

    playerSettings.effectsVolume = 35;
    playerSettings.mouseSensitivity = 2.0f;
    // The save makes the game folder with mode 0700. Masking with 0777 drops the file-type bits
    // from st_mode before the comparison.
    ASSERT_TRUE(SavePlayerSettings());
    struct stat info;
    ASSERT_EQ(stat((config / "marivole").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The global is reset first, so the 35 and 2.0 can only have come from the file.
    playerSettings = PlayerSettings();
    LoadPlayerSettings();
    EXPECT_EQ(playerSettings.effectsVolume, 35);
    EXPECT_EQ(playerSettings.mouseSensitivity, 2.0f);

    // A damaged file, and one too large to be a settings file, leave the defaults.
    WriteText(config / "marivole" / "settings.ini", "effects_volume = \x80\x81\n");
    // The global held 35 before this load, and the undecodable value leaves 100. So a load
    // replaces the settings with what the file gives, defaults included, and does not keep earlier
    // values.
    LoadPlayerSettings();
    EXPECT_EQ(playerSettings.effectsVolume, 100);
    WriteText(config / "marivole" / "settings.ini", std::string(100000, 'x'));
    LoadPlayerSettings();
    EXPECT_EQ(playerSettings.effectsVolume, 100);

    // Puts back the engine's mouse sensitivity, the global and the environment, so later tests
    // start from the scratch folder and the defaults.
    vx::SetMouseSensitivity(1.0f);
    playerSettings = PlayerSettings();
    setenv("XDG_CONFIG_HOME", scratchConfig.c_str(), 1);
}

// The two display settings: the side bars' sea or black, and the window's last place, read,
// refused when they cannot be used, and written back as they were.
TEST(PlayerSettingsFile, SideBarsAndWindowPlace)
{
    struct Case {
        const char* text;
        bool sea;
        KeptWindow window;
        int warnings;
    } cases[] = {
        {"", true, {}, 0},
        {"side_bars = black\nwindow = 10 -20 1024 768\n", false, {10, -20, 1024, 768}, 0},
        {"side_bars = Sea\nwindow = 3000 40 640 480", true, {3000, 40, 640, 480}, 0},
        {"side_bars = grey\n", true, {}, 1},
        {"window = 10 20 1024\n", true, {}, 1},
        {"window = 10 20 0 768\n", true, {}, 1},
        {"window = 10 20 1024 768 5\n", true, {}, 1},
        {"window = a b c d\n", true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> warnings;
        PlayerSettings s = ParseSettings(c.text, &warnings);
        EXPECT_EQ(s.seaInSideBars, c.sea);
        EXPECT_EQ(s.window, c.window);
        EXPECT_EQ(int(warnings.size()), c.warnings) << testing::PrintToString(warnings);
        // The notes vector is reused here, but only the round-tripped fields are checked.
        PlayerSettings back = ParseSettings(FormatSettings(s), &warnings);
        EXPECT_EQ(back.seaInSideBars, c.sea);
        EXPECT_EQ(back.window, c.window);
    }
    // A default KeptWindow means no place is kept, and then no window line is written at all.
    EXPECT_EQ(FormatSettings(PlayerSettings()).find("window ="), std::string::npos)
        << "no place kept, no line";
}

// A game that ends in a window keeps its place; the next start puts the window back there, or
// centred on the first display when the display it was on is gone. Full screen keeps nothing.
TEST(PlayerSettingsFile, TheWindowComesBackWhereItWasOnADisplayThatExists)
{
    const std::string scratchConfig = TestsConfigFolder();
    ASSERT_FALSE(scratchConfig.empty());
    const fs::path config = fs::path(scratchConfig) / "window";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Resets the global so no window place from an earlier test is taken as already kept.
    playerSettings = PlayerSettings();

    ASSERT_NO_FATAL_FAILURE(StartHeadlessWindow("100000 end\n", vx::WindowedMode));
    // Two displays side by side: the second starts at x 1920.
    plat::SetHeadlessDisplays({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
    const KeptWindow opened = WindowPlaceNow();
    // The opening place is compared with where the window is now; an unchanged place stores
    // nothing.
    KeepWindowPlace(opened);   // not moved: nothing kept
    EXPECT_EQ(playerSettings.window, KeptWindow());
    vx::SetWindowPlace(2100, 100, 1024, 768);   // the player took it to the second display
    // The window moved, so its place is kept and reaches the file, as the read after the stop
    // shows.
    KeepWindowPlace(opened);
    StopHeadlessEngine();
    // ReadSettingsFile reads the file on disk, not the global, so this proves the place was
    // written.
    EXPECT_EQ(ReadSettingsFile(nullptr).window, (KeptWindow{2100, 100, 1024, 768}));

    struct Case {
        const char* name;
        std::vector<plat::WindowRect> displays;
        KeptWindow expected;
    } cases[] = {
        {"both displays there", {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}},
         {2100, 100, 1024, 768}},
        {"the second display gone", {{0, 0, 1920, 1080}}, {448, 156, 1024, 768}},
        {"a smaller second display", {{0, 0, 1920, 1080}, {1920, 0, 800, 600}},
         {1920, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from what is on disk, as a fresh start of the game would.
        playerSettings = ReadSettingsFile(nullptr);
        ASSERT_NO_FATAL_FAILURE(StartHeadlessWindow("100000 end\n", vx::WindowedMode));
        plat::SetHeadlessDisplays(c.displays);
        RestoreWindowPlace();
        KeptWindow now;
        EXPECT_TRUE(vx::WindowPlace(&now.x, &now.y, &now.width, &now.height));
        EXPECT_EQ(now, c.expected);
        std::vector<plat::WindowRect> given = plat::HeadlessPlacesGiven();
        // Each case asks the platform for exactly one place, the kept one at x 2100, even where
        // the place read back above differs from it.
        ASSERT_EQ(given.size(), 1u);
        EXPECT_EQ(given[0].x, 2100);
        StopHeadlessEngine();
    }

    ASSERT_NO_FATAL_FAILURE(StartHeadlessWindow("100000 end\n", vx::FullScreenMode));
    // In full screen nothing is kept and nothing is restored, and the window place cannot be read;
    // null out-pointers are accepted for that query. The file keeps the place written earlier.
    KeepWindowPlace(KeptWindow());
    RestoreWindowPlace();
    EXPECT_TRUE(plat::HeadlessPlacesGiven().empty());
    EXPECT_FALSE(vx::WindowPlace(nullptr, nullptr, nullptr, nullptr));
    StopHeadlessEngine();
    EXPECT_EQ(ReadSettingsFile(nullptr).window, (KeptWindow{2100, 100, 1024, 768}));

    playerSettings = PlayerSettings();
    setenv("XDG_CONFIG_HOME", scratchConfig.c_str(), 1);
}

// Two copies of the game on one desktop: what one writes is not undone when the other writes its
// own change. Each copy writes what it changed over the file as it finds it, the rest (the other
// copy's changes, a hand edit) kept.
TEST(PlayerSettingsFile, AChangeIsWrittenOverWhatAnotherCopyWrote)
{
    const std::string scratchConfig = TestsConfigFolder();
    ASSERT_FALSE(scratchConfig.empty());
    const fs::path config = fs::path(scratchConfig) / "two";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::create_directories(config / "marivole");
    // The file holds only two lines before the load: effects 80 and vsync off.
    WriteText(config / "marivole" / "settings.ini", "effects_volume = 80\nvsync = no\n");
    LoadPlayerSettings();

    // The other copy starts from the same loaded settings, changes three of them and writes the
    // whole file directly, as a second running game would.
    PlayerSettings other = playerSettings;
    other.mute = true;
    other.ambienceVolume = 20;
    other.mouseSensitivity = 3.0f;
    WriteText(config / "marivole" / "settings.ini", FormatSettings(other));
    // This copy changes only the window mode and the effects volume; the save must lay just these
    // over the file as it now stands.
    KeepWindowMode(false);
    playerSettings.effectsVolume = 50;
    ASSERT_TRUE(SavePlayerSettings());

    const std::string text = ReadText(SettingsFilePath());
    PlayerSettings kept = ParseSettings(text, nullptr);
    // Full screen and effects come from this copy; mute, ambience and sensitivity come from the
    // other copy; vsync off comes from the original file.
    EXPECT_FALSE(kept.fullScreen);
    EXPECT_EQ(kept.effectsVolume, 50);
    EXPECT_TRUE(kept.mute) << text;
    EXPECT_EQ(kept.ambienceVolume, 20);
    EXPECT_EQ(kept.mouseSensitivity, 3.0f);
    EXPECT_FALSE(kept.vsync);

    // Puts back the engine state the load may have set, together with the global and the
    // environment.
    vx::SetMouseSensitivity(1.0f);
    vx::SetVsync(1);
    playerSettings = PlayerSettings();
    setenv("XDG_CONFIG_HOME", scratchConfig.c_str(), 1);
}

// The keys are merged one by one as well; when the two copies bound one key to two actions, this
// copy's whole set is written, so that no key is shared. Loading fills the notes and the keys play
// reads.
TEST(PlayerSettingsFile, KeysAreMergedOneByOneAndLoadedForPlay)
{
    const std::string scratchConfig = TestsConfigFolder();
    ASSERT_FALSE(scratchConfig.empty());
    const fs::path config = fs::path(scratchConfig) / "keys";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::create_directories(config / "marivole");
    // Effects 120 is out of range, giving the one note; speed 80 and fire F are valid.
    WriteText(config / "marivole" / "settings.ini",
              "effects_volume = 120\ngame_speed = 80\n[keys]\nfire = F\n");
    LoadPlayerSettings();
    EXPECT_EQ(activeKeys.key[ActionFire], 'F');
    ASSERT_EQ(settingsNotes.size(), 1u);
    // Notes from a load name the file and the line, unlike the bare notes ParseSettings gives.
    EXPECT_NE(settingsNotes[0].find("settings.ini line 1: effects_volume 120 is above 100"),
              std::string::npos) << settingsNotes[0];

    // Each copy changes different settings and different keys, so the merge keeps all four
    // changes.
    PlayerSettings other = playerSettings;
    other.keys.key[ActionNudgeLeft] = 'A';
    other.reducedFlashing = true;
    WriteText(config / "marivole" / "settings.ini", FormatSettings(other));
    playerSettings.keys.key[ActionPause] = 'Q';
    playerSettings.gameSpeed = 60;
    ASSERT_TRUE(SavePlayerSettings());
    PlayerSettings kept = ParseSettings(ReadText(SettingsFilePath()), nullptr);
    EXPECT_EQ(kept.keys.key[ActionFire], 'F');
    EXPECT_EQ(kept.keys.key[ActionNudgeLeft], 'A');
    EXPECT_EQ(kept.keys.key[ActionPause], 'Q');
    EXPECT_EQ(kept.gameSpeed, 60);
    EXPECT_TRUE(kept.reducedFlashing);

    // Now both copies bind W, the other to left and this one to right. The clash makes the save
    // write this copy's whole key set, dropping the other copy's left.
    other = kept;
    other.keys.key[ActionLeft] = 'W';
    WriteText(config / "marivole" / "settings.ini", FormatSettings(other));
    playerSettings.keys.key[ActionRight] = 'W';
    ASSERT_TRUE(SavePlayerSettings());
    kept = ParseSettings(ReadText(SettingsFilePath()), nullptr);
    EXPECT_EQ(kept.keys, playerSettings.keys);

    // Copies the settings' bindings into the keys play reads.
    ApplyPlayerSettings();
    EXPECT_EQ(activeKeys, playerSettings.keys);

    // Applying the defaults puts back the default active keys before the environment and notes are
    // reset.
    playerSettings = PlayerSettings();
    ApplyPlayerSettings();
    vx::SetVsync(1);
    settingsNotes.clear();
    setenv("XDG_CONFIG_HOME", scratchConfig.c_str(), 1);
}

}  // namespace
