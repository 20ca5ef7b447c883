// The game's music as heard in the mixer's output: the track of each scene and quarter of the
// levels, the crossfade when the quarter changes, the pause keeping the place, the duck under a
// banner, M and "music = no"; and the options screen's music row.
#include "engine/data/pack_file.h"
#include "engine/platform/audio.h"
#include "engine/platform/codecs.h"
#include "engine/platform/headless_control.h"
#include "game/music.h"
#include "game/options_screen.h"
#include "game/player_settings.h"
#include "game_fixture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Frames = std::vector<int16_t>;   // interleaved stereo

// A track of the built pack decoded whole, once for every test.
const Frames& Reference(const char* track)
{
    static std::map<std::string, Frames> decoded;
    Frames& frames = decoded[track];
    if (frames.empty()) {
        vx::PackFile pack;
        pack.Open(MARIVOLE_GAME_DIR "/data/MUSIC.VPF");
        int index = pack.FindEntry(track);
        EXPECT_GE(index, 0) << track;
        if (index < 0)
            return frames;
        plat::DecodedSound sound;
        EXPECT_TRUE(plat::DecodeOgg(pack.EntryData(index), size_t(pack.EntrySize(index)), &sound));
        const int16_t* p = reinterpret_cast<const int16_t*>(sound.pcm.data());
        frames.assign(p, p + sound.pcm.size() / 2);
    }
    return frames;
}

// The reference's sample at a frame and side, the track looping on.
int Sample(const Frames& ref, size_t frame, int side)
{
    return ref[2 * (frame % (ref.size() / 2)) + size_t(side)];
}

Frames Mix(size_t frames)
{
    Frames out(2 * frames);
    for (size_t done = 0; done < frames;) {
        int n = int(std::min<size_t>(1500, frames - done));
        plat::MixAudio(out.data() + 2 * done, n);
        done += size_t(n);
    }
    return out;
}

// How many samples of out differ by more than 2 from gain times the reference from frame from.
size_t Misses(const Frames& out, const Frames& ref, size_t from, double gain = 1.0)
{
    size_t misses = 0;
    for (size_t k = 0; k < out.size() / 2; k++)
        for (int side = 0; side < 2; side++)
            if (std::abs(out[2 * k + size_t(side)] - gain * Sample(ref, from + k, side)) > 2.0)
                misses++;
    return misses;
}

// The game with the music at full level (the engine's gain 1, so the output is the track sample
// for sample), nothing else sounding, and its settings file in the test's own folder.
class GameMusic : public GameTest {
protected:
    void SetUp() override { Start("100000 end\n"); }
    void Start(const std::string& script)
    {
        ASSERT_NO_FATAL_FAILURE(StartGame(script));
        const char* config = getenv("XDG_CONFIG_HOME");
        ASSERT_NE(config, nullptr);
        testsConfig = config;
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        playerSettings = PlayerSettings();
        playerSettings.musicVolume = 100;
        ForgetMusic();
        ApplySoundSettings();
    }
    void TearDown() override
    {
        ForgetMusic();
        playerSettings = PlayerSettings();
        ApplySoundSettings();
        if (!testsConfig.empty())
            setenv("XDG_CONFIG_HOME", testsConfig.c_str(), 1);
        GameTest::TearDown();
    }
    std::string testsConfig;
};

TEST_F(GameMusic, EachSceneAndQuarterHasItsTrack)
{
    struct Case {
        MusicScene scene;
        int level;
        const char* track;
    } cases[] = {
        {MenuMusic, 0, "music\\menu.ogg"},       {LevelMusic, 0, "music\\play1.ogg"},
        {LevelMusic, 24, "music\\play1.ogg"},    {LevelMusic, 25, "music\\play2.ogg"},
        {LevelMusic, 49, "music\\play2.ogg"},    {LevelMusic, 50, "music\\play3.ogg"},
        {LevelMusic, 74, "music\\play3.ogg"},    {LevelMusic, 75, "music\\play4.ogg"},
        {LevelMusic, 99, "music\\play4.ogg"},    {GameOverMusic, 40, "music\\gameover.ogg"},
        {WellDoneMusic, 99, "music\\welldone.ogg"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(MusicTrack(c.scene, c.level), c.track) << c.scene << " " << c.level;
}

// What is heard a second and a half after each step of a game: the new track from its first
// sample once the crossfade is over, or the one before going on where it was.
TEST_F(GameMusic, EachStepOfAGameIsHeard)
{
    enum Step { Menu, Level, Lost, Won };
    struct Case {
        const char* name;
        Step step;
        int level;
        const char* heard;
        bool fromStart;
    } steps[] = {
        {"the menu", Menu, 0, "music\\menu.ogg", true},
        {"the first level, from the menu", Level, 0, "music\\play1.ogg", true},
        {"a level of the same quarter", Level, 1, "music\\play1.ogg", false},
        {"a continued game at level 60", Level, 59, "music\\play3.ogg", true},
        {"a cleared level's banner", Won, 59, "music\\play3.ogg", false},
        {"the game lost", Lost, 59, "music\\gameover.ogg", true},
        {"back in the menu", Menu, 0, "music\\menu.ogg", true},
        {"the last quarter", Level, 99, "music\\play4.ogg", true},
        {"the last level cleared", Won, 99, "music\\welldone.ogg", true},
        {"the game-over banner after it", Lost, 100, "music\\welldone.ogg", false},
    };
    constexpr size_t kListen = 44100 * 3 / 2, kTail = 4410;
    const char* last = nullptr;
    size_t lastAt = 0;   // the frame of the last track heard at the end of the last step
    for (const Case& c : steps) {
        SCOPED_TRACE(c.name);
        if (c.step == Menu)
            MusicForMenu();
        else if (c.step == Level)
            MusicForLevel(c.level);
        else
            MusicAtLevelEnd(c.step == Won, c.level);
        const Frames out = Mix(kListen);
        const Frames tail(out.end() - 2 * kTail, out.end());
        const size_t at = (c.fromStart ? 0 : lastAt) + kListen - kTail;
        EXPECT_EQ(Misses(tail, Reference(c.heard), at), 0u) << c.heard << " at frame " << at;
        if (!c.fromStart) {
            EXPECT_STREQ(last, c.heard);
        }
        last = c.heard;
        lastAt = at + kTail;
    }
}

// From one quarter to the next: the old track goes on and down over a second as the new one comes
// up from its first sample, on equal-power curves.
TEST_F(GameMusic, ANewQuarterCrossfadesOverASecond)
{
    const Frames& play1 = Reference("music\\play1.ogg");
    const Frames& play2 = Reference("music\\play2.ogg");
    MusicForLevel(24);
    Mix(7000);
    MusicForLevel(25);
    const Frames out = Mix(44100 + 2000);
    for (size_t k = 0; k < 44100 + 2000; k += 5) {
        double x = std::min(1.0, double(k) / 44100.0);
        for (int side = 0; side < 2; side++) {
            double expect = Sample(play1, 7000 + k, side) * std::cos(x * M_PI / 2) +
                            Sample(play2, k, side) * std::sin(x * M_PI / 2);
            ASSERT_NEAR(out[2 * k + size_t(side)], expect, 3.0) << "frame " << k;
        }
    }
}

// The game's pause stops the track where it is: the frames the pause lasted are silent, and the
// track goes on from the sample it stopped at.
Frames pauseOutput;
void MixAFrame()
{
    Frames frame(2 * 735);
    plat::MixAudio(frame.data(), 735);
    pauseOutput.insert(pauseOutput.end(), frame.begin(), frame.end());
}

TEST_F(GameMusic, ThePauseKeepsThePlace)
{
    ASSERT_NO_FATAL_FAILURE(Start("20 key press 80\n100000 end\n"));   // P ends the pause
    const Frames& play = Reference("music\\play1.ogg");
    MusicForLevel(3);
    EXPECT_EQ(Misses(Mix(3000), play, 0), 0u);
    const int zoom = vx::CreateShownTargetImage(320, 240);
    const int snapshot = vx::CreateShownTargetImage(int(game.W), int(game.H));
    // Each frame of the pause mixes a sixtieth of a second, as the audio device would.
    pauseOutput.clear();
    vx::SetFrameHook(MixAFrame);
    PauseScreen(zoom, snapshot);
    vx::SetFrameHook(nullptr);
    ASSERT_GT(pauseOutput.size(), 2u * 735 * 10);
    for (int16_t s : pauseOutput)
        ASSERT_EQ(s, 0);
    EXPECT_TRUE(vx::MusicPlaying());
    EXPECT_EQ(Misses(Mix(5000), play, 3000), 0u);
}

// A banner takes play's track down about 6 dB, ramped over some frames, and the frames of play
// after it bring it back; a phrase under its own banner keeps its level.
TEST_F(GameMusic, ABannerDucksPlaysTrack)
{
    const Frames& play = Reference("music\\play2.ogg");
    MusicForLevel(30);
    size_t at = 0;
    auto gainNow = [&]() {   // the gain heard over the next 1000 frames
        const Frames out = Mix(1000);
        double dot = 0, power = 0;
        for (size_t k = 0; k < 1000; k++) {
            double r = Sample(play, at + k, 0);
            dot += out[2 * k] * r;
            power += r * r;
        }
        at += 1000;
        return dot / power;
    };
    EXPECT_NEAR(gainNow(), 1.0, 0.01);
    std::vector<int> levels;
    for (int frame = 0; frame < 20; frame++) {
        DuckMusicThisFrame();
        MusicFrame();
        levels.push_back(MusicLevelNow());
    }
    EXPECT_EQ(levels.front(), 99) << "a ramp, not a step";
    EXPECT_EQ(levels.back(), 85);
    Mix(1000);
    at += 1000;
    EXPECT_NEAR(20 * std::log10(gainNow()), -6.0, 0.1);
    for (int frame = 0; frame < 20; frame++)
        SoundKeys();   // play's frames
    EXPECT_EQ(MusicLevelNow(), 100);
    Mix(1000);
    at += 1000;
    EXPECT_NEAR(gainNow(), 1.0, 0.01);

    MusicAtLevelEnd(false, 30);
    for (int frame = 0; frame < 20; frame++) {
        DuckMusicThisFrame();
        MusicFrame();
    }
    EXPECT_EQ(MusicLevelNow(), 100);
}

// The banner at a level's end, as the game shows it: the duck heard in the output, down within a
// third of a second and held for the rest of the banner.
TEST_F(GameMusic, TheLevelEndBannerIsHeardDucked)
{
    const Frames& play = Reference("music\\play1.ogg");
    game.levelNumber = 4;
    MusicForLevel(4);
    plat::ClearHeadlessAudioCapture();
    ShowLevelEnd(true);
    const Frames out = plat::HeadlessAudioCapture();
    ASSERT_GT(out.size(), 2u * 44100 * 2);
    std::vector<double> gains;   // every 50 ms
    for (size_t from = 0; from + 2205 <= out.size() / 2; from += 2205) {
        double dot = 0, power = 0;
        for (size_t k = from; k < from + 2205; k++) {
            double r = Sample(play, k, 1);
            dot += out[2 * k + 1] * r;
            power += r * r;
        }
        gains.push_back(20 * std::log10(dot / power));
    }
    EXPECT_GT(gains[0], -1.5) << "a ramp, not a step";
    for (size_t i = 7; i < gains.size(); i++)
        ASSERT_NEAR(gains[i], -6.0, 0.2) << i * 50 << " ms";
    for (size_t i = 1; i < gains.size(); i++)
        ASSERT_LT(std::abs(gains[i] - gains[i - 1]), 2.5) << "no jump at " << i * 50 << " ms";
}

// M silences the music with the rest and keeps its place; "music = no" stops it and decodes
// nothing, and "yes" brings the scene's track back.
TEST_F(GameMusic, MuteAndMusicOff)
{
    ASSERT_NO_FATAL_FAILURE(Start("3 key press 77\n100000 end\n"));
    MusicForLevel(0);
    for (int frame = 0; frame < 6 && vx::FrameStep(); frame++)
        SoundKeys();
    EXPECT_TRUE(playerSettings.mute);
    EXPECT_EQ(MusicLevelNow(), 0);
    Mix(1000);   // the level's 20 ms glide
    for (int16_t s : Mix(4000))
        ASSERT_EQ(s, 0);
    EXPECT_TRUE(vx::MusicPlaying());
    EXPECT_TRUE(ReadSettingsFile(nullptr).mute);

    playerSettings.mute = false;
    playerSettings.music = false;
    ApplySoundSettings();
    Mix(44100);
    EXPECT_FALSE(vx::MusicPlaying());
    EXPECT_EQ(plat::MusicDecodedBytes(), 0u);
    MusicForLevel(30);   // the scene moves on while the music is off
    EXPECT_FALSE(vx::MusicPlaying());

    playerSettings.music = true;
    ApplySoundSettings();
    EXPECT_EQ(Misses(Mix(3000), Reference("music\\play2.ogg"), 0), 0u);
}

// Without data/MUSIC.VPF the game goes on in silence through every scene, and the debug log
// says so once.
TEST_F(GameMusic, WithoutTheMusicPackTheGamePlaysSilently)
{
    std::filesystem::remove(folder / "data" / "MUSIC.VPF");
    MusicForMenu();
    MusicForLevel(0);
    MusicForLevel(30);
    MusicAtLevelEnd(false, 40);
    for (int frame = 0; frame < 3; frame++)
        ASSERT_TRUE(vx::FrameStep());
    EXPECT_FALSE(vx::MusicPlaying());
    for (int16_t s : Mix(4000))
        ASSERT_EQ(s, 0);
    const std::string log = ReadText(folder / "debug.log");
    const size_t said = log.find("MUSIC.VPF; the game plays without music");
    EXPECT_NE(said, std::string::npos) << log;
    EXPECT_EQ(said, log.rfind("MUSIC.VPF; the game plays without music")) << log;
}

// The options screen's music row: the arrows step the level by 10 with off below 0, Enter turns
// it off and on; each change is written and heard.
TEST_F(GameMusic, TheOptionsRowSetsTheMusic)
{
    constexpr int Down = 40, LeftArrow = 37, RightArrow = 39, Enter = 13, Escape = 27;
    auto options = [&](const std::vector<int>& codes) {
        std::string script;
        int frame = 3;
        for (int code : codes) {
            script += std::to_string(frame) + " key press " + std::to_string(code) + "\n";
            frame += 2;
        }
        ASSERT_NO_FATAL_FAILURE(Start(script + "200 end\n"));
        vx::FlushKeys();
        vx::FlushMouse();
        vx::MouseReleased(1);
    };
    ASSERT_NO_FATAL_FAILURE(options({Down, Down, Down, Down, Down, LeftArrow, LeftArrow, Escape}));
    playerSettings.musicVolume = 10;
    MusicForMenu();
    OptionsScreen();
    EXPECT_FALSE(playerSettings.music);
    EXPECT_EQ(playerSettings.musicVolume, 0);
    EXPECT_FALSE(ReadSettingsFile(nullptr).music);
    Mix(44100);
    EXPECT_FALSE(vx::MusicPlaying());

    ASSERT_NO_FATAL_FAILURE(
        options({Down, Down, Down, Down, Down, RightArrow, RightArrow, RightArrow, Enter, Enter, Escape}));
    playerSettings.music = false;
    playerSettings.musicVolume = 0;
    ApplySoundSettings();
    MusicForMenu();
    OptionsScreen();
    EXPECT_TRUE(playerSettings.music);
    EXPECT_EQ(playerSettings.musicVolume, 20);
    EXPECT_EQ(ReadSettingsFile(nullptr).musicVolume, 20);
    EXPECT_TRUE(vx::MusicPlaying());
    EXPECT_EQ(MusicLevelNow(), 20);
}

}  // namespace
