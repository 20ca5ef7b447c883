// vxtool: command-line access to the engine's data formats, for modders and for tests.
#include "commands.h"
#include "engine/vantrex.h"

#include <cstdio>
#include <cstring>

// Each entry has a name matched against the first argument, a summary line printed by Usage, and
// the function that runs the command. The table order is both the listing order and the matching
// order.
static const Command commands[] = {
    {"anim", "anim frames IN OUTDIR        write every frame of a GIF or AVI as PNG", AnimCommand},
    {"image", "image decode IN OUT.png      decode a picture as the engine does, write it as PNG",
     ImageCommand},
    {"levels", "levels build LEVELDIR OUT.mv | levels dump IN.mv OUTDIR | levels check IN",
     LevelsCommand},
    {"lzrw3", "lzrw3 compress|decompress IN OUT  LZRW3-A on whole files", Lzrw3Command},
    {"pack", "pack create|list|extract ...  make, list and unpack pack files", PackCommand},
    {"replay", "replay info|verify FILE       a Marivole replay's header, or play it to check it",
     ReplayCommand},
    {"sound", "sound decode IN OUT.wav      decode a sound as the engine does, write it as PCM WAV",
     SoundCommand},
    {"transform", "transform encode|decode IN OUT [--key TEXT]  encipher or decipher a data file",
     TransformCommand},
};

// ToolMain returns nothing, so it sets this for main to return after RunProgram. It stays 0 for
// "--version".
static int exitCode = 0;
// This holds all of argv, with the program name at index 0, so the command name is args[1].
static Arguments args;

static void Usage(FILE* to)
{
    fputs("usage: vxtool COMMAND [ARGUMENTS]     (vxtool COMMAND --help for each)\n\n"
          "Works on the data formats of the Vantrex engine.\n\n", to);
    for (const Command& command : commands)
        fprintf(to, "  %s\n", command.summary);
    fputs("  --help                       show this text\n"
          "  --version                    show the engine version\n", to);
}

// The result is true only when every byte was written and the close succeeded. An empty vector
// produces an empty file.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is evaluated before ok is tested, so the file is closed even after a short write.
    return fclose(file) == 0 && ok;
}

static void ToolMain()
{
    // With no command the usage goes to stdout and the exit code is 2. An explicit "--help" or
    // "-h" exits with 0.
    if (args.size() < 2 || args[1] == "--help" || args[1] == "-h") {
        Usage(stdout);
        exitCode = args.size() < 2 ? 2 : 0;
        return;
    }
    if (args[1] == "--version") {
        printf("vxtool %s\n", VANTREX_VERSION);
        return;
    }
    for (const Command& command : commands) {
        if (args[1] == command.name) {
            // The command receives only the arguments after its name: "vxtool sound decode a.ogg
            // b.wav" passes {"decode", "a.ogg", "b.wav"}.
            exitCode = command.run(Arguments(args.begin() + 2, args.end()));
            return;
        }
    }
    fprintf(stderr, "vxtool: unknown command '%s'\n\n", args[1].c_str());
    Usage(stderr);
    exitCode = 2;
}

int main(int argc, char** argv)
{
    // Filled before RunProgram because ToolMain takes no parameters and reads its arguments from
    // here.
    args.assign(argv, argv + argc);
    vx::RunProgram(argc, argv, ToolMain);
    return exitCode;
}
