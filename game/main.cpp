// Marivole: the executable is a thin main over the engine's process entry.
#include "engine/vantrex.h"

static void GameMain()
{
}

int main(int argc, char** argv)
{
    return vx::RunProgram(argc, argv, GameMain);
}
