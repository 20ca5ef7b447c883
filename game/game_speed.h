// Game speed: play at a share of 60 frames a second with the same rules every frame, so a slowed
// game is the same game, slower (game_speed.cpp).
#pragma once
