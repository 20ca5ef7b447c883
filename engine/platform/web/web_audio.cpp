// The page's sound: the engine's mixer pulled by an audio worklet of a Web Audio context at
// 44100 Hz stereo, or by a ScriptProcessor node where worklets are not offered (a page served
// over plain HTTP from another machine).
//
// Browsers let an audio context sound only once the player has clicked or pressed a key, and
// making one before can take a second, so the device opens at once but its context is made in
// the first click's or key's handler (WakeAudio). Until then the mixer is run by the clock into
// nothing, as a muted device would play it: sounds end when their time is up instead of all
// starting together at the first click. Either way the mixer runs on the page's main thread,
// while the game's loop waits for its frame: the worklet (its processor is in web/pre.js) keeps
// three blocks of 1024 frames queued and asks for another whenever it has played one; the
// ScriptProcessor asks for a block of 2048 frames at a time. Both outlast the longest frame the
// game makes.
#include "engine/platform/audio.h"
#include "engine/platform/web/web_internal.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBlockFrames = 2048;
int16_t block[2 * kBlockFrames];
bool audioOpen;        // the engine has the device
bool sounding;         // ... and its context has been made
bool refused;          // the browser could not make one: the device stays a muted one
double silentFrames;   // output frames the clock has run through before the context was made
double silentSince;    // when they were last counted, in milliseconds

}  // namespace

// Called by the node for each block: mixes frames into the block and returns its address.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* vx_web_mix_audio(int frames)
{
    if (frames > kBlockFrames)
        frames = kBlockFrames;
    plat::MixAudio(block, frames);
    return block;
}

// Whether a music track plays (the page's test reads it: a track the page could not decode is
// refused, and none plays).
extern "C" EMSCRIPTEN_KEEPALIVE int vx_web_music_playing()
{
    return plat::MusicPlaying() ? 1 : 0;
}

EM_JS(bool, PageHasAudio, (), {
    return !!(window.AudioContext || window.webkitAudioContext);
});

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
    Module.audioContext = context;
    if (context.audioWorklet && typeof AudioWorkletNode != 'undefined') {
        var url = URL.createObjectURL(new Blob([Module.audioWorkletSource],
                                               {type: 'application/javascript'}));
        context.audioWorklet.addModule(url).then(function() {
            if (Module.audioContext !== context)
                return;
            var node = new AudioWorkletNode(context, 'marivole-output',
                                            {numberOfInputs: 0, outputChannelCount: [2]});
            var sendBlock = function() {
                var frames = 1024;
                var samples = Module._vx_web_mix_audio(frames) >> 1;
                Module.audioBlocksMixed = (Module.audioBlocksMixed || 0) + 1;
                var block = new Float32Array(2 * frames);
                for (var i = 0; i < 2 * frames; i++)
                    block[i] = HEAP16[samples + i] / 32768;
                node.port.postMessage(block, [block.buffer]);
            };
            node.port.onmessage = sendBlock;
            for (var b = 0; b < 3; b++)
                sendBlock();
            node.connect(context.destination);
            Module.audioNode = node;
        });
        return true;
    }
    var node = context.createScriptProcessor(blockFrames, 0, 2);
    node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        var frames = left.length;
        var samples = Module._vx_web_mix_audio(frames) >> 1;
        Module.audioBlocksMixed = (Module.audioBlocksMixed || 0) + 1;
        for (var i = 0; i < frames; i++) {
            left[i] = HEAP16[samples + 2 * i] / 32768;
            right[i] = HEAP16[samples + 2 * i + 1] / 32768;
        }
    };
    node.connect(context.destination);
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
    if (!PageHasAudio()) {
        fprintf(stderr, "vantrex: this browser has no Web Audio; the game stays silent\n");
        return false;
    }
    audioOpen = true;
    sounding = false;
    silentFrames = 0;
    silentSince = emscripten_get_now();
    return true;
}

void WebCloseAudio()
{
    if (!audioOpen)
        return;
    if (sounding)
        StopPageAudio();
    audioOpen = sounding = false;
}

int WebListAudioDevices(char names[][128], int max)
{
    if (!audioOpen || !names || max < 1)
        return 0;
    snprintf(names[0], 128, "%s", "Web Audio");
    return 1;
}

void web::RunSilentAudio()
{
    if (!audioOpen || sounding)
        return;
    double now = emscripten_get_now();
    silentFrames += (now - silentSince) * kMixRate / 1000.0;
    silentSince = now;
    // A tab left in the background catches up with a second at most.
    silentFrames = std::min(silentFrames, double(kMixRate));
    while (silentFrames >= 1) {
        int frames = int(std::min(silentFrames, double(kBlockFrames)));
        bool playing = MixAudio(block, frames);
        silentFrames -= frames;
        if (!playing)
            silentFrames = 0;
    }
}

void web::WakeAudio()
{
    if (!audioOpen)
        return;
    if (sounding) {
        ResumePageAudio();
        return;
    }
    if (refused)
        return;
    sounding = StartPageAudio(kMixRate, kBlockFrames);
    if (!sounding) {
        refused = true;
        fprintf(stderr, "vantrex: this browser offers no 44100 Hz audio; the game stays silent\n");
    }
}

}  // namespace plat
