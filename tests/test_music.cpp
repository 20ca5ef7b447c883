// The game's music: the loudness and true-peak measures read known signals as BS.1770 says,
// the composer stays in each track's key, a loop's ring-out comes round to its start, every
// track in the built packs (the game's and the page's lighter encode) decodes with the engine's
// decoder at its length, loudness and peak, loops without a click and carries its loop point,
// and a render is the same every time.
#include "engine/data/pack_file.h"
#include "engine/platform/codecs.h"
#include "tools/assetgen/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = synth::kRate;

synth::Signal Sine(double hz, double dbfs, double seconds, double phase = 0.0)
{
    synth::Signal s(size_t(seconds * kRate));
    double amplitude = std::pow(10.0, dbfs / 20.0);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0 * kPi * hz * double(i) / kRate + phase);
    return s;
}

synth::Signal Then(synth::Signal a, const synth::Signal& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The largest step between neighbours in [from, to) of a channel.
double LargestStep(const std::vector<double>& x, size_t from, size_t to)
{
    double largest = 0.0;
    for (size_t i = from + 1; i < to; ++i)
        largest = std::max(largest, std::fabs(x[i] - x[i - 1]));
    return largest;
}

// How far the samples jump where the loop comes round, against the largest step within
// 100 ms either side of it: a seam should be no rougher than the music around it.
void ExpectSeamless(const std::vector<double>& x, const std::string& what)
{
    size_t n = x.size(), near = size_t(kRate / 10);
    ASSERT_GT(n, 2 * near) << what;
    double seam = std::fabs(x.front() - x.back());
    double around = std::max(LargestStep(x, 0, near), LargestStep(x, n - near, n));
    EXPECT_LE(seam, around) << what << ": the loop jumps by " << seam
                            << " where its neighbourhood moves at most " << around;
}

struct Track {
    std::vector<uint8_t> bytes;
    plat::DecodedSound decoded;
    music::Stereo pcm;
};

// The game's music pack and the browser page's lighter encode of it.
const char GamePack[] = MARIVOLE_GAME_DIR "/data/MUSIC.VPF";
const char PagePack[] = MARIVOLE_GAME_DIR "/../page/MUSIC.VPF";

// A track of one of the build's packs, decoded by the engine's decoder.
Track FromPack(const char* packPath, const std::string& name)
{
    Track t;
    vx::PackFile pack;
    pack.Open(packPath);
    int index = pack.FindEntry(("music\\" + name + ".ogg").c_str());
    if (index < 0 || !pack.EntryData(index))
        return t;
    t.bytes.assign(pack.EntryData(index), pack.EntryData(index) + pack.EntrySize(index));
    if (!plat::DecodeOgg(t.bytes.data(), t.bytes.size(), &t.decoded) || t.decoded.format.channels != 2)
        return t;
    size_t frames = t.decoded.pcm.size() / 4;
    t.pcm.left.resize(frames);
    t.pcm.right.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* p = &t.decoded.pcm[4 * i];
        t.pcm.left[i] = int16_t(p[0] | p[1] << 8) / 32768.0;
        t.pcm.right[i] = int16_t(p[2] | p[3] << 8) / 32768.0;
    }
    return t;
}

bool Holds(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace

// 997 Hz sits where the K-weighting adds just what the -0.691 takes away, so a full-scale sine
// in one channel reads its mean square, -3.01. The gates leave out silence and what is more
// than 10 LU under the rest; the three blocks across the edge still count for the share of the
// tone they hold, so 5 s of tone before silence reads 10·log10(48.5 / 50) = 0.13 under it
// (without the relative gate the quiet half would pull it down to about -26).
TEST(MusicLoudness, ReadsKnownSignalsAsBs1770Does)
{
    struct Case {
        const char* what;
        synth::Signal left, right;
        double lufs;
    };
    const synth::Signal quiet(size_t(5 * kRate), 0.0);
    const Case cases[] = {
        {"full-scale 997 Hz, one channel", Sine(997, 0, 5), quiet, -3.01},
        {"-20 dBFS 997 Hz, one channel", Sine(997, -20, 5), quiet, -23.01},
        {"-20 dBFS 997 Hz, both channels", Sine(997, -20, 5), Sine(997, -20, 5), -20.0},
        {"half of it silence (absolute gate)", Then(Sine(997, -20, 5), quiet), Then(quiet, quiet),
         -23.14},
        {"half of it 20 dB down (relative gate)", Then(Sine(997, -20, 5), Sine(997, -40, 5)),
         Then(quiet, quiet), -23.14},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(music::IntegratedLoudness({c.left, c.right}), c.lufs, 0.05) << c.what;
    EXPECT_LE(music::IntegratedLoudness({quiet, quiet}), -200.0) << "silence is gated out whole";
}

// A sine at a quarter of the rate sampled 45 degrees off its crests never shows its crest in a
// sample (-3.01 dBFS), but its true peak is full scale. One second of it is a whole number of
// periods, so read as a loop it has no edge to ring at.
TEST(MusicLoudness, TruePeakFindsCrestsBetweenSamples)
{
    synth::Signal between = Sine(kRate / 4.0, 0, 1, kPi / 4);
    synth::Signal zero(between.size(), 0.0);
    EXPECT_NEAR(20.0 * std::log10(std::fabs(between[0])), -3.01, 0.01);
    EXPECT_NEAR(music::TruePeakDb({between, zero}, true), 0.0, 0.05);
    EXPECT_NEAR(music::TruePeakDb({zero, Sine(997, -6, 1)}, false), -6.0, 0.05) << "the right channel counts";

    music::Stereo s = {Sine(997, -10, 10), Sine(997, -10, 10)};
    music::SetTrackLoudness(s, -23.0, -1.0, false);
    EXPECT_NEAR(music::IntegratedLoudness(s), -23.0, 0.05);
    music::SetTrackLoudness(s, 0.0, -6.0, false);
    EXPECT_NEAR(music::TruePeakDb(s, false), -6.0, 0.05) << "the ceiling wins over the loudness";
}

TEST(MusicComposer, EveryNoteIsInTheTracksKey)
{
    struct Degree {
        int degree, pitch;
    };
    const music::Key c = {60, music::kMajor};
    for (Degree d : {Degree{0, 60}, Degree{6, 71}, Degree{7, 72}, Degree{-1, 59}, Degree{-7, 48},
                     Degree{-8, 47}, Degree{16, 88}})
        EXPECT_EQ(music::DegreePitch(c, d.degree), d.pitch) << "degree " << d.degree;

    for (const music::Style& style : music::Tracks()) {
        music::Score score = music::Compose(style);
        std::vector<bool> inKey(12, false);
        for (int step : style.key.mode.steps)
            inKey[size_t((style.key.tonic + step) % 12)] = true;
        size_t pitched = 0;
        for (const music::Part& part : score.parts) {
            if (part.instrument == music::Instrument::Kick || part.instrument == music::Instrument::Shaker ||
                part.instrument == music::Instrument::Rim)
                continue;
            for (const music::Note& note : part.notes) {
                ++pitched;
                EXPECT_TRUE(inKey[size_t(note.pitch % 12)]) << style.name << " note " << note.pitch;
                EXPECT_GE(note.pitch, 28) << style.name;
                EXPECT_LE(note.pitch, 100) << style.name;
            }
        }
        EXPECT_GT(pitched, 10u) << style.name;
    }
}

// One bell struck just before the end of a two-bar loop rings on past it: the ring must come
// round to the start, not stop at the end.
TEST(MusicRender, ALoopsRingOutComesRoundToItsStart)
{
    music::Score score = {120.0, 4, 2, true, {}};
    score.parts.push_back({music::Instrument::Bell, 0.5, 0.0, 0.3, {{7.5, 0.5, 72, 0.8}}});
    music::Stereo s = music::Render(score, 1);
    ASSERT_EQ(s.left.size(), music::LoopSamples(score));
    ASSERT_EQ(s.left.size(), size_t(4 * kRate));
    double start = LargestStep(s.left, 0, 10);
    EXPECT_GT(start, 1e-3) << "the bell's ring is missing at the start";
    ExpectSeamless(s.left, "left");
    ExpectSeamless(s.right, "right");

    score.loop = false;
    music::Stereo phrase = music::Render(score, 1);
    EXPECT_GT(phrase.left.size(), s.left.size()) << "a phrase keeps its ring-out after its bars";
    EXPECT_LT(std::fabs(phrase.left.front()) + std::fabs(phrase.left.back()), 1e-9)
        << "a phrase starts and ends at rest";
}

TEST(MusicRender, TheSameTrackRendersAndEncodesTheSameEveryTime)
{
    for (const music::Style& style : music::Tracks()) {
        if (style.loop)
            continue;   // the phrases are quick; the loops share their code
        music::Stereo a = music::RenderTrack(style), b = music::RenderTrack(style);
        EXPECT_TRUE(a.left == b.left && a.right == b.right) << style.name;
        std::vector<uint8_t> first, second;
        ASSERT_TRUE(music::EncodeOgg(a, style.loop, &first));
        ASSERT_TRUE(music::EncodeOgg(b, style.loop, &second));
        EXPECT_TRUE(first == second) << style.name;
    }
}

// Both encodes, the game's and the page's: every track at the same length, loudness and peak,
// the page's in fewer bits.
TEST(MusicInThePack, EveryTrackDecodesAtItsLengthLoudnessAndPeak)
{
    struct Case {
        const char* pack;
        double bitsPerSecond;   // the most a track may take
        size_t totalBytes;      // the most all of them may take
    } cases[] = {
        // About 64 kbit/s: a quiet track takes less, never much more.
        {GamePack, 80000.0, 3u * 1024 * 1024},
        {PagePack, 56000.0, 1700u * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        size_t total = 0;
        for (const music::Style& style : music::Tracks()) {
            Track t = FromPack(c.pack, style.name);
            ASSERT_FALSE(t.pcm.left.empty()) << style.name << " is missing from the pack or does not decode";
            EXPECT_EQ(t.decoded.format.rate, 44100u) << style.name;
            total += t.bytes.size();
            double seconds = double(t.pcm.left.size()) / kRate;
            if (style.loop) {
                EXPECT_GE(seconds, 60.0) << style.name;
                EXPECT_LE(seconds, 120.0) << style.name;
                EXPECT_TRUE(Holds(t.bytes, "LOOPSTART=0")) << style.name;
                EXPECT_TRUE(Holds(t.bytes, "LOOPLENGTH=" + std::to_string(t.pcm.left.size())))
                    << style.name << ": the loop is not the decoded length";
                ExpectSeamless(t.pcm.left, std::string(style.name) + " left");
                ExpectSeamless(t.pcm.right, std::string(style.name) + " right");
            } else {
                EXPECT_GE(seconds, 2.0) << style.name;
                EXPECT_LE(seconds, 12.0) << style.name;
                EXPECT_FALSE(Holds(t.bytes, "LOOPLENGTH=")) << style.name << " is a phrase, not a loop";
            }
            EXPECT_NEAR(music::IntegratedLoudness(t.pcm), music::kTargetLufs, 0.5) << style.name;
            EXPECT_LE(music::TruePeakDb(t.pcm, style.loop), music::kCeilingDbtp) << style.name;
            EXPECT_LE(double(t.bytes.size()) * 8.0 / seconds, c.bitsPerSecond) << style.name;
            if (c.pack == PagePack) {
                EXPECT_EQ(t.pcm.left.size(), FromPack(GamePack, style.name).pcm.left.size())
                    << style.name << ": the page's encode is not the game's length";
            }
        }
        EXPECT_LT(total, c.totalBytes);
    }
}
