// Playing a score into stereo, and the tracks as MakeMusic writes them.
//
// A looped track is rendered straight into a buffer one loop long: every note is added around
// the loop (MixWrapped), so what rings past the loop end lands at its start, just as it would
// when the track plays again; the room is then run as if it had been playing for ever. The
// samples are the same at the seam as anywhere else, and the loop point is the buffer's end.
#include "tools/assetgen/music.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace synth;

namespace music {

namespace {

constexpr double kPhraseTail = 2.0;        // seconds a phrase rings on after its last bar
constexpr double kPhraseFadeMs = 1200.0;

// Each note its own noise, the same on every run.
uint64_t NoteSeed(uint64_t seed, size_t part, size_t note)
{
    return seed * 0x9E3779B97F4A7C15ull + part * 0x100000001B3ull + note * 0xC2B2AE3D27D4EB4Full;
}

void Add(Signal& dst, const Signal& src, double gain, double at, bool loop)
{
    if (loop)
        MixWrapped(dst, src, gain, at);
    else
        MixInto(dst, src, gain, at);
}

bool IsDrum(Instrument i)
{
    return i == Instrument::Kick || i == Instrument::Shaker || i == Instrument::Rim;
}

}  // namespace

size_t LoopSamples(const Score& score)
{
    return size_t(SampleCount(score.bars * score.beatsPerBar * 60.0 / score.bpm));
}

Stereo Render(const Score& score, uint64_t seed)
{
    const double beatSeconds = 60.0 / score.bpm;
    const double loopSeconds = double(LoopSamples(score)) / kRate;
    size_t length = LoopSamples(score) + (score.loop ? 0 : size_t(SampleCount(kPhraseTail)));
    Stereo out = {Signal(length, 0.0), Signal(length, 0.0)};
    Signal send(length, 0.0);
    Noise humanise = NoiseSeed(seed);
    for (size_t p = 0; p < score.parts.size(); ++p) {
        const Part& part = score.parts[p];
        const double angle = (part.pan + 1.0) * 0.25 * 3.14159265358979323846;
        const double left = std::cos(angle), right = std::sin(angle);
        for (size_t k = 0; k < part.notes.size(); ++k) {
            const Note& note = part.notes[k];
            // A player is a few milliseconds early or late; the drums keep closer time.
            double slack = IsDrum(part.instrument) ? 0.002 : 0.006;
            double at = note.beat * beatSeconds + slack * NoiseBipolar(humanise);
            if (score.loop)
                at = std::fmod(at + loopSeconds, loopSeconds);
            else
                at = std::max(at, 0.0);
            Signal s = PlayNote(part.instrument, note.pitch, note.beats * beatSeconds,
                                note.velocity, NoteSeed(seed, p, k));
            double gain = part.gain * note.velocity;
            Add(out.left, s, gain * left, at, score.loop);
            Add(out.right, s, gain * right, at, score.loop);
            if (part.reverb > 0.0)
                Add(send, s, gain * part.reverb, at, score.loop);
        }
    }
    // A phrase's buffer already holds its whole ring-out; notes never pass its end.
    out.left.resize(length);
    out.right.resize(length);
    send.resize(length);
    AddReverb(send, out, 1.0, score.loop);
    if (score.loop) {
        RemoveMean(out.left);
        RemoveMean(out.right);
    } else {
        FadeEnds(out.left, 3.0, kPhraseFadeMs);
        FadeEnds(out.right, 3.0, kPhraseFadeMs);
    }
    return out;
}

Stereo RenderTrack(const Style& style)
{
    Stereo s = Render(Compose(style), style.seed);
    // The encoder moves peaks by a fraction of a dB; the ceiling keeps a decibel for it.
    SetTrackLoudness(s, kTargetLufs, kCeilingDbtp - 1.0, style.loop);
    return s;
}

static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f)
        written = std::fclose(f) == 0 && written;
    if (!written)
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return written;
}

bool MakeMusic(const std::string& musicDir, const std::string& pageDir)
{
    std::error_code error;
    for (const std::string& dir : {musicDir, pageDir}) {
        std::filesystem::create_directories(dir, error);
        if (!std::filesystem::is_directory(dir, error))
            return false;
    }
    // The tracks are independent, so two are rendered and encoded at a time; each one's
    // bytes depend on nothing but its own style.
    const std::vector<Style>& tracks = Tracks();
    std::vector<std::vector<uint8_t>> encoded(tracks.size()), light(tracks.size());
    std::vector<char> good(tracks.size(), 0);
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t i = next++; i < tracks.size(); i = next++) {
            const Stereo s = RenderTrack(tracks[i]);
            good[i] = EncodeOgg(s, tracks[i].loop, &encoded[i], kGameQuality) &&
                      EncodeOgg(s, tracks[i].loop, &light[i], kPageQuality);
        }
    };
    std::thread helper(work);
    work();
    helper.join();

    bool ok = true;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const std::string name = std::string("/") + tracks[i].name + ".ogg";
        if (!good[i]) {
            std::fprintf(stderr, "assetgen: cannot encode %s\n", (musicDir + name).c_str());
            ok = false;
            continue;
        }
        ok = WriteFile(musicDir + name, encoded[i]) && ok;
        ok = WriteFile(pageDir + name, light[i]) && ok;
    }
    return ok;
}

}  // namespace music
