// vxtool anim: animations as the engine's readers see them, one PNG per frame.
#include "commands.h"
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// The help text goes to stdout for "--help" alone. Any other argument list that is not "frames IN
// OUTDIR" sends it to stderr with exit code 2.
static const char* animUsage =
    "usage: vxtool anim frames IN OUTDIR\n"
    "\n"
    "Decodes an animation as the engine loads it and writes every frame as OUTDIR/frame_NNNN.png\n"
    "(NNNN the frame index from 0000), making OUTDIR when it is missing. A file that starts with\n"
    "\"GIF\" gives its composed frames at the size of its logical screen, transparency kept as\n"
    "alpha; anything else is read as an AVI and gives its video frames stretched to 256 x 256.\n";

static bool WriteFrame(const std::string& folder, int index, const uint32_t* argb, int width,
                       int height)
{
    // Index 7 gives "frame_0007.png". From 10000 on, the number simply grows past four digits, and
    // 32 bytes hold the name for any int index.
    char name[32];
    snprintf(name, sizeof name, "frame_%04d.png", index);
    std::vector<uint8_t> png;
    std::string path = folder + "/" + name;
    // The stride is width * 4 because each ARGB pixel is one 32-bit word. A failed encode and a
    // failed write give the same message.
    if (!plat::EncodePicture(plat::PICTURE_PNG, argb, width, height, width * 4, &png) ||
        !WriteWholeFile(path, png)) {
        fprintf(stderr, "vxtool: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// in is the path as typed and is used only in messages; file is the resolved path that is read.
// Every frame is written before anything is printed, so a failed write stops the command with no
// summary.
static int GifFrames(const std::string& in, const std::string& file, const std::string& out)
{
    std::vector<uint8_t> bytes;
    plat::GifFile gif;
    if (!plat::ReadWholeFile(file, &bytes, size_t(1) << 30)) {
        fprintf(stderr, "vxtool: cannot read '%s'\n", in.c_str());
        return 1;
    }
    if (!plat::DecodeGif(bytes.data(), bytes.size(), &gif)) {
        fprintf(stderr, "vxtool: '%s' is not a GIF the engine can show\n", in.c_str());
        return 1;
    }
    // Each composed frame covers the whole logical screen, so the screen's size, not the frame's
    // own rectangle, is the size of the picture written.
    for (size_t i = 0; i < gif.frames.size(); i++)
        if (!WriteFrame(out, int(i), gif.frames[i].argb.data(), gif.screenWidth,
                        gif.screenHeight))
            return 1;
    printf("%s: GIF %d x %d, %zu frames\n", in.c_str(), gif.screenWidth, gif.screenHeight,
           gif.frames.size());
    for (size_t i = 0; i < gif.frames.size(); i++) {
        const plat::GifFrame& f = gif.frames[i];
        std::string transparency;
        // Bit 0 of the control flags says the transparent index is in use. A frame without a
        // control block reports a delay of 0.
        if (f.hasControl && (f.control.flags & 1))
            transparency = ", transparent index " + std::to_string(f.control.transparentIndex);
        printf("  frame %zu: %d x %d at (%d, %d), delay %d/100 s, disposal %d%s\n", i, f.width,
               f.height, f.left, f.top, f.hasControl ? f.control.delay : 0, plat::GifDisposal(f),
               transparency.c_str());
    }
    return 0;
}

static int AviFrames(const std::string& in, const std::string& file, const std::string& out)
{
    // The reader is asked for 256 x 256 frames, so every frame written has that size whatever the
    // video's own width and height; the summary line reports both.
    const int side = 256;
    plat::AviVideo* video = plat::OpenAviVideo(file, side, side);
    if (!video) {
        fprintf(stderr, "vxtool: '%s' is neither a GIF nor an AVI the engine can show\n",
                in.c_str());
        return 1;
    }
    const plat::AviInfo& info = plat::AviVideoInfo(video);
    int result = 0;
    // The loop stops at the first frame that fails to write. The video is closed on both the
    // success and the failure path.
    for (int i = 0; i < info.frameCount && result == 0; i++)
        if (!WriteFrame(out, i, plat::AviReadFrame(video, i), side, side))
            result = 1;
    if (result == 0)
        printf("%s: AVI %d x %d, %d frames of %u ms, written at %d x %d\n", in.c_str(),
               info.width, info.height, info.frameCount, info.millisecondsPerFrame, side, side);
    plat::CloseAviVideo(video);
    return result;
}

int AnimCommand(const Arguments& args)
{
    if (args.size() == 1 && args[0] == "--help") {
        fputs(animUsage, stdout);
        return 0;
    }
    if (args.size() != 3 || args[0] != "frames") {
        fputs(animUsage, stderr);
        return 2;
    }
    const std::string& in = args[1];
    const std::string& out = args[2];
    std::string file = plat::ResolvePath(in.c_str());
    // The output folder is made before the input is opened. An existing one is reused, and frame
    // files already in it are overwritten.
    if (mkdir(out.c_str(), 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "vxtool: cannot make '%s'\n", out.c_str());
        return 1;
    }
    char head[3] = {};
    FILE* stream = fopen(file.c_str(), "rb");
    if (!stream) {
        fprintf(stderr, "vxtool: cannot read '%s'\n", in.c_str());
        return 1;
    }
    // A file shorter than three bytes, or with any other start, goes to the AVI reader, which
    // reports the failure when it is no AVI either.
    bool gif = fread(head, 1, 3, stream) == 3 && memcmp(head, "GIF", 3) == 0;
    fclose(stream);
    return gif ? GifFrames(in, file, out) : AviFrames(in, file, out);
}
