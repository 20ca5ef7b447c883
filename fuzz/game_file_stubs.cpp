// The game record and stand-ins for the engine's image calls, so the game's file readers link
// without a graphics device. The targets set the brick image handle first, so the level reader
// never asks for the image; reaching a stand-in is a fault of the target.
#include "game/game_state.h"

#include <cstdlib>

GameState game;

namespace vx {

int LoadFramedImageFromPack(const VString&, int, int, int, int) { abort(); }
void ResizeImage(int, int, int) { abort(); }
int ScreenWidth() { abort(); }

}  // namespace vx
