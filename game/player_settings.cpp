// The player's settings file: read once at start, written whole whenever the player changes a
// setting in the game. The file belongs to the player, who may edit it by hand: anything in it
// that cannot be used is skipped with a warning, and a missing or damaged file never stops the
// game.
#include "game/player_settings.h"
#include "game/game_state.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace vx;

PlayerSettings playerSettings;
std::vector<std::string> settingsNotes;

// The settings as this copy of the game last read or wrote them: what it changed since is what it
// writes, over whatever another copy or the player's editor has put in the file meanwhile.
static PlayerSettings asKept;

//------------------------------------------------------------------------------------------------
// The file's text
//------------------------------------------------------------------------------------------------

namespace {

// Larger than any file the game writes by far; a bigger one is not a settings file.
constexpr int kMaxFileBytes = 64 * 1024;

std::string Trim(const std::string& s)
{
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool ParseBool(const std::string& value, bool* out)
{
    std::string v = Lower(value);
    if (v == "1" || v == "yes" || v == "true" || v == "on") {
        *out = true;
        return true;
    }
    if (v == "0" || v == "no" || v == "false" || v == "off") {
        *out = false;
        return true;
    }
    return false;
}

bool ParseInt(const std::string& value, int low, int high, int* out)
{
    if (value.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long n = strtol(value.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || n < low || n > high)
        return false;
    *out = int(n);
    return true;
}

bool ParseFactor(const std::string& value, float low, float high, float* out)
{
    if (value.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    double x = strtod(value.c_str(), &end);
    if (errno != 0 || *end != 0 || !std::isfinite(x) || x < low || x > high)
        return false;
    *out = float(x);
    return true;
}

}  // namespace

PlayerSettings ParseSettings(const std::string& text, std::vector<std::string>* warnings)
{
    PlayerSettings s;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto warn = [&](const std::string& why) {
        if (warnings)
            warnings->push_back("line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(lines, line)) {
        number++;
        size_t comment = line.find_first_of("#;");
        if (comment != std::string::npos)
            line.erase(comment);
        line = Trim(line);
        if (line.empty() || (line.front() == '[' && line.back() == ']'))
            continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            warn("expected key = value");
            continue;
        }
        std::string key = Lower(Trim(line.substr(0, equals)));
        std::string value = Trim(line.substr(equals + 1));
        bool ok = true;
        if (key == "mouse_sensitivity")
            ok = ParseFactor(value, 0.1f, 10.0f, &s.mouseSensitivity);
        else if (key == "effects_volume")
            ok = ParseInt(value, 0, 100, &s.effectsVolume);
        else if (key == "ambience_volume")
            ok = ParseInt(value, 0, 100, &s.ambienceVolume);
        else if (key == "mute")
            ok = ParseBool(value, &s.mute);
        else if (key == "full_screen")
            ok = ParseBool(value, &s.fullScreen);
        else if (key == "vsync")
            ok = ParseBool(value, &s.vsync);
        else {
            warn("unknown key '" + key + "'");
            continue;
        }
        if (!ok)
            warn("'" + value + "' is not a value for " + key + "; kept the default");
    }
    return s;
}

std::string FormatSettings(const PlayerSettings& s)
{
    char sensitivity[32];
    snprintf(sensitivity, sizeof sensitivity, "%g", double(s.mouseSensitivity));
    auto yesNo = [](bool b) { return b ? "yes" : "no"; };
    std::string text;
    text += "# Marivole's settings. Every line may be left out; the game writes this file again\n";
    text += "# whenever a setting is changed in the game.\n";
    text += "[marivole]\n";
    text += "# Factor on the mouse's movement, 0.1 .. 10\n";
    text += "mouse_sensitivity = " + std::string(sensitivity) + "\n";
    text += "# 0 .. 100\n";
    text += "effects_volume = " + std::to_string(s.effectsVolume) + "\n";
    text += "ambience_volume = " + std::to_string(s.ambienceVolume) + "\n";
    text += "mute = " + std::string(yesNo(s.mute)) + "\n";
    text += "# no: an 800 x 600 window\n";
    text += "full_screen = " + std::string(yesNo(s.fullScreen)) + "\n";
    text += "vsync = " + std::string(yesNo(s.vsync)) + "\n";
    return text;
}

//------------------------------------------------------------------------------------------------
// The file
//------------------------------------------------------------------------------------------------

static std::string SettingsFolder()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    // The desktop's folder variables count only as absolute paths; a relative one is ignored.
    if (config && config[0] == '/')
        return std::string(config) + "/marivole";
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/marivole";
    return "";
}

std::string SettingsFilePath()
{
    std::string folder = SettingsFolder();
    return folder.empty() ? "" : folder + "/settings.ini";
}

// The file's text; empty when there is none or it cannot be a settings file.
static bool ReadSettingsText(const std::string& path, std::string* text)
{
    if (FileType(path.c_str()) != 1)
        return false;
    int size = FileSize(path.c_str());
    if (size > kMaxFileBytes) {
        fprintf(stderr, "marivole: %s is too large to be a settings file; using the defaults\n",
                path.c_str());
        return false;
    }
    int file = FileOpenRead(path.c_str());
    if (!file) {
        fprintf(stderr, "marivole: cannot read %s; using the defaults\n", path.c_str());
        return false;
    }
    text->resize(size_t(size));
    int got = size > 0 ? FileReadBytes(text->data(), file, 0, size) : 0;
    FileClose(file);
    text->resize(size_t(got > 0 ? got : 0));
    return true;
}

void LoadPlayerSettings()
{
    playerSettings = PlayerSettings();
    std::string path = SettingsFilePath();
    std::string text;
    if (!path.empty())
        RemoveStaleTemporaries(path.c_str());
    if (!path.empty() && ReadSettingsText(path, &text)) {
        std::vector<std::string> warnings;
        playerSettings = ParseSettings(text, &warnings);
        for (const std::string& w : warnings)
            fprintf(stderr, "marivole: %s %s\n", path.c_str(), w.c_str());
    }
    asKept = playerSettings;
    SetMouseSensitivity(playerSettings.mouseSensitivity);
    SetVsync(playerSettings.vsync ? 1 : 0);
}

bool SavePlayerSettings()
{
    std::string folder = SettingsFolder();
    if (folder.empty())
        return false;
    if (FileType(folder.c_str()) != 2)
        CreatePrivateFolder(folder.c_str());
    std::string path = folder + "/settings.ini";
    // Another copy of the game may be writing its own change at the same moment.
    int lock = FileLock((folder + "/settings.lock").c_str(), 1);
    PlayerSettings merged;
    std::string text;
    if (ReadSettingsText(path, &text))
        merged = ParseSettings(text, nullptr);
    auto takeChanged = [&merged](auto PlayerSettings::*setting) {
        if (playerSettings.*setting != asKept.*setting)
            merged.*setting = playerSettings.*setting;
    };
    takeChanged(&PlayerSettings::mouseSensitivity);
    takeChanged(&PlayerSettings::effectsVolume);
    takeChanged(&PlayerSettings::ambienceVolume);
    takeChanged(&PlayerSettings::mute);
    takeChanged(&PlayerSettings::fullScreen);
    takeChanged(&PlayerSettings::vsync);
    text = FormatSettings(merged);
    bool written = FileReplace(path.c_str(), text.data(), int(text.size())) != 0;
    FileUnlock(lock);
    if (!written) {
        fprintf(stderr, "marivole: cannot write %s\n", path.c_str());
        return false;
    }
    asKept = playerSettings;
    return true;
}

void KeepWindowMode(bool fullScreen)
{
    playerSettings.fullScreen = fullScreen;
    SavePlayerSettings();
}

void ApplySoundSettings()
{
    const PlayerSettings& s = playerSettings;
    SetGroupVolume(0, s.mute ? 0 : s.effectsVolume);
    SetGroupVolume(1, s.mute ? 0 : s.ambienceVolume);
}

//------------------------------------------------------------------------------------------------
// The keys in the game
//------------------------------------------------------------------------------------------------

static int noticeFrames;   // how much longer the last change shows
static bool noticeToggled; // the last change was M

std::string SoundNotice(const PlayerSettings& s, bool toggled)
{
    if (s.mute)
        return "SOUND OFF";
    if (toggled)
        return "SOUND ON";
    if (s.effectsVolume == s.ambienceVolume)
        return "VOLUME " + std::to_string(s.effectsVolume) + "\n(effects and ambience)";
    return "EFFECTS " + std::to_string(s.effectsVolume) + "\nAMBIENCE " + std::to_string(s.ambienceVolume);
}

void SoundKeys()
{
    PlayerSettings& s = playerSettings;
    int step = 0;
    if (KeyHit(KeyPlus) || KeyHit(KeyPadPlus))
        step = 10;
    if (KeyHit(KeyMinus) || KeyHit(KeyPadMinus))
        step = -10;
    bool toggle = KeyHit(KeyM) != 0;
    // A replay's keys are the recorded player's: the one watching keeps their own sound.
    if (JournalPlaying()) {
        step = 0;
        toggle = false;
    }
    if (step != 0 || toggle) {
        if (toggle) {
            s.mute = !s.mute;
        } else {
            // Changing the level is wanting to hear it.
            s.mute = false;
            s.effectsVolume = std::clamp(s.effectsVolume + step, 0, 100);
            s.ambienceVolume = std::clamp(s.ambienceVolume + step, 0, 100);
        }
        ApplySoundSettings();
        SavePlayerSettings();
        noticeFrames = 120;
        noticeToggled = toggle;
    }
    if (noticeFrames > 0) {
        noticeFrames--;
        // Top right, where neither the menu nor the heads-up display shows anything; what was
        // changed on a line under it, clear of the menu's title.
        std::istringstream lines(SoundNotice(s, noticeToggled));
        float y = 8;
        for (std::string line; std::getline(lines, line); y += 18) {
            float x = std::min(game.W - 70, game.W - 8 - float(TextWidth(line.c_str())) / 2);
            DrawShadowText(x, y, line.c_str(), true, false);
        }
    }
}
