// libFuzzer target: the GIF decoder. Every input must be refused with nothing left behind, or
// give at least one frame, each a whole picture of the logical screen within the limits.
#include "engine/platform/codecs.h"

#include <cstdlib>

// Frames are screen-sized, so a hostile screen would make every input allocate and clear
// hundreds of megabytes; a smaller budget for all frames keeps the run fast and still reaches
// the same checks (the screen's own limit stays the decoder's).
constexpr int64_t kBudget = int64_t(1) << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::GifFile gif;
    if (!plat::DecodeGif(data, size, &gif, kBudget)) {
        if (!gif.frames.empty() || gif.screenWidth || gif.screenHeight || gif.globalTableCount)
            abort();   // a refusal leaves an empty file
        return 0;
    }
    const size_t pixels = size_t(gif.screenWidth) * gif.screenHeight;
    if (gif.frames.empty() || pixels == 0 || gif.screenWidth > plat::kGifMaxSide ||
        gif.screenHeight > plat::kGifMaxSide ||
        int64_t(pixels) * int64_t(gif.frames.size()) > kBudget)
        abort();
    if (gif.globalTableCount && gif.globalTable.size() != 256 * 3)
        abort();
    for (const plat::GifFrame& frame : gif.frames) {
        if (frame.argb.size() != pixels || frame.width > plat::kGifMaxSide ||
            frame.height > plat::kGifMaxSide ||
            (frame.localTableCount && frame.localTable.size() != 256 * 3))
            abort();
    }
    return 0;
}
