// The player's settings file: every key read and what cannot be used skipped, the file written
// whole into a private folder, and two copies of the game writing it in turn.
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
    const char* folder = getenv("XDG_CONFIG_HOME");
    return folder ? folder : "";
}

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
    const std::string scratchConfig = TestsConfigFolder();
    ASSERT_FALSE(scratchConfig.empty());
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
    WriteText(config / "marivole" / "settings.ini", "effects_volume = \x80\x81\n");
    LoadPlayerSettings();
    EXPECT_EQ(playerSettings.effectsVolume, 100);
    WriteText(config / "marivole" / "settings.ini", std::string(100000, 'x'));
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
    const std::string scratchConfig = TestsConfigFolder();
    ASSERT_FALSE(scratchConfig.empty());
    const fs::path config = fs::path(scratchConfig) / "two";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::create_directories(config / "marivole");
    WriteText(config / "marivole" / "settings.ini", "effects_volume = 80\nvsync = no\n");
    LoadPlayerSettings();

    PlayerSettings other = playerSettings;
    other.mute = true;
    other.ambienceVolume = 20;
    other.mouseSensitivity = 3.0f;
    WriteText(config / "marivole" / "settings.ini", FormatSettings(other));
    KeepWindowMode(false);
    playerSettings.effectsVolume = 50;
    ASSERT_TRUE(SavePlayerSettings());

    const std::string text = ReadText(SettingsFilePath());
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

}  // namespace
