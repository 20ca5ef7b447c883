// The asset generator's WAV writer: the plainest RIFF file, one "fmt " and one "data" chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes mono 16-bit PCM at the given rate; false when the file cannot be written whole.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);
