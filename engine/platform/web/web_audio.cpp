// The page's sound: the engine's mixer pulled by a ScriptProcessor node of a Web Audio context
// at 44100 Hz stereo.
//
// Browsers hold a new audio context back until the player clicks or presses a key, so the
// device opens at once and begins to sound with the first click or key (WakeAudio). The node
// asks for its next block on the page's main thread, while the game's loop waits for its frame;
// a block of 2048 frames (46 ms) outlasts the longest frame the game makes.
#include "engine/platform/audio/audio_out.h"
#include "engine/platform/web/web_internal.h"

#include <emscripten.h>

#include <cstdio>

namespace {

constexpr int kBlockFrames = 2048;
int16_t block[2 * kBlockFrames];
bool audioOpen;

}  // namespace

// Called by the node for each block: mixes frames into the block and returns its address.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* vx_web_mix_audio(int frames)
{
    if (frames > kBlockFrames)
        frames = kBlockFrames;
    plat::MixAudio(block, frames);
    return block;
}

EM_JS(bool, StartPageAudio, (int rate, int blockFrames), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context)
        return false;
    var context;
    try {
        context = new Context({sampleRate: rate});
    } catch (e) {
        return false;
    }
    if (context.sampleRate != rate) {
        context.close();
        return false;
    }
    var node = context.createScriptProcessor(blockFrames, 0, 2);
    node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        var frames = left.length;
        var samples = Module._vx_web_mix_audio(frames) >> 1;
        for (var i = 0; i < frames; i++) {
            left[i] = HEAP16[samples + 2 * i] / 32768;
            right[i] = HEAP16[samples + 2 * i + 1] / 32768;
        }
    };
    node.connect(context.destination);
    Module.audioContext = context;
    Module.audioNode = node;
    return true;
});

EM_JS(void, StopPageAudio, (), {
    if (Module.audioNode)
        Module.audioNode.disconnect();
    if (Module.audioContext)
        Module.audioContext.close();
    Module.audioNode = null;
    Module.audioContext = null;
});

EM_JS(void, ResumePageAudio, (), {
    if (Module.audioContext && Module.audioContext.state == 'suspended')
        Module.audioContext.resume();
});

namespace plat {

bool WebOpenAudio()
{
    if (audioOpen)
        return true;
    audioOpen = StartPageAudio(kMixRate, kBlockFrames);
    if (!audioOpen)
        fprintf(stderr, "web: this browser offers no 44100 Hz audio; the game stays silent\n");
    return audioOpen;
}

void WebCloseAudio()
{
    if (!audioOpen)
        return;
    StopPageAudio();
    audioOpen = false;
}

int WebListAudioDevices(char names[][128], int max)
{
    if (!audioOpen || !names || max < 1)
        return 0;
    snprintf(names[0], 128, "%s", "Web Audio");
    return 1;
}

void web::WakeAudio()
{
    ResumePageAudio();
}

}  // namespace plat
