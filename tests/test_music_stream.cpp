// The mixer's music stream, as heard in the mixed output: a loop joined sample for sample, the
// decoded samples it holds bounded however long it plays, crossfades, pause, level and stop.
#include "engine/data/pack_file.h"
#include "engine/platform/audio.h"
#include "engine/platform/codecs.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "tools/assetgen/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Frames = std::vector<int16_t>;   // interleaved stereo

// A short looped track: two partials per side that do not fit a whole number of periods into the
// loop, so a loop joined in the wrong place (or with a gap) shows as a jump.
Bytes LoopTrack(size_t frames, double hz)
{
    music::Stereo s;
    s.left.resize(frames);
    s.right.resize(frames);
    for (size_t i = 0; i < frames; i++) {
        double t = double(i) / 44100.0;
        s.left[i] = 0.25 * std::sin(2 * M_PI * hz * t) + 0.1 * std::sin(2 * M_PI * 3.1 * hz * t);
        s.right[i] = 0.25 * std::sin(2 * M_PI * 1.5 * hz * t + 1.0);
    }
    Bytes out;
    EXPECT_TRUE(music::EncodeOgg(s, true, &out));
    return out;
}

// The track decoded whole, as the reference the stream must reproduce.
Frames Decoded(const Bytes& ogg)
{
    plat::DecodedSound sound;
    EXPECT_TRUE(plat::DecodeOgg(ogg.data(), ogg.size(), &sound));
    EXPECT_EQ(sound.format.channels, 2);
    const int16_t* p = reinterpret_cast<const int16_t*>(sound.pcm.data());
    return Frames(p, p + sound.pcm.size() / 2);
}

// Mixes frames in uneven pieces, so the mixer's chunks and the stream's blocks fall anywhere.
Frames Mix(size_t frames)
{
    Frames out(2 * frames);
    static const int pieces[] = {1000, 777, 4096, 1, 2500, 333};
    size_t done = 0;
    for (int k = 0; done < frames; k++) {
        int n = int(std::min<size_t>(pieces[k % 6], frames - done));
        plat::MixAudio(out.data() + 2 * done, n);
        done += size_t(n);
    }
    return out;
}

class MusicStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(plat::StartHeadless("100000 end\n", &error)) << error;
        ASSERT_TRUE(plat::OpenAudioDevice());
        // Full level, whatever an earlier test in this process left (the game sets its own).
        plat::SetMusicVolume(1.0f);
    }
    void TearDown() override
    {
        plat::SetMusicVolume(1.0f);
        plat::CloseAudioDevice();
    }
};

TEST_F(MusicStream, ALoopComesBackToItsStartSampleForSample)
{
    const Bytes ogg = LoopTrack(10007, 220.0);
    const Frames ref = Decoded(ogg);
    const size_t n = ref.size() / 2;
    ASSERT_EQ(n, 10007u);

    EXPECT_FALSE(plat::PlayMusic(ogg.data(), 100, true, 0));   // cut short: not a track
    ASSERT_TRUE(plat::PlayMusic(ogg.data(), ogg.size(), true, 0));
    Bytes garbage(ogg.size(), 0x55);
    EXPECT_FALSE(plat::PlayMusic(garbage.data(), garbage.size(), true, 0));
    EXPECT_TRUE(plat::MusicPlaying());   // the track before a refused one plays on

    const Frames out = Mix(3 * n + 4321);
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < out.size(); i++)
        if (std::abs(out[i] - ref[i % (2 * n)]) > 0 && wrong++ == 0)
            first = i / 2;
    EXPECT_EQ(wrong, 0u) << "first at frame " << first;
}

TEST_F(MusicStream, APhrasePlaysOnceAndIsGone)
{
    const Bytes ogg = LoopTrack(6000, 330.0);
    const Frames ref = Decoded(ogg);
    ASSERT_TRUE(plat::PlayMusic(ogg.data(), ogg.size(), false, 0));
    const Frames out = Mix(9000);
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), out.begin()));
    for (size_t i = ref.size(); i < out.size(); i++)
        ASSERT_EQ(out[i], 0) << i;
    EXPECT_FALSE(plat::MusicPlaying());
    EXPECT_EQ(plat::MusicDecodedBytes(), 0u);
}

TEST_F(MusicStream, TenMinutesHoldOnlyABlockOfDecodedSamples)
{
    const Bytes ogg = LoopTrack(44100 * 2 + 17, 200.0);
    ASSERT_TRUE(plat::PlayMusic(ogg.data(), ogg.size(), true, 0));
    const size_t whole = (44100 * 2 + 17) * 4;
    size_t most = 0;
    std::vector<int16_t> out(2 * 44100);
    for (int second = 0; second < 600; second++) {
        plat::MixAudio(out.data(), 44100);
        most = std::max(most, plat::MusicDecodedBytes());
    }
    EXPECT_TRUE(plat::MusicPlaying());
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, 32u * 1024);
    EXPECT_LT(most, whole / 4);
}

TEST_F(MusicStream, ACrossfadeTakesTheOldTrackDownAsTheNewOneComesUp)
{
    const Bytes a = LoopTrack(30011, 220.0), b = LoopTrack(20011, 523.0);
    const Frames refA = Decoded(a), refB = Decoded(b);
    const size_t na = refA.size() / 2, nb = refB.size() / 2;
    ASSERT_TRUE(plat::PlayMusic(a.data(), a.size(), true, 0));
    Mix(5000);
    ASSERT_TRUE(plat::PlayMusic(b.data(), b.size(), true, 1000));
    const Frames out = Mix(44100 + 3000);
    // The old track goes on from where it was, the new one starts at its first sample, over
    // equal-power curves; after the second only the new one sounds.
    for (size_t k = 0; k < 44100 + 3000; k += 7) {
        double x = std::min(1.0, double(k) / 44100.0);
        for (int c = 0; c < 2; c++) {
            double expect = refA[2 * ((5000 + k) % na) + c] * std::cos(x * M_PI / 2) +
                            refB[2 * (k % nb) + c] * std::sin(x * M_PI / 2);
            ASSERT_NEAR(out[2 * k + c], expect, 2.0) << "frame " << k;
        }
    }
    EXPECT_LE(plat::MusicDecodedBytes(), 16u * 1024);   // the old track is gone
}

TEST_F(MusicStream, PauseLevelAndStop)
{
    const Bytes ogg = LoopTrack(20011, 260.0);
    const Frames ref = Decoded(ogg);
    const size_t n = ref.size() / 2;
    ASSERT_TRUE(plat::PlayMusic(ogg.data(), ogg.size(), true, 0));
    Mix(3000);

    // Paused: silence, and nothing said to be playing; then on from the same sample.
    plat::PauseMusic(true);
    int16_t quiet[2 * 2000];
    EXPECT_FALSE(plat::MixAudio(quiet, 2000));
    for (int16_t s : quiet)
        ASSERT_EQ(s, 0);
    EXPECT_TRUE(plat::MusicPlaying());
    plat::PauseMusic(false);
    Frames out = Mix(2000);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), ref.begin() + 2 * 3000));

    // A new level is reached within 20 ms and then holds.
    plat::SetMusicVolume(0.5f);
    Mix(882);
    out = Mix(4000);
    for (size_t k = 0; k < 4000; k++)
        ASSERT_NEAR(out[2 * k], 0.5 * ref[2 * ((5882 + k) % n)], 1.0) << k;

    // Stopping with a fade: falling, then silent and forgotten.
    plat::StopMusic(100);
    EXPECT_FALSE(plat::MusicPlaying());
    out = Mix(6000);
    double early = 0, late = 0;
    for (size_t k = 0; k < 400; k++) {
        early += std::abs(out[2 * k]);
        late += std::abs(out[2 * (3800 + k)]);
    }
    EXPECT_GT(early, 4 * late);
    for (size_t i = 2 * 4411; i < out.size(); i++)
        ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(plat::MusicDecodedBytes(), 0u);

    // And at once.
    ASSERT_TRUE(plat::PlayMusic(ogg.data(), ogg.size(), true, 0));
    plat::StopMusic(0);
    EXPECT_FALSE(plat::MixAudio(quiet, 100));
}

// The game's own loop, from its pack entry: its end runs on into its start with nothing between.
TEST_F(MusicStream, ThePacksMenuThemeLoopsWithoutASeam)
{
    vx::OpenPack(MARIVOLE_GAME_DIR "/data/MUSIC.VPF");
    vx::PackFile pack;
    pack.Open(MARIVOLE_GAME_DIR "/data/MUSIC.VPF");
    int index = pack.FindEntry("music\\menu.ogg");
    ASSERT_GE(index, 0);
    const Bytes ogg(pack.EntryData(index), pack.EntryData(index) + pack.EntrySize(index));
    const Frames ref = Decoded(ogg);
    const size_t n = ref.size() / 2;

    EXPECT_FALSE(vx::PlayMusicFromPack("music\\nothing.ogg", true, 0));
    ASSERT_TRUE(vx::PlayMusicFromPack("music\\menu.ogg", true, 0));
    const Frames out = Mix(n + 20000);
    size_t wrong = 0, first = 0, most = 0;
    for (size_t i = 0; i < out.size(); i++)
        if (out[i] != ref[i % (2 * n)]) {
            first = wrong++ ? first : i;
            most = std::max<size_t>(most, std::abs(out[i] - ref[i % (2 * n)]));
        }
    EXPECT_EQ(wrong, 0u) << "of " << out.size() << ", first at sample " << first << " (loop " << 2 * n
                         << "), at most " << most << " off";
    vx::StopMusic(0);
    EXPECT_FALSE(vx::MusicPlaying());
    vx::ClosePack();
}

TEST(MusicWithoutDevice, IsRefused)
{
    const Bytes ogg = LoopTrack(5000, 200.0);
    plat::CloseAudioDevice();
    EXPECT_FALSE(plat::PlayMusic(ogg.data(), ogg.size(), true, 0));
}

}  // namespace
