// The player's settings file: read once at start, written whole whenever the player changes a
// setting in the game. The file belongs to the player, who may edit it by hand: anything in it
// that cannot be used is skipped with a warning, and a missing or damaged file never stops the
// game.
#include "game/player_settings.h"
#include "game/game_state.h"
#include "game/music.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// A whole number; false when the text is not one.
bool ParseWhole(const std::string& value, long* out)
{
    if (value.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long n = strtol(value.c_str(), &end, 10);
    if (errno != 0 || *end != 0)
        return false;
    *out = n;
    return true;
}

// A number as a person writes it in a warning: no trailing zeros.
std::string Shown(double x)
{
    char text[32];
    snprintf(text, sizeof text, "%g", x);
    return text;
}

// The names of the keys that cannot be bound, so that a player who wrote one is told why rather
// than that there is no such key.
bool ReservedName(const std::string& name)
{
    static const char* const names[] = {"escape", "esc", "enter", "return", "f1", "m", "plus",
                                        "minus", "equals", "+", "-", "=", "keypadplus",
                                        "keypadminus"};
    std::string n = Lower(name);
    for (const char* reserved : names)
        if (n == reserved)
            return true;
    return false;
}

enum Section { SectionMarivole, SectionKeys, SectionOther };

int ActionOfSetting(const std::string& key)
{
    for (int a = 0; a < ActionCount; a++)
        if (key == ActionSettingName(a))
            return a;
    return -1;
}

// A key of the file's [keys] section as given, before the conflicts are settled.
struct KeyWish {
    int code = 0;   // 0: none given
    int line = 0;
};

// Gives every action its wished key, or its default where the key is another action's: a key
// two lines ask for goes to the earlier line, and a key that is the default of an action given
// none stays with that action. No two actions ever share a key.
KeyBindings SettleKeys(const KeyWish (&wishes)[ActionCount],
                       const std::function<void(int, const std::string&)>& warn)
{
    const KeyBindings defaults;
    bool granted[ActionCount];
    for (int a = 0; a < ActionCount; a++)
        granted[a] = wishes[a].code != 0;
    auto keyOf = [&](int a) { return granted[a] ? wishes[a].code : defaults.key[a]; };
    auto refuse = [&](int a, int holder) {
        granted[a] = false;
        warn(wishes[a].line, KeyName(wishes[a].code) + " is already the key of " +
                                 ActionSettingName(holder) + "; " + ActionSettingName(a) +
                                 " keeps " + KeyName(defaults.key[a]));
    };
    // Among the wishes, the earlier line keeps the key.
    for (int a = 0; a < ActionCount; a++)
        for (int b = 0; b < ActionCount; b++)
            if (a != b && granted[a] && granted[b] && wishes[a].code == wishes[b].code &&
                wishes[b].line < wishes[a].line)
                refuse(a, b);
    // A refused wish returns its action to its default, which may be what another wished for:
    // each pass refuses one more wish, so this ends.
    for (bool settled = false; !settled;) {
        settled = true;
        for (int a = 0; a < ActionCount && settled; a++)
            for (int b = 0; b < ActionCount && settled; b++)
                if (a != b && granted[a] && keyOf(a) == keyOf(b)) {
                    refuse(a, b);
                    settled = false;
                }
    }
    KeyBindings keys;
    for (int a = 0; a < ActionCount; a++)
        keys.key[a] = keyOf(a);
    return keys;
}

}  // namespace

PlayerSettings ParseSettings(const std::string& text, std::vector<std::string>* warnings)
{
    PlayerSettings s;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto warnAt = [&](int at, const std::string& why) {
        if (warnings)
            warnings->push_back("line " + std::to_string(at) + ": " + why);
    };
    auto warn = [&](const std::string& why) { warnAt(number, why); };
    // A number out of its range is brought into it, and said.
    auto clampWhole = [&](const std::string& key, const std::string& value, int low, int high,
                          int* out) {
        long n;
        if (!ParseWhole(value, &n))
            return false;
        *out = int(std::clamp(n, long(low), long(high)));
        if (n > high)
            warn(key + " " + value + " is above " + std::to_string(high) + ": set to " +
                 std::to_string(high));
        else if (n < low)
            warn(key + " " + value + " is below " + std::to_string(low) + ": set to " +
                 std::to_string(low));
        return true;
    };
    KeyWish wishes[ActionCount];
    Section section = SectionMarivole;   // a file without a heading holds the game's own keys
    while (std::getline(lines, line)) {
        number++;
        size_t comment = line.find_first_of("#;");
        if (comment != std::string::npos)
            line.erase(comment);
        line = Trim(line);
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string name = Lower(Trim(line.substr(1, line.size() - 2)));
            section = name == "marivole" ? SectionMarivole
                      : name == "keys"   ? SectionKeys
                                         : SectionOther;
            if (section == SectionOther)
                warn("unknown section [" + name + "]: its lines are skipped");
            continue;
        }
        if (section == SectionOther)
            continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            warn("expected key = value");
            continue;
        }
        std::string key = Lower(Trim(line.substr(0, equals)));
        std::string value = Trim(line.substr(equals + 1));
        int action = ActionOfSetting(key);
        if (section == SectionKeys) {
            if (action < 0) {
                warn("unknown key '" + key + "' under [keys]");
                continue;
            }
            std::string fallback = std::string("; ") + ActionSettingName(action) + " keeps " +
                                   KeyName(KeyBindings().key[action]);
            int code = KeyCodeOfName(value);
            if (code != 0)
                wishes[action] = {code, number};
            else if (ReservedName(value))
                warn(value + " cannot be bound: Escape, Enter, F1, M, + and - keep their own "
                     "uses" + fallback);
            else
                warn("'" + value + "' is not the name of a key" + fallback);
            continue;
        }
        if (action >= 0) {
            warn("'" + key + "' belongs under [keys]: skipped");
            continue;
        }
        bool ok = true;
        if (key == "mouse_sensitivity") {
            char* end = nullptr;
            errno = 0;
            double x = value.empty() ? 0.0 : strtod(value.c_str(), &end);
            ok = !value.empty() && errno == 0 && *end == 0 && std::isfinite(x);
            if (ok) {
                double low = 0.1, high = 10.0;
                s.mouseSensitivity = float(std::clamp(x, low, high));
                if (x > high)
                    warn(key + " " + value + " is above " + Shown(high) + ": set to " + Shown(high));
                else if (x < low)
                    warn(key + " " + value + " is below " + Shown(low) + ": set to " + Shown(low));
            }
        } else if (key == "effects_volume") {
            ok = clampWhole(key, value, 0, 100, &s.effectsVolume);
        } else if (key == "ambience_volume") {
            ok = clampWhole(key, value, 0, 100, &s.ambienceVolume);
        } else if (key == "music_volume") {
            ok = clampWhole(key, value, 0, 100, &s.musicVolume);
        } else if (key == "music") {
            ok = ParseBool(value, &s.music);
        } else if (key == "game_speed") {
            int speed = 100;
            ok = clampWhole(key, value, 50, 100, &speed);
            if (ok) {
                int step = (speed + 5) / 10 * 10;
                if (step != speed)
                    warn(key + " " + std::to_string(speed) + " is between steps of 10: set to " +
                         std::to_string(step));
                s.gameSpeed = step;
            }
        } else if (key == "mute") {
            ok = ParseBool(value, &s.mute);
        } else if (key == "full_screen") {
            ok = ParseBool(value, &s.fullScreen);
        } else if (key == "vsync") {
            ok = ParseBool(value, &s.vsync);
        } else if (key == "side_bars") {
            std::string v = Lower(value);
            ok = v == "sea" || v == "black";
            if (ok)
                s.seaInSideBars = v == "sea";
        } else if (key == "window") {
            KeptWindow w;
            char extra = 0;
            ok = sscanf(value.c_str(), "%d %d %d %d %c", &w.x, &w.y, &w.width, &w.height,
                        &extra) == 4 &&
                 w.width > 0 && w.height > 0 && w.width <= 16384 && w.height <= 16384 &&
                 std::abs(w.x) <= 65536 && std::abs(w.y) <= 65536;
            if (ok)
                s.window = w;
        } else if (key == "bonus_glyphs") {
            ok = ParseBool(value, &s.bonusGlyphs);
        } else if (key == "clouds_behind_bricks") {
            ok = ParseBool(value, &s.cloudsBehindBricks);
        } else if (key == "ball_outline") {
            ok = ParseBool(value, &s.ballOutline);
        } else if (key == "reduced_flashing") {
            ok = ParseBool(value, &s.reducedFlashing);
        } else if (key == "effect_timers") {
            ok = ParseBool(value, &s.effectTimers);
        } else {
            warn("unknown key '" + key + "'");
            continue;
        }
        if (!ok)
            warn("'" + value + "' is not a value for " + key + "; kept the default");
    }
    s.keys = SettleKeys(wishes, warnAt);
    return s;
}

std::string FormatSettings(const PlayerSettings& s)
{
    char sensitivity[32];
    snprintf(sensitivity, sizeof sensitivity, "%g", double(s.mouseSensitivity));
    auto yesNo = [](bool b) { return std::string(b ? "yes" : "no"); };
    std::string text;
    text += "# Marivole's settings. Every line may be left out; the game writes this file again\n";
    text += "# whenever a setting is changed in the game.\n";
    text += "[marivole]\n";
    text += "# Factor on the mouse's movement, 0.1 .. 10\n";
    text += "mouse_sensitivity = " + std::string(sensitivity) + "\n";
    text += "# 0 .. 100\n";
    text += "effects_volume = " + std::to_string(s.effectsVolume) + "\n";
    text += "ambience_volume = " + std::to_string(s.ambienceVolume) + "\n";
    text += "music_volume = " + std::to_string(s.musicVolume) + "\n";
    text += "mute = " + yesNo(s.mute) + "\n";
    text += "# no: no music at all\n";
    text += "music = " + yesNo(s.music) + "\n";
    text += "# no: an 800 x 600 window\n";
    text += "full_screen = " + yesNo(s.fullScreen) + "\n";
    text += "vsync = " + yesNo(s.vsync) + "\n";
    text += "# Beside the playfield on a wide screen: sea (the scenery goes on) or black\n";
    text += "side_bars = " + std::string(s.seaInSideBars ? "sea" : "black") + "\n";
    if (s.window.width > 0) {
        text += "# Where the window was last: left, top, width, height\n";
        text += "window = " + std::to_string(s.window.x) + " " + std::to_string(s.window.y) + " " +
                std::to_string(s.window.width) + " " + std::to_string(s.window.height) + "\n";
    }
    text += "# Play at this share of full speed: 50 .. 100, in steps of 10\n";
    text += "game_speed = " + std::to_string(s.gameSpeed) + "\n";
    text += "# Clarity, yes or no: a symbol on each bonus, the clouds behind the bricks, an outline\n";
    text += "# round the ball, no flash more often than 3 times a second, the effects' timers shown\n";
    text += "bonus_glyphs = " + yesNo(s.bonusGlyphs) + "\n";
    text += "clouds_behind_bricks = " + yesNo(s.cloudsBehindBricks) + "\n";
    text += "ball_outline = " + yesNo(s.ballOutline) + "\n";
    text += "reduced_flashing = " + yesNo(s.reducedFlashing) + "\n";
    text += "effect_timers = " + yesNo(s.effectTimers) + "\n";
    text += "[keys]\n";
    text += "# The keys of play, one each: A .. Z, 0 .. 9, F2 .. F12, Left, Right, Up, Down, Space,\n";
    text += "# Tab, Backspace, Insert, Delete, Home, End, PageUp, PageDown, Shift, Ctrl, Alt,\n";
    text += "# Keypad0 .. Keypad9, Comma, Period, Slash, Semicolon, Apostrophe, ... (any case).\n";
    text += "# Escape, Enter, F1, M, + and - keep their own uses.\n";
    for (int a = 0; a < ActionCount; a++)
        text += std::string(ActionSettingName(a)) + " = " + KeyName(s.keys.key[a]) + "\n";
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

PlayerSettings ReadSettingsFile(std::vector<std::string>* warnings)
{
    std::string path = SettingsFilePath();
    std::string text;
    if (path.empty() || !ReadSettingsText(path, &text))
        return PlayerSettings();
    return ParseSettings(text, warnings);
}

void LoadPlayerSettings()
{
    std::string path = SettingsFilePath();
    if (!path.empty())
        RemoveStaleTemporaries(path.c_str());
    std::vector<std::string> warnings;
    playerSettings = ReadSettingsFile(&warnings);
    settingsNotes.clear();
    for (const std::string& w : warnings) {
        fprintf(stderr, "marivole: %s %s\n", path.c_str(), w.c_str());
        settingsNotes.push_back("settings.ini " + w);
    }
    asKept = playerSettings;
    ApplyPlayerSettings();
}

void ApplyPlayerSettings()
{
    const PlayerSettings& s = playerSettings;
    SetMouseSensitivity(s.mouseSensitivity);
    SetVsync(s.vsync ? 1 : 0);
    ApplySoundSettings();
    // A game keeps the keys it started with (its replay holds them), and a replay plays with its own.
    if (!JournalRecording() && !JournalPlaying()) {
        activeKeys = s.keys;
        ApplyPadKeys(activeKeys);
    }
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
    takeChanged(&PlayerSettings::musicVolume);
    takeChanged(&PlayerSettings::music);
    takeChanged(&PlayerSettings::mute);
    takeChanged(&PlayerSettings::fullScreen);
    takeChanged(&PlayerSettings::vsync);
    takeChanged(&PlayerSettings::seaInSideBars);
    takeChanged(&PlayerSettings::window);
    takeChanged(&PlayerSettings::gameSpeed);
    takeChanged(&PlayerSettings::bonusGlyphs);
    takeChanged(&PlayerSettings::cloudsBehindBricks);
    takeChanged(&PlayerSettings::ballOutline);
    takeChanged(&PlayerSettings::reducedFlashing);
    takeChanged(&PlayerSettings::effectTimers);
    bool keyChanged = false;
    for (int a = 0; a < ActionCount; a++) {
        if (playerSettings.keys.key[a] != asKept.keys.key[a]) {
            merged.keys.key[a] = playerSettings.keys.key[a];
            keyChanged = true;
        }
    }
    // Keys this copy bound may be keys the other bound meanwhile: then this copy's whole set,
    // which shares no key, is written.
    for (int a = 0; keyChanged && a < ActionCount; a++)
        if (BindingConflict(merged.keys, a, merged.keys.key[a]) >= 0)
            merged.keys = playerSettings.keys;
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

KeptWindow WindowPlaceNow()
{
    KeptWindow w;
    if (!WindowPlace(&w.x, &w.y, &w.width, &w.height))
        w = KeptWindow();
    return w;
}

void KeepWindowPlace(const KeptWindow& opened)
{
    const KeptWindow w = WindowPlaceNow();
    if (w.width <= 0 || w == opened || w == playerSettings.window)
        return;
    playerSettings.window = w;
    SavePlayerSettings();
}

void RestoreWindowPlace()
{
    const KeptWindow& w = playerSettings.window;
    if (w.width > 0 && w.height > 0)
        SetWindowPlace(w.x, w.y, w.width, w.height);
}

void ApplySoundSettings()
{
    const PlayerSettings& s = playerSettings;
    SetGroupVolume(0, s.mute ? 0 : s.effectsVolume);
    SetGroupVolume(1, s.mute ? 0 : s.ambienceVolume);
    ApplyMusicSettings();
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
    MusicFrame();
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
