// The asset generator's WAV writer. Little-endian fields written byte by byte, so the file is
// the same on any host.
#include "tools/assetgen/wav_writer.h"

#include <cstdio>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutId(std::vector<uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate)
{
    const uint32_t channels = 1, bits = 16, align = channels * bits / 8;
    uint32_t dataBytes = uint32_t(samples.size()) * align;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutId(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);                 // PCM
    Put16(out, channels);
    Put32(out, uint32_t(rate));
    Put32(out, uint32_t(rate) * align);
    Put16(out, align);
    Put16(out, bits);
    PutId(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : samples)
        Put16(out, uint16_t(s));   // a mono file has an even data size: no pad byte

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}
