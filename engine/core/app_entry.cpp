// The process entry every program shares (the game, vxtool, tests) and the engine's orderly
// shutdown.
#include "engine/internal.h"
#include "engine/platform/headless_control.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

namespace vx {

static VString commandLine;

int RunProgram(int argc, char** argv, void (*gameMain)())
{
    NoteEngineEntry(argc > 0 ? argv[0] : nullptr);
    // The command line is what follows the program's name, arguments separated by one space.
    VString line;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            Append(line, ' ');
        Append(line, VString(argv[i]));
    }
    commandLine = line;
    FlushKeys();
    ActiveFlag() = 1;
    plat::WatchStopSignals();
    // A program may never need its temporary folder, but what killed ones left still goes.
    plat::RemoveStaleTempFolders();

    if (gameMain)
        gameMain();
    NoteProgramEnd();

    ShutdownEngine();
    DestroyDXWindow();
    return 0;
}

void RunHeadless()
{
    plat::StartHeadlessIdle();
}

VString AppCommandLine()
{
    return commandLine;
}

// The registries in the order the device start-up makes them.
void CreateRegistries()
{
    CreateFontRegistry();
    SoundInit();
}

// The registries in the order the shutdown releases them.
void DestroyRegistries()
{
    DestroyFontRegistry();
    DestroyBufferRegistry();
    DestroyFileRegistry();
    DestroyImageRegistry();
    SoundShutdown();
    ClosePack();   // a pack left open would otherwise outlive the engine
}

}  // namespace vx
