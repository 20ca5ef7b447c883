// The mixer's volume groups: each group's level scales only the buffers put in it.
#include "engine/platform/audio.h"
#include "engine/platform/headless_control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(VolumeGroups, AGroupsLevelScalesOnlyItsOwnBuffers)
{
    std::string error;
    ASSERT_TRUE(plat::StartHeadless("100000 end\n", &error)) << error;
    ASSERT_TRUE(plat::OpenAudioDevice());
    // A second of mono 16-bit samples all at 10000; the byte count is twice the sample count.
    std::vector<int16_t> pcm(44100, 10000);
    const plat::AudioFormat mono = {1, 44100, 16};
    int effect = plat::CreateAudioBuffer(mono, plat::AUDIO_CTRL_VOLUME, pcm.data(), pcm.size() * 2);
    int ambience = plat::CreateAudioBuffer(mono, plat::AUDIO_CTRL_VOLUME, pcm.data(), pcm.size() * 2);
    // Only ambience moves to group 1, so effect stays in group 0 and group 0's gain scales it
    // alone.
    ASSERT_EQ(plat::SetAudioGroup(ambience, 1), plat::AUDIO_OK);
    EXPECT_EQ(plat::SetAudioGroup(ambience, 2), plat::AUDIO_INVALIDPARAM);
    struct Case {
        float effects, ambience;
        int16_t expected;   // both buffers play the same constant
    } cases[] = {{1.0f, 1.0f, 20000}, {1.0f, 0.0f, 10000}, {0.5f, 0.0f, 5000}, {0.0f, 0.0f, 0}};
    // Each case expects effects·10000 + ambience·10000, e.g. 0.5 and 0.0 give 5000 from the effect
    // alone.
    for (const Case& c : cases) {
        plat::SetAudioGroupGain(0, c.effects);
        plat::SetAudioGroupGain(1, c.ambience);
        plat::PlayAudioBuffer(effect, true);
        plat::PlayAudioBuffer(ambience, true);
        int16_t out[2 * 16];
        // Sixteen interleaved stereo frames; index 10 is a sample inside the chunk.
        plat::MixAudio(out, 16);
        EXPECT_EQ(out[10], c.expected) << c.effects << " " << c.ambience;
    }
    // Group gains outlast this test, so both go back to full.
    plat::SetAudioGroupGain(0, 1.0f);
    plat::SetAudioGroupGain(1, 1.0f);
    plat::CloseAudioDevice();
}

}  // namespace
