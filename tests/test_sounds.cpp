// The game's synthesised sounds: every file is a PCM WAV the engine plays as it is, sits at a
// sane level with no DC and no click at either end, lasts what its use allows, the seagull
// loop joins without a seam, the sweeps go the way their names say, and the generator writes
// the same bytes every time.
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/synth.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kRate = 44100;
constexpr double kFullScale = 32768.0;

struct Expected {
    const char* file;
    double minSeconds, maxSeconds;
    bool loop;
};

// Lengths follow where each sound plays. The heartbeat must be over within the intro's
// 61-frame beat, since the intro starts it again for the fade.
const Expected kSounds[] = {
    {"foghorn.wav", 1.0, 2.0, false},     {"boingsound.wav", 0.05, 1.0, false},
    {"wave.wav", 1.0, 4.0, false},        {"deng.wav", 0.05, 1.0, false},
    {"dengnormal.wav", 0.05, 1.0, false}, {"explosion.wav", 0.05, 1.0, false},
    {"border.wav", 0.02, 0.5, false},     {"blub.wav", 0.05, 1.0, false},
    {"splash.wav", 0.05, 1.0, false},     {"goccia.wav", 0.05, 1.0, false},
    {"seagull1.wav", 0.1, 1.0, false},    {"seagull2.wav", 0.1, 1.0, false},
    {"seagulls.wav", 2.0, 10.0, true},    {"splat.wav", 0.05, 1.0, false},
    {"speedup.wav", 0.1, 1.0, false},     {"speeddown.wav", 0.1, 1.0, false},
    {"shrink.wav", 0.1, 1.0, false},      {"stretch.wav", 0.1, 1.0, false},
    {"clean.wav", 0.1, 1.0, false},       {"cannon.wav", 0.05, 1.0, false},
    {"extralife.wav", 0.1, 1.0, false},   {"heart.wav", 0.2, 1.0, false},
};

uint32_t Le(const Bytes& b, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v |= uint32_t(b[at + i]) << (8 * i);
    return v;
}

bool IdAt(const Bytes& b, size_t at, const char* id)
{
    return b.size() >= at + 4 && std::string(b.begin() + long(at), b.begin() + long(at) + 4) == id;
}

// The samples of a plain mono 16-bit 44100 Hz PCM WAV, or a failure saying what is wrong.
::testing::AssertionResult ReadPcm(const Bytes& b, std::vector<int16_t>* samples)
{
    if (b.size() < 44 || !IdAt(b, 0, "RIFF") || !IdAt(b, 8, "WAVE") || !IdAt(b, 12, "fmt "))
        return ::testing::AssertionFailure() << "not a RIFF WAVE file starting with fmt";
    if (Le(b, 4, 4) != b.size() - 8)
        return ::testing::AssertionFailure() << "RIFF size " << Le(b, 4, 4) << " for "
                                             << b.size() << " bytes";
    if (Le(b, 16, 4) != 16 || Le(b, 20, 2) != 1 || Le(b, 22, 2) != 1 || Le(b, 24, 4) != kRate ||
        Le(b, 28, 4) != kRate * 2 || Le(b, 32, 2) != 2 || Le(b, 34, 2) != 16)
        return ::testing::AssertionFailure() << "fmt is not PCM, mono, 44100 Hz, 16-bit";
    if (!IdAt(b, 36, "data") || Le(b, 40, 4) != b.size() - 44)
        return ::testing::AssertionFailure() << "data chunk does not fill the rest of the file";
    samples->clear();
    for (size_t at = 44; at + 1 < b.size(); at += 2)
        samples->push_back(int16_t(Le(b, at, 2)));
    return ::testing::AssertionSuccess();
}

double Db(double level)
{
    return 20.0 * std::log10(level / kFullScale);
}

// How loud a sound is heard: the RMS level of its loudest 100 ms in dBFS.
double LoudnessDb(const std::vector<int16_t>& s)
{
    const size_t window = std::min(s.size(), size_t(kRate / 10));
    double power = 0.0, loudest = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        power += double(s[i]) * s[i];
        if (i >= window)
            power -= double(s[i - window]) * s[i - window];
        if (i + 1 >= window)
            loudest = std::max(loudest, power);
    }
    return 10.0 * std::log10(std::max(loudest / double(window), 1e-9) / (kFullScale * kFullScale));
}

// Zero crossings per second over [from, to) of the samples: a rough pitch.
double CrossingRate(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings * double(kRate) / double(to - from);
}

// How far the bend across the wrap from the last sample to the first stands out from the bends
// inside the sound: 1 is typical, a seam gives many times that.
double SeamBend(const std::vector<double>& s)
{
    double inside = 0.0;
    for (size_t i = 2; i < s.size(); ++i) {
        double bend = s[i] - 2.0 * s[i - 1] + s[i - 2];
        inside += bend * bend;
    }
    inside = std::sqrt(inside / double(s.size() - 2));
    size_t n = s.size();
    double join = std::fabs(s[0] - 2.0 * s[n - 1] + s[n - 2]);
    double next = std::fabs(s[1] - 2.0 * s[0] + s[n - 1]);
    return std::max(join, next) / inside;
}

class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        made_ = scratch_.Make("marivole_sounds_") && MakeSounds((scratch_.path / "first").string());
    }

    static void TearDownTestSuite() { scratch_.Remove(); }

    void SetUp() override { ASSERT_TRUE(made_) << "MakeSounds failed in " << scratch_.path; }

    static std::vector<int16_t> Samples(const char* file)
    {
        std::vector<int16_t> s;
        EXPECT_TRUE(ReadPcm(ReadBytes(scratch_.path / "first" / file), &s)) << file;
        return s;
    }

    static inline TestFolder scratch_;
    static inline bool made_ = false;
};

TEST_F(Sounds, EveryFileIsCleanPcmOfItsLength)
{
    std::set<Bytes> contents;
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.file);
        Bytes bytes = ReadBytes(scratch_.path / "first" / e.file);
        ASSERT_FALSE(bytes.empty()) << "missing";
        contents.insert(bytes);
        std::vector<int16_t> s;
        ASSERT_TRUE(ReadPcm(bytes, &s));

        double seconds = double(s.size()) / kRate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);

        double peak = 0.0, sum = 0.0, power = 0.0;
        for (int16_t v : s) {
            peak = std::max(peak, std::fabs(double(v)));
            sum += v;
            power += double(v) * v;
        }
        // Loud enough to be heard in the mix, never near full scale, and not mostly silence.
        const double loudness = LoudnessDb(s);
        EXPECT_GE(loudness, -36.0);
        EXPECT_LE(Db(peak), -0.99);
        EXPECT_GE(Db(std::sqrt(power / double(s.size()))), loudness - 20.0) << "mostly silence";
        EXPECT_LE(std::fabs(sum / double(s.size())), 0.001 * kFullScale) << "DC offset";
        // Starting or stopping the sound must not click.
        EXPECT_LE(std::abs(s.front()), 32);
        EXPECT_LE(std::abs(s.back()), 32);
    }
    EXPECT_EQ(contents.size(), std::size(kSounds)) << "two sounds are the same file";
}

// Levels go by role: the moments that matter over the constant clatter, the seagulls' loop under
// every effect; and a sound that ten voices play together keeps its peaks low enough to stack.
TEST_F(Sounds, EachRoleHasItsPlaceInTheMix)
{
    auto loud = [](const char* file) { return LoudnessDb(Samples(file)); };
    EXPECT_LE(loud("deng.wav"), loud("blub.wav") - 10.0) << "a brick hit under a ball lost";
    EXPECT_LE(loud("dengnormal.wav"), loud("extralife.wav") - 6.0);
    for (const char* bonus : {"speedup.wav", "speeddown.wav", "shrink.wav", "stretch.wav", "clean.wav", "foghorn.wav"})
        EXPECT_GE(loud(bonus), loud("dengnormal.wav") + 4.0) << bonus;
    const double ambience = loud("seagulls.wav");
    for (const Expected& e : kSounds) {
        if (!e.loop) {
            EXPECT_LE(ambience, loud(e.file) - 3.0) << e.file;
        }
    }
    for (const char* bonus : {"speedup.wav", "clean.wav", "extralife.wav", "blub.wav"})
        EXPECT_LE(ambience, loud(bonus) - 10.0) << bonus;
    for (const char* pooled : {"deng.wav", "dengnormal.wav", "explosion.wav", "seagull1.wav", "seagull2.wav"}) {
        int peak = 0;
        for (int16_t v : Samples(pooled)) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(Db(peak), -18.0 + 0.01) << pooled;
    }
}

TEST_F(Sounds, TheSeagullLoopJoinsWithoutASeam)
{
    for (const Expected& e : kSounds) {
        if (!e.loop)
            continue;
        SCOPED_TRACE(e.file);
        std::vector<int16_t> s = Samples(e.file);
        ASSERT_GT(s.size(), 2u);
        EXPECT_LE(SeamBend(std::vector<double>(s.begin(), s.end())), 4.0);
    }
}

// The file alone cannot show a seam that was rotated into the middle, so the loop maker is
// checked on its own: surf-like noise, folded, wraps as smoothly as it runs, and still does
// once turned to start at a quiet zero.
TEST(SynthLoop, MakeLoopFoldsTheTailIntoTheHead)
{
    synth::Signal s = synth::PinkNoise(1.5, 7);
    synth::Filter(s, synth::Pass::Low, 700.0, 0.7);
    EXPECT_GT(SeamBend(s), 4.0) << "the raw noise should not loop by itself";
    synth::MakeLoop(s, 0.25);
    EXPECT_EQ(s.size(), size_t(synth::SampleCount(1.25)));
    EXPECT_LE(SeamBend(s), 4.0);
    synth::StartLoopAtQuietZero(s);
    EXPECT_LE(SeamBend(s), 4.0);
    EXPECT_LE(std::fabs(s.front()) + std::fabs(s.back()), 0.01);
}

TEST_F(Sounds, SweepsGoTheWayTheirNamesSay)
{
    const struct {
        const char* file;
        bool rises;
    } sweeps[] = {
        {"speedup.wav", true}, {"speeddown.wav", false}, {"stretch.wav", true},
        {"shrink.wav", false},
    };
    for (const auto& sweep : sweeps) {
        SCOPED_TRACE(sweep.file);
        std::vector<int16_t> s = Samples(sweep.file);
        ASSERT_GT(s.size(), 300u);
        size_t third = s.size() / 3;
        double start = CrossingRate(s, 0, third), end = CrossingRate(s, 2 * third, s.size());
        if (sweep.rises)
            EXPECT_GT(end, 1.5 * start);
        else
            EXPECT_LT(1.5 * end, start);
    }
}

TEST_F(Sounds, TwoRunsWriteTheSameBytes)
{
    ASSERT_TRUE(MakeSounds((scratch_.path / "second").string()));
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.file);
        Bytes first = ReadBytes(scratch_.path / "first" / e.file);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == ReadBytes(scratch_.path / "second" / e.file));
    }
}

TEST_F(Sounds, AFolderThatCannotBeMadeFails)
{
    fs::path blocker = scratch_.path / "a_file";
    WriteText(blocker, "not a folder");
    EXPECT_FALSE(MakeSounds((blocker / "Sound").string()));
}

}  // namespace
