// The player's own settings: mouse speed, sound levels, window and vsync, kept in
// $XDG_CONFIG_HOME/marivole/settings.ini (~/.config/marivole/ without it).
#pragma once

#include "game/key_bindings.h"

#include <string>
#include <vector>

// Where the window was when the game last ended in a window; a width of 0: nowhere kept.
struct KeptWindow {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const KeptWindow& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const KeptWindow& o) const { return !(*this == o); }
};

struct PlayerSettings {
    float mouseSensitivity = 1.0f;   // factor on the mouse's relative movement
    int effectsVolume = 100;         // 0 .. 100
    int ambienceVolume = 100;        // 0 .. 100: the seagulls and waves behind everything
    bool mute = false;
    bool fullScreen = true;          // else an 800 x 600 window
    bool vsync = true;
    // The music's level, 0 .. 100 like the others (M mutes it with them); music off decodes nothing.
    int musicVolume = 70;
    bool music = true;
    bool seaInSideBars = true;       // side_bars: sea (the world continued) or black
    KeptWindow window;               // window = X Y W H
    // Changes how play goes: a game at under 100 is marked as such in its replay and the table.
    int gameSpeed = 100;             // 50 .. 100 in steps of 10: play at this share of 60 frames a second
    // Clarity: each changes only what is drawn.
    bool bonusGlyphs = false;        // a symbol per bonus kind, good and bad in different shapes
    bool cloudsBehindBricks = false;
    bool ballOutline = false;
    bool reducedFlashing = false;    // no full-screen flash more often than 3 times a second
    bool effectTimers = false;       // the active effects and how long they last, on the HUD
    KeyBindings keys;                // under [keys]
};

extern PlayerSettings playerSettings;

// What the file held that could not be used as it stood (a value clamped, a line skipped), said
// on the screen as well as on stderr. Filled by LoadPlayerSettings.
extern std::vector<std::string> settingsNotes;

// The settings a file's text gives, starting from the defaults. Every key is optional; a line or
// value that cannot be used leaves the default and adds a warning that names its line.
PlayerSettings ParseSettings(const std::string& text, std::vector<std::string>* warnings);
// The whole file for the settings, every key written.
std::string FormatSettings(const PlayerSettings& settings);
// Where the file is; empty when neither XDG_CONFIG_HOME nor HOME says.
std::string SettingsFilePath();

// The settings the file holds now, the defaults when there is none; nothing is applied.
PlayerSettings ReadSettingsFile(std::vector<std::string>* warnings);
// Reads the file into playerSettings (warnings to stderr and settingsNotes; a missing file is no
// warning) and applies them. Before the graphic mode is set.
void LoadPlayerSettings();
// Hands every setting in playerSettings to the engine and to play: the mouse's sensitivity,
// vsync, the sound levels, the keys play reads and the pad's buttons. The keys wait while a game
// is recorded or a replay plays: a game keeps the keys it started with.
void ApplyPlayerSettings();
// Writes playerSettings whole, making the folder when it is missing. False when it cannot.
bool SavePlayerSettings();
// The sound levels, to the engine's volume groups and the music.
void ApplySoundSettings();
// Keeps the player's switch between window and full screen (Alt+Enter) for the next start.
void KeepWindowMode(bool fullScreen);
// Where the window is now (width 0 in full screen), to tell later whether the player moved it.
KeptWindow WindowPlaceNow();
// Keeps where the window is, when the game is in a window that the player moved or sized since
// it was at opened, for the next start.
void KeepWindowPlace(const KeptWindow& opened);
// Puts a window back where the settings keep it (nothing in full screen or with none kept).
void RestoreWindowPlace();

// M mutes and unmutes, + and - change the volume; the change is shown for a moment and kept in
// the file; and the music's duck under a banner moves on. Called once a frame by the menu and
// the play loops, before the flip.
void SoundKeys();
// The notice of the last change, one or two lines: "SOUND OFF", "SOUND ON" (toggled back on), or
// the volume and what it applies to.
std::string SoundNotice(const PlayerSettings& settings, bool toggled);
