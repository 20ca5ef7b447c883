// vxtool: command-line access to the engine's data formats, for modders and for tests.
#include "engine/vantrex.h"

#include <cstdio>
#include <cstring>

static const char* usage =
    "usage: vxtool COMMAND [ARGUMENTS]\n"
    "\n"
    "Works on the data formats of the Vantrex engine.\n"
    "\n"
    "  --help       show this text\n"
    "  --version    show the engine version\n";

static int exitCode = 0;
static int argCount;
static char** args;

static void ToolMain()
{
    if (argCount < 2 || strcmp(args[1], "--help") == 0 || strcmp(args[1], "-h") == 0) {
        fputs(usage, stdout);
        exitCode = argCount < 2 ? 2 : 0;
        return;
    }
    if (strcmp(args[1], "--version") == 0) {
        printf("vxtool %s\n", VANTREX_VERSION);
        return;
    }
    fprintf(stderr, "vxtool: unknown command '%s'\n\n%s", args[1], usage);
    exitCode = 2;
}

int main(int argc, char** argv)
{
    argCount = argc;
    args = argv;
    vx::RunProgram(argc, argv, ToolMain);
    return exitCode;
}
