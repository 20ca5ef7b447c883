// Which track plays when: the scene the game is in names a track, and the engine is asked for it
// only when that track changes, so a level of the same quarter (or a menu frame after a menu
// frame) lets the one playing run on.
#include "game/music.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/player_settings.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace vx;

namespace {

constexpr int kCrossfadeMs = 1000;
constexpr int kLevelsPerTrack = 25;
// The engine's level is 0.4 dB a step, so 15 steps are 6 dB; one step a frame ramps it in a
// quarter of a second.
constexpr int kDuckSteps = 15;

MusicScene scene = MenuMusic;
const char* wanted;     // the scene's track, null before the first is asked for
bool wantedLoops;
const char* started;    // the track the engine was given, null while none (music off, or refused)
bool paused;
bool toldNoPack;         // the missing music pack was reported in the debug log
bool duckAsked;         // a banner showed since the last MusicFrame
int duck;               // steps down from the setting, 0 .. kDuckSteps

// The scene's track from its start, crossfading with what plays. A track the engine refuses (a
// pack without it, no audio device) leaves silence rather than the last scene's music.
void Start()
{
    if (!playerSettings.music || !wanted) {
        started = nullptr;
        return;
    }
    // The music has a pack of its own, so that the main pack (which every replay names) does
    // not change with it. Without that pack the game plays on in silence.
    const std::string pack = DataPath("data\\MUSIC.VPF");
    if (FileType(pack.c_str()) != 1) {
        if (!toldNoPack)
            DebugLog(("music: no " + pack + "; the game plays without music").c_str());
        toldNoPack = true;
        if (started)
            StopMusic(kCrossfadeMs);
        started = nullptr;
        return;
    }
    OpenPack(pack.c_str());
    bool playing = PlayMusicFromPack(wanted, wantedLoops, kCrossfadeMs);
    ClosePack();
    if (!playing && started)
        StopMusic(kCrossfadeMs);
    started = playing ? wanted : nullptr;
}

void Ask(MusicScene now, int level)
{
    const char* track = MusicTrack(now, level);
    scene = now;
    if (wanted && std::strcmp(wanted, track) == 0)
        return;
    wanted = track;
    wantedLoops = now == MenuMusic || now == LevelMusic;
    Start();
}

}  // namespace

const char* MusicTrack(MusicScene scene, int level)
{
    static const char* const levelTracks[] = {"music\\play1.ogg", "music\\play2.ogg",
                                              "music\\play3.ogg", "music\\play4.ogg"};
    switch (scene) {
    case LevelMusic: return levelTracks[std::clamp(level / kLevelsPerTrack, 0, 3)];
    case GameOverMusic: return "music\\gameover.ogg";
    case WellDoneMusic: return "music\\welldone.ogg";
    default: return "music\\menu.ogg";
    }
}

void MusicForMenu()
{
    PauseGameMusic(false);
    Ask(MenuMusic, 0);
}

void MusicForLevel(int level)
{
    Ask(LevelMusic, level);
}

void MusicAtLevelEnd(bool cleared, int level)
{
    if (cleared && level + 1 >= LevelCount)
        Ask(WellDoneMusic, level);
    // The game-over banner that follows the last level cleared is part of the win.
    else if (!cleared && scene != WellDoneMusic)
        Ask(GameOverMusic, level);
}

void PauseGameMusic(bool pause)
{
    if (pause == paused)
        return;
    paused = pause;
    PauseMusic(pause);
}

void DuckMusicThisFrame()
{
    duckAsked = true;
}

void MusicFrame()
{
    // Only play's own track goes down: a phrase under its banner is the banner's music.
    const int target = duckAsked && scene == LevelMusic ? kDuckSteps : 0;
    duckAsked = false;
    if (duck == target)
        return;
    duck += duck < target ? 1 : -1;
    SetMusicVolume(MusicLevelNow());
}

int MusicLevelNow()
{
    const PlayerSettings& s = playerSettings;
    const int level = s.mute || !s.music ? 0 : s.musicVolume;
    // A quiet setting is still heard under a banner, however little.
    return level == 0 ? 0 : std::max(1, level - duck);
}

void ApplyMusicSettings()
{
    // The level first: a track started now begins at it, not with a glide up from silence.
    SetMusicVolume(MusicLevelNow());
    if (!playerSettings.music) {
        if (started)
            StopMusic(300);
        started = nullptr;
    } else if (!started && wanted && wantedLoops) {
        Start();
    }
}

void ForgetMusic()
{
    StopMusic(0);
    PauseGameMusic(false);
    scene = MenuMusic;
    wanted = started = nullptr;
    toldNoPack = false;
    duckAsked = false;
    duck = 0;
}
