// vxtool image: pictures as the engine's decoders see them.
#include "commands.h"
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"

#include <cstdio>

static const char* imageUsage =
    "usage: vxtool image decode IN OUT.png\n"
    "\n"
    "Decodes a PNG, JPEG, BMP or DDS picture with the engine's own decoders and writes the\n"
    "32-bit ARGB pixels it produced as a PNG file.\n";

// Decodes the bytes at IN's resolved path with whichever of the engine's decoders accepts them,
// then re-encodes the ARGB result as PNG. Exit code 1 covers a failed read, decode, encode or
// write, and the size is printed only once OUT is written.
int ImageCommand(const Arguments& args)
{
    if (args.size() == 1 && args[0] == "--help") {
        fputs(imageUsage, stdout);
        return 0;
    }
    if (args.size() != 3 || args[0] != "decode") {
        fputs(imageUsage, stderr);
        return 2;
    }
    const std::string& in = args[1];
    const std::string& out = args[2];
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(plat::ResolvePath(in.c_str()), &bytes, size_t(1) << 30)) {
        fprintf(stderr, "vxtool: cannot read '%s'\n", in.c_str());
        return 1;
    }
    plat::Picture picture;
    if (!plat::DecodePicture(bytes.data(), bytes.size(), &picture)) {
        fprintf(stderr, "vxtool: '%s' is not a picture the engine can decode\n", in.c_str());
        return 1;
    }
    std::vector<uint8_t> png;
    // Rows are width * 4 bytes apart, one 32-bit ARGB word per pixel, so a 10-pixel-wide picture
    // has 40-byte rows.
    if (!plat::EncodePicture(plat::PICTURE_PNG, picture.argb.data(), picture.width,
                             picture.height, picture.width * 4, &png) ||
        !WriteWholeFile(out, png)) {
        fprintf(stderr, "vxtool: cannot write '%s'\n", out.c_str());
        return 1;
    }
    printf("%s: %d x %d\n", in.c_str(), picture.width, picture.height);
    return 0;
}
