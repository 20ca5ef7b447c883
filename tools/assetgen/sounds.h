// The game's sounds, synthesised by the asset generator from recipes of our own.
#pragma once

#include <string>

// Writes the game's 22 sound effects into soundDir (made if missing) as mono 16-bit PCM WAV
// files at 44100 Hz, the same bytes on every run. False when a file cannot be written.
bool MakeSounds(const std::string& soundDir);
