// vxtool: command-line access to the engine's data formats, for modders and for tests.
#include "engine/platform/codecs/picture.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static const char* usage =
    "usage: vxtool COMMAND [ARGUMENTS]\n"
    "\n"
    "Works on the data formats of the Vantrex engine.\n"
    "\n"
    "  image decode IN OUT.png   decode a PNG, JPEG, BMP or DDS picture as the engine does and\n"
    "                            write what it sees (32-bit ARGB) as PNG\n"
    "  --help                    show this text\n"
    "  --version                 show the engine version\n";

static int exitCode = 0;
static std::vector<std::string> args;

static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

static int ImageDecode(const std::string& in, const std::string& out)
{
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
    if (!plat::EncodePicture(plat::PICTURE_PNG, picture.argb.data(), picture.width, picture.height,
                             picture.width * 4, &png) ||
        !WriteBytes(out, png)) {
        fprintf(stderr, "vxtool: cannot write '%s'\n", out.c_str());
        return 1;
    }
    printf("%s: %d x %d\n", in.c_str(), picture.width, picture.height);
    return 0;
}

static void ToolMain()
{
    if (args.size() < 2 || args[1] == "--help" || args[1] == "-h") {
        fputs(usage, stdout);
        exitCode = args.size() < 2 ? 2 : 0;
        return;
    }
    if (args[1] == "--version") {
        printf("vxtool %s\n", VANTREX_VERSION);
        return;
    }
    if (args[1] == "image" && args.size() == 5 && args[2] == "decode") {
        exitCode = ImageDecode(args[3], args[4]);
        return;
    }
    fprintf(stderr, "vxtool: unknown command or wrong arguments\n\n%s", usage);
    exitCode = 2;
}

int main(int argc, char** argv)
{
    args.assign(argv, argv + argc);
    vx::RunProgram(argc, argv, ToolMain);
    return exitCode;
}
