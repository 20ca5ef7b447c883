#include "game/game_speed.h"
