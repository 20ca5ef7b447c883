// A browser may drop a page that is hidden or being closed without running it again. A level in
// play at that moment is saved there and then as Escape would leave it, so that Continue finds
// it. If the page does run again the game plays on, untouched: its next Escape, game over or last
// level writes the save again as it always does.
#include "game/game_state.h"
#include "game/player_files.h"

using namespace vx;

// The level Continue would start from if the program ended now; -1 while no level is played.
static int32_t levelToKeep = -1;

static void KeepGameInPlay()
{
    // The last life lost: the game is over, whatever the banner still shows.
    if (levelToKeep < 0 || game.lives < 1)
        return;
    SaveLeftGame(levelToKeep);
}

void KeepGameOnSuddenEnd()
{
    OnSuddenEnd(KeepGameInPlay);
}

void KeepLevelOnSuddenEnd(int32_t level)
{
    levelToKeep = level;
}
