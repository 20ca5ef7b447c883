// Sounds through their handles, played by the headless backend's virtual audio device: handles,
// the kinds a path selects, stop/play of WAV and MP3, the per-frame restart of looping sounds,
// voice pools, the volume and pan tables, and what the mixer puts in each channel.
#include "engine/audio/sound.h"
#include "engine/internal.h"
#include "engine/platform/audio.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "sound_fixtures.h"

#include <gtest/gtest.h>

using namespace soundtest;

namespace {

class SoundPlayback : public ::testing::Test {
protected:
    void SetUp() override { Start(true); }
    void TearDown() override { vx::SoundShutdown(); }

    void Start(bool device)
    {
        std::string error;
        ASSERT_TRUE(plat::StartHeadless("", &error)) << error;
        plat::SetHeadlessAudioDevice(device);
        vx::SoundInit();
    }
    int Load(const std::string& name, const Bytes& file)
    {
        EXPECT_TRUE(WriteBytes(folder / name, file));
        return vx::SoundLoad((folder / name).c_str());
    }
    // 16-bit mono at 44100 Hz: played at full volume and centre pan it comes out unchanged.
    int LoadMono(const std::string& name, const Samples& samples)
    {
        return Load(name, PcmWav(1, 44100, 16, SamplesAsBytes(samples)));
    }
    static void Wait(uint32_t milliseconds) { plat::Current().Sleep(milliseconds); }
    // Left channel of what was mixed since the last clear.
    static Samples Heard() { return Channel(plat::HeadlessAudioCapture(), 2, 0); }
    static Samples Part(const Samples& s, size_t from, size_t count)
    {
        return Samples(s.begin() + from, s.begin() + from + count);
    }

    Folder folder;
};

// Distinct values, so any offset shows.
Samples Ramp(int frames)
{
    Samples s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; i++)
        s[size_t(i)] = int16_t((i * 37) % 20000 - 10000);
    return s;
}

// The game's voice pool: start the first copy that is not playing.
void PlayPooled(const int* pool)
{
    for (int i = 0; i < 10; i++)
        if (!vx::SoundIsPlaying(pool[i])) {
            vx::SoundPlay(pool[i]);
            return;
        }
}

//------------------------------------------------------------------------------------------------
// Handles and kinds
//------------------------------------------------------------------------------------------------

TEST_F(SoundPlayback, InvalidAndFreedHandlesDoNothing)
{
    Samples ramp = Ramp(4410);
    int a = LoadMono("a.wav", ramp);
    int b = LoadMono("b.wav", ramp);
    int c = LoadMono("c.wav", ramp);
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 2);
    ASSERT_EQ(c, 3);
    vx::SoundFree(b);
    for (int handle : {0, -1, 4, 1000, b}) {
        EXPECT_EQ(vx::SoundPlay(handle), 0) << handle;
        EXPECT_EQ(vx::SoundPlayResult(handle), 0) << handle;
        EXPECT_EQ(vx::SoundPause(handle), 0) << handle;
        EXPECT_EQ(vx::SoundSetVolume(handle, 0.5f), 0) << handle;
        EXPECT_EQ(vx::SoundSetFrequency(handle, 22050), 0) << handle;
        EXPECT_EQ(vx::SoundSetPan(handle, 0.5f), 0) << handle;
        EXPECT_FALSE(vx::SoundIsPlaying(handle)) << handle;
        vx::SoundStop(handle);
        vx::SoundSetLooping(handle);
        vx::SoundFree(handle);
    }
    EXPECT_EQ(vx::SoundPlay(c), c);
    EXPECT_TRUE(vx::SoundIsPlaying(c));

    // The freed slot is taken first, then the table grows.
    EXPECT_EQ(LoadMono("d.wav", ramp), 2);
    EXPECT_EQ(LoadMono("e.wav", ramp), 4);

    // Without the registry nothing loads.
    vx::SoundShutdown();
    EXPECT_FALSE(vx::SoundRegistryExists());
    EXPECT_EQ(vx::SoundLoad("a.wav"), 0);
    EXPECT_EQ(vx::SoundPlay(1), 0);
}

TEST_F(SoundPlayback, KindIsChosenByCaseSensitiveSubstring)
{
    struct Case {
        const char* path;
        plat::SoundCodec kind;
    } cases[] = {
        {"Sound\\foghorn.wav", plat::SOUND_WAV}, {"music.ogg", plat::SOUND_OGG},
        {"song.mp3", plat::SOUND_MP3},           {"song.MP3", plat::SOUND_WAV},
        {"music.OGG", plat::SOUND_WAV},          {"noise", plat::SOUND_WAV},
        {"a.mp3.ogg", plat::SOUND_OGG},          {"a.ogg.wav", plat::SOUND_WAV},
        {"x.mp3s", plat::SOUND_MP3},             {"", plat::SOUND_WAV},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::SoundKindOfPath(c.path), c.kind) << c.path;
}

TEST_F(SoundPlayback, FilesThatDoNotLoadStillGiveHandlesThatPlayNothing)
{
    ASSERT_TRUE(WriteMp3(folder / "real.mp3", 1, 44100, Sine(44100, 1, 44100, 440, 8000)));
    ASSERT_TRUE(WriteBytes(folder / "song.MP3", ReadBytes(folder / "real.mp3")));
    ASSERT_TRUE(WriteBytes(folder / "nodata.wav",
                           Riff({{"fmt ", FormatBody(1, 1, 22050, 16)}, {"LIST", {1, 2, 3, 4}}})));
    struct Case {
        std::string name;
        int32_t playResult;
    } cases[] = {
        {"song.MP3", vx::SOUND_E_FAIL},        // MP3 bytes read as WAV
        {"nodata.wav", vx::SOUND_E_FAIL},
        {"missing.wav", vx::SOUND_E_FAIL},
        {"missing", vx::SOUND_E_FAIL},
        {"missing.ogg", vx::SOUND_E_FAIL},
        {"missing.mp3", vx::MP3_PLAY_REFUSED},  // an MP3 that never loaded is in no state to play
    };
    for (const Case& c : cases) {
        int handle = vx::SoundLoad((folder / c.name).c_str());
        EXPECT_GT(handle, 0) << c.name;
        EXPECT_EQ(vx::SoundPlayResult(handle), c.playResult) << c.name;
        EXPECT_EQ(vx::SoundPlay(handle), handle) << c.name;
        EXPECT_FALSE(vx::SoundIsPlaying(handle)) << c.name;
        EXPECT_NE(vx::SoundSetVolume(handle, 1.0f), 0) << c.name;
    }
    // The real file under its proper name does play.
    int real = vx::SoundLoad((folder / "real.mp3").c_str());
    EXPECT_EQ(vx::SoundPlayResult(real), 0);
}

//------------------------------------------------------------------------------------------------
// Playing
//------------------------------------------------------------------------------------------------

TEST_F(SoundPlayback, StopThenPlayRestartsAWavButResumesAnMp3)
{
    Samples ramp = Ramp(44100);
    int wav = LoadMono("ramp.wav", ramp);
    ASSERT_TRUE(WriteMp3(folder / "tone.mp3", 1, 44100, Sine(44100, 1, 44100, 440, 8000)));
    plat::DecodedSound decoded;
    ASSERT_EQ(plat::DecodeSoundFile(folder / "tone.mp3", plat::SOUND_MP3, &decoded),
              plat::DECODE_OK);
    Samples mp3Samples = BytesAsSamples(decoded.pcm);
    int mp3 = vx::SoundLoad((folder / "tone.mp3").c_str());

    struct Case {
        int handle;
        const Samples& samples;
        size_t resumeAt;
    } cases[] = {{wav, ramp, 0}, {mp3, mp3Samples, 4410}};
    for (const Case& c : cases) {
        vx::SoundPlay(c.handle);
        Wait(100);   // 4410 frames
        EXPECT_TRUE(vx::SoundIsPlaying(c.handle));
        vx::SoundStop(c.handle);
        plat::ClearHeadlessAudioCapture();
        vx::SoundPlay(c.handle);
        Wait(50);
        Samples heard = Heard();
        ASSERT_EQ(heard.size(), 2205u);
        EXPECT_EQ(heard, Part(c.samples, c.resumeAt, 2205)) << "handle " << c.handle;
        vx::SoundStop(c.handle);
    }
}

TEST_F(SoundPlayback, PauseKeepsThePlaceAndPlayGoesOnFromIt)
{
    Samples ramp = Ramp(44100);
    int wav = LoadMono("ramp.wav", ramp);
    vx::SoundPlay(wav);
    Wait(100);
    EXPECT_EQ(vx::SoundPause(wav), 0);
    EXPECT_FALSE(vx::SoundIsPlaying(wav));
    plat::ClearHeadlessAudioCapture();
    Wait(20);
    EXPECT_EQ(Heard(), Samples(882, 0));
    vx::SoundPlay(wav);
    Wait(10);
    EXPECT_EQ(Heard(), [&] {
        Samples s(882, 0);
        Samples rest = Part(ramp, 4410, 441);
        s.insert(s.end(), rest.begin(), rest.end());
        return s;
    }());
}

TEST_F(SoundPlayback, PlayingEndsWhenTheSoundHasRunOut)
{
    int wav = LoadMono("short.wav", Ramp(2205));   // 50 ms
    vx::SoundPlay(wav);
    Wait(49);
    EXPECT_TRUE(vx::SoundIsPlaying(wav));
    Wait(2);
    EXPECT_FALSE(vx::SoundIsPlaying(wav));
    // A sound effect that ran out is ready to play again from its start.
    plat::ClearHeadlessAudioCapture();
    vx::SoundPlay(wav);
    EXPECT_TRUE(vx::SoundIsPlaying(wav));
    Wait(10);
    EXPECT_EQ(Heard(), Part(Ramp(2205), 0, 441));
}

TEST_F(SoundPlayback, FrameServiceRestartsALoopingWavThatRanOutButNotOneThatWasStopped)
{
    Samples ramp = Ramp(2205);   // 50 ms
    int looping = LoadMono("loop.wav", ramp);
    int once = LoadMono("once.wav", ramp);
    vx::SoundSetLooping(looping);
    vx::SoundPlay(looping);
    vx::SoundPlay(once);
    Wait(60);
    EXPECT_FALSE(vx::SoundIsPlaying(looping));   // a WAV loops only through the frame service
    vx::SoundUpdate();
    EXPECT_TRUE(vx::SoundIsPlaying(looping));
    EXPECT_FALSE(vx::SoundIsPlaying(once));
    plat::ClearHeadlessAudioCapture();
    Wait(10);
    EXPECT_EQ(Heard(), Part(ramp, 0, 441));

    // Paused and stopped sounds are left alone.
    vx::SoundPause(looping);
    vx::SoundUpdate();
    EXPECT_FALSE(vx::SoundIsPlaying(looping));
    vx::SoundPlay(looping);
    vx::SoundStop(looping);
    Wait(60);
    vx::SoundUpdate();
    EXPECT_FALSE(vx::SoundIsPlaying(looping));
    plat::ClearHeadlessAudioCapture();
    Wait(60);
    vx::SoundUpdate();
    EXPECT_EQ(Heard(), Samples(2646, 0));

    // Played again, it loops again.
    vx::SoundPlay(looping);
    Wait(60);
    vx::SoundUpdate();
    EXPECT_TRUE(vx::SoundIsPlaying(looping));
}

TEST_F(SoundPlayback, AnOggSoundGetsItsOwnFormatAndLoopsInItsBuffer)
{
    ASSERT_TRUE(WriteWithSndfile(folder / "loop.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100,
                                 Sine(4410, 1, 44100, 440, 8000)));   // 100 ms
    vx::OggSound sound;
    EXPECT_EQ(sound.Load((folder / "loop.ogg").c_str()), 1);
    plat::AudioFormat format;
    uint32_t size;
    ASSERT_TRUE(plat::GetAudioBufferInfo(sound.buffer, &format, &size));
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.rate, 44100u);
    EXPECT_EQ(format.bits, 16);
    EXPECT_EQ(size, 4410u * 2);

    int looping = vx::SoundLoad((folder / "loop.ogg").c_str());
    int once = vx::SoundLoad((folder / "loop.ogg").c_str());
    vx::SoundSetLooping(looping);
    EXPECT_EQ(vx::SoundSetVolume(looping, 0.5f), 0);   // Ogg buffers take the WAV controls too
    vx::SoundPlay(looping);
    vx::SoundPlay(once);
    Wait(350);
    EXPECT_TRUE(vx::SoundIsPlaying(looping));
    EXPECT_FALSE(vx::SoundIsPlaying(once));
    vx::SoundStop(looping);
    EXPECT_FALSE(vx::SoundIsPlaying(looping));
}

TEST_F(SoundPlayback, VoicePoolStartsTheFirstCopyNotPlaying)
{
    Samples ramp = Ramp(4410);   // 100 ms
    int pool[10];
    for (int& handle : pool)
        handle = LoadMono("deng.wav", ramp);
    for (int i = 0; i < 3; i++)
        vx::SoundPlay(pool[i]);
    PlayPooled(pool);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(vx::SoundIsPlaying(pool[i]), i < 4) << "copy " << i;

    // Once all have run out, the first copy is taken again, and it sounds.
    Wait(150);
    plat::ClearHeadlessAudioCapture();
    PlayPooled(pool);
    EXPECT_TRUE(vx::SoundIsPlaying(pool[0]));
    EXPECT_FALSE(vx::SoundIsPlaying(pool[1]));
    Wait(10);
    EXPECT_EQ(Heard(), Part(ramp, 0, 441));

    // Ten playing: nothing more starts.
    for (int i = 0; i < 10; i++)
        PlayPooled(pool);
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(vx::SoundIsPlaying(pool[i])) << "copy " << i;
}

TEST_F(SoundPlayback, Mp3FollowsThePlayerStates)
{
    // 250 ms
    ASSERT_TRUE(WriteMp3(folder / "tune.mp3", 1, 44100, Sine(11025, 1, 44100, 440, 8000)));
    int mp3 = vx::SoundLoad((folder / "tune.mp3").c_str());
    // Loaded means stopped at the start, which counts as playing.
    EXPECT_TRUE(vx::SoundIsPlaying(mp3));
    EXPECT_EQ(vx::SoundPause(mp3), 0);   // a stopped player may pause
    EXPECT_FALSE(vx::SoundIsPlaying(mp3));
    EXPECT_EQ(vx::SoundPlayResult(mp3), 0);
    EXPECT_EQ(vx::SoundPlayResult(mp3), vx::MP3_PLAY_REFUSED);   // already running
    EXPECT_EQ(vx::SoundSetPan(mp3, 1.0f), 0);                    // no effect, no failure
    EXPECT_EQ(vx::SoundSetFrequency(mp3, 8000), 0);
    EXPECT_EQ(vx::SoundSetVolume(mp3, 0.5f), 0);
    Wait(100);
    EXPECT_TRUE(vx::SoundIsPlaying(mp3));
    vx::SoundStop(mp3);
    EXPECT_TRUE(vx::SoundIsPlaying(mp3));   // stopped in mid-file
    vx::SoundPlay(mp3);
    Wait(400);
    EXPECT_FALSE(vx::SoundIsPlaying(mp3));   // ran out: at its end
    // Stop and play cannot bring back a sound that is at its end; only a rewind can.
    vx::SoundStop(mp3);
    vx::SoundPlay(mp3);
    Wait(20);
    EXPECT_FALSE(vx::SoundIsPlaying(mp3));
    vx::SoundSetLooping(mp3);
    vx::SoundUpdate();
    EXPECT_TRUE(vx::SoundIsPlaying(mp3));
    Wait(100);
    EXPECT_TRUE(vx::SoundIsPlaying(mp3));
}

//------------------------------------------------------------------------------------------------
// Volume, pan and the mixer
//------------------------------------------------------------------------------------------------

TEST_F(SoundPlayback, VolumeAndPanTables)
{
    struct { float volume; int32_t hundredths; } volumes[] = {
        {0.0f, -10000}, {1.0f / 64, -1806}, {0.5f, -301}, {63.0f / 64, -7}, {1.0f, 0},
        {3.0f, 0},      {-0.5f, -10000},    {0.0156f, -10000},
    };
    for (const auto& v : volumes)
        EXPECT_EQ(vx::VolumeToHundredthsDb(v.volume), v.hundredths) << v.volume;
    struct { float pan; int32_t hundredths; } pans[] = {
        {1.0f, -10000}, {-1.0f, 10000}, {-0.25f, 2500}, {0.0f, 0}, {3.0f, -10000}, {-7.0f, 10000},
        {0.12345f, -1234},
    };
    for (const auto& p : pans)
        EXPECT_EQ(vx::PanToHundredthsDb(p.pan), p.hundredths) << p.pan;
    EXPECT_EQ(vx::VolumeTableEntry(0), -10000);
    EXPECT_EQ(vx::VolumeTableEntry(1), -1806);
    EXPECT_EQ(vx::VolumeTableEntry(32), -301);
    EXPECT_EQ(vx::VolumeTableEntry(63), -7);
    EXPECT_EQ(vx::VolumeTableEntry(64), 0);
    for (int i = 1; i < 64; i++)
        EXPECT_LT(vx::VolumeTableEntry(i), vx::VolumeTableEntry(i + 1)) << i;
}

TEST_F(SoundPlayback, TwoSoundsPannedApartLandInTheirChannelsAtTheirLevels)
{
    Samples a = Sine(4410, 1, 44100, 441, 10000);
    Samples b = Sine(4410, 1, 44100, 1000, 8000);
    int left = LoadMono("a.wav", a);
    int right = LoadMono("b.wav", b);
    EXPECT_EQ(vx::SoundSetVolume(left, 0.5f), 0);   // -3.01 dB
    EXPECT_EQ(vx::SoundSetPan(left, 1.0f), 0);      // right side silenced
    EXPECT_EQ(vx::SoundSetPan(right, -0.5f), 0);    // left side 50 dB down
    plat::ClearHeadlessAudioCapture();
    vx::SoundPlay(left);
    vx::SoundPlay(right);
    Wait(100);
    Samples mixed = plat::HeadlessAudioCapture();
    ASSERT_EQ(mixed.size(), 2u * 4410);
    double gainA = std::pow(10.0, -301 / 2000.0), gainB = std::pow(10.0, -5000 / 2000.0);
    int worst = 0;
    for (size_t i = 0; i < 4410; i++) {
        int expectedLeft = int(std::lround(a[i] * gainA + b[i] * gainB));
        worst = std::max(worst, std::abs(mixed[2 * i] - expectedLeft));
        worst = std::max(worst, std::abs(mixed[2 * i + 1] - b[i]));
    }
    EXPECT_LE(worst, 1);
}

TEST_F(SoundPlayback, MixerResamplesByRateAndFrequencyAndKeepsChannelsApart)
{
    // 8-bit stereo at 22050 Hz: every source frame spans two output frames, the second
    // interpolated halfway to the next. The samples stay below the mixer's limiter.
    Bytes frames;
    for (int i = 0; i < 2205; i++) {
        frames.push_back(uint8_t(28 + (i * 3) % 200));
        frames.push_back(200);
    }
    int slow = Load("stereo8.wav", PcmWav(2, 22050, 8, frames));
    plat::ClearHeadlessAudioCapture();
    vx::SoundPlay(slow);
    Wait(50);
    Samples mixed = plat::HeadlessAudioCapture();
    ASSERT_EQ(mixed.size(), 2u * 2205);
    for (size_t k = 0; k + 1 < 1100; k++) {
        float at = float((frames[2 * k] - 128) * 256);
        float next = float((frames[2 * k + 2] - 128) * 256);
        ASSERT_EQ(mixed[4 * k], int16_t(at)) << k;
        ASSERT_NEAR(mixed[4 * k + 2], (at + next) / 2, 1.0) << k;
        ASSERT_EQ(mixed[4 * k + 1], (200 - 128) * 256) << k;
        ASSERT_EQ(mixed[4 * k + 3], (200 - 128) * 256) << k;
    }
    EXPECT_TRUE(vx::SoundIsPlaying(slow));
    Wait(51);
    EXPECT_FALSE(vx::SoundIsPlaying(slow));

    // Half the frequency: the same sound lasts twice as long.
    int tone = LoadMono("tone.wav", Ramp(4410));
    EXPECT_EQ(vx::SoundSetFrequency(tone, 22050), 0);
    vx::SoundPlay(tone);
    Wait(190);
    EXPECT_TRUE(vx::SoundIsPlaying(tone));
    Wait(20);
    EXPECT_FALSE(vx::SoundIsPlaying(tone));
    EXPECT_EQ(vx::SoundSetFrequency(tone, 50), plat::AUDIO_INVALIDPARAM);
    EXPECT_EQ(vx::SoundSetFrequency(tone, 0), 0);   // back to the recorded rate
}

TEST_F(SoundPlayback, LoudSoundsTogetherBendTowardFullScaleInsteadOfClipping)
{
    // A ramp up to -1 dBFS (29204) alone passes unchanged; two copies together reach nearly twice
    // full scale, and the sum must never fall while the inputs rise, keep rising well past the
    // knee, and stay inside full scale.
    Samples ramp(4410);
    for (size_t i = 0; i < ramp.size(); i++)
        ramp[i] = int16_t(29204 * int(i) / int(ramp.size() - 1));
    int one = LoadMono("one.wav", ramp), two = LoadMono("two.wav", ramp);
    plat::ClearHeadlessAudioCapture();
    vx::SoundPlay(one);
    Wait(100);
    EXPECT_EQ(Heard(), ramp);

    plat::ClearHeadlessAudioCapture();
    vx::SoundPlay(one);
    vx::SoundPlay(two);
    Wait(100);
    Samples both = Heard();
    ASSERT_EQ(both.size(), ramp.size());
    for (size_t i = 0; i < both.size(); i++) {
        int sum = 2 * ramp[i];
        if (sum <= 29500) {
            ASSERT_EQ(both[i], sum) << i;
        }
        if (i > 0) {
            ASSERT_GE(both[i], both[i - 1]) << i;
            if (sum < 36000) {
                ASSERT_GT(both[i], both[i - 1]) << i;
            }
        }
    }
    EXPECT_LT(both.back(), 32767);
    EXPECT_GT(both.back(), 32000);
}

TEST_F(SoundPlayback, WithoutAnAudioDeviceEverythingFailsQuietly)
{
    vx::SoundShutdown();
    Start(false);
    EXPECT_TRUE(vx::SoundRegistryExists());
    EXPECT_EQ(vx::SoundDeviceCount(), 0);
    ASSERT_TRUE(WriteMp3(folder / "a.mp3", 1, 44100, Sine(4410, 1, 44100, 440, 8000)));
    int wav = LoadMono("a.wav", Ramp(4410));
    int mp3 = vx::SoundLoad((folder / "a.mp3").c_str());
    EXPECT_EQ(wav, 1);
    EXPECT_EQ(mp3, 2);
    vx::SoundSetLooping(wav);
    EXPECT_EQ(vx::SoundPlayResult(wav), vx::SOUND_E_FAIL);
    EXPECT_EQ(vx::SoundSetVolume(wav, 0.5f), vx::SOUND_E_FAIL);
    EXPECT_EQ(vx::SoundSetPan(wav, 0.5f), vx::SOUND_E_FAIL);
    EXPECT_EQ(vx::SoundSetFrequency(wav, 22050), vx::SOUND_E_FAIL);
    EXPECT_EQ(vx::SoundPause(wav), vx::SOUND_E_FAIL);
    EXPECT_EQ(vx::SoundPlayResult(mp3), vx::MP3_PLAY_REFUSED);
    vx::SoundUpdate();
    EXPECT_FALSE(vx::SoundIsPlaying(wav));
    EXPECT_FALSE(vx::SoundIsPlaying(mp3));
}

TEST_F(SoundPlayback, DeviceListIsFilledWhenTheDeviceOpens)
{
    ASSERT_EQ(vx::SoundDeviceCount(), 1);
    EXPECT_STREQ(vx::SoundDeviceName(0), "Vantrex headless audio");
    EXPECT_STREQ(vx::SoundDeviceName(1), "");
}

}  // namespace
