// The headless backend's virtual audio device and its controls for tests.
#include "engine/platform/audio.h"
#include "engine/platform/headless/headless_state.h"
#include "engine/platform/headless_control.h"

#include <algorithm>
#include <cstdio>

namespace plat {

// The device plays in virtual time: whenever the clock moves, the mixer is run for the output
// frames that the elapsed time holds, so a sound stops playing when its length has passed. The
// most recent output is kept for tests. This state outlives StartHeadless, like the clock.
constexpr size_t kCaptureFrames = size_t(30) * kMixRate;

static struct {
    bool open;
    uint64_t framesMixed;         // output frames since the clock's zero, mixed or skipped
    std::vector<int16_t> capture; // interleaved left, right; up to 2 x kCaptureFrames frames
} audio;

static uint64_t OutputFramesAt(uint64_t nanoseconds)
{
    uint64_t seconds = nanoseconds / 1000000000ull, rest = nanoseconds % 1000000000ull;
    return seconds * kMixRate + rest * kMixRate / 1000000000ull;
}

static void Capture(const int16_t* samples, size_t frames, bool silent)
{
    if (frames > kCaptureFrames)
        frames = kCaptureFrames;
    // Trimmed back to the latest kCaptureFrames only once it holds twice that, so a long run
    // does not move the whole capture for every few frames.
    if (audio.capture.size() + 2 * frames > 4 * kCaptureFrames) {
        size_t keep = std::min(audio.capture.size(), 2 * kCaptureFrames);
        audio.capture.erase(audio.capture.begin(), audio.capture.end() - keep);
    }
    if (silent)
        audio.capture.insert(audio.capture.end(), 2 * frames, int16_t(0));
    else
        audio.capture.insert(audio.capture.end(), samples, samples + 2 * frames);
}

void AdvanceHeadlessAudio()
{
    if (!audio.open)
        return;
    uint64_t target = OutputFramesAt(headless.clock);
    int16_t block[2 * 1024];
    while (audio.framesMixed < target) {
        int frames = int(std::min<uint64_t>(target - audio.framesMixed, 1024));
        bool sounding = MixAudio(block, frames);
        audio.framesMixed += uint64_t(frames);
        if (!sounding) {
            // Nothing plays, and nothing can start before the clock stops moving: the rest of a
            // long sleep is silence, and need not be mixed.
            uint64_t silence = uint64_t(frames) + target - audio.framesMixed;
            Capture(nullptr, size_t(std::min<uint64_t>(silence, kCaptureFrames)), true);
            audio.framesMixed = target;
            break;
        }
        Capture(block, size_t(frames), false);
    }
}

bool HeadlessOpenAudio()
{
    if (headless.noAudioDevice)
        return false;
    audio.open = true;
    audio.framesMixed = OutputFramesAt(headless.clock);
    return true;
}

void HeadlessCloseAudio()
{
    AdvanceHeadlessAudio();
    audio.open = false;
}

int HeadlessListAudioDevices(char names[][128], int max)
{
    if (!audio.open || max < 1)
        return 0;
    snprintf(names[0], 128, "%s", "Vantrex headless audio");
    return 1;
}

void SetHeadlessAudioDevice(bool present)
{
    headless.noAudioDevice = !present;
}

std::vector<int16_t> HeadlessAudioCapture()
{
    size_t keep = std::min(audio.capture.size(), 2 * kCaptureFrames);
    return std::vector<int16_t>(audio.capture.end() - keep, audio.capture.end());
}

void ClearHeadlessAudioCapture()
{
    audio.capture.clear();
}

}  // namespace plat
