// Which track plays when. The menu's theme on the front-end screens and in the editor; in play
// one track for each quarter of the levels, crossfaded when the quarter changes; a phrase, once,
// when the game is lost or won. The music pauses with the game and goes down a little under a
// banner. Nothing here draws a random number or touches anything a replay records.
#pragma once

enum MusicScene { MenuMusic, LevelMusic, GameOverMusic, WellDoneMusic };

// The pack entry of a scene's track; level (from 0) counts only for LevelMusic.
const char* MusicTrack(MusicScene scene, int level);

// Each asks for a scene's track; the one playing goes on when it is the same track.
void MusicForMenu();
void MusicForLevel(int level);
// The banner at a level's end: the last level cleared plays the well-done phrase, a game lost
// the game-over one; any other cleared level keeps its track, ducked under the banner.
void MusicAtLevelEnd(bool cleared, int level);

// The game's pause: the track stops where it is and goes on from there.
void PauseGameMusic(bool paused);

// A banner shows this frame: the play track goes down about 6 dB while this is called every
// frame, and comes back up over a quarter of a second once it is not.
void DuckMusicThisFrame();
// Once a frame: moves the duck towards where it is going and hands the level to the engine.
void MusicFrame();

// The player's music settings (on or off, level, mute) to the engine: off stops the track and
// decodes nothing; on again starts the scene's track if it loops.
void ApplyMusicSettings();

// The level in the engine's 0 .. 100 now: the setting less the duck.
int MusicLevelNow();

// Stops the music at once and forgets the scene, so that the next one asked for starts its
// track (the audio device was closed under it, or a test starts from nothing).
void ForgetMusic();
