// Game speed: play at a share of 60 frames a second with the same rules every frame, so a slowed
// game is the same game, slower (game_speed.cpp). Only the wall-clock length of a frame changes:
// what a frame does, and so a replay, is the same at every speed.
#pragma once

constexpr int SlowestGameSpeed = 50;        // percent of 60 frames a second
constexpr int FullGameSpeed = 100;
constexpr int GameSpeedStep = 10;

// 50, 60, ... 100. Here rather than in game_speed.cpp: the replay reader checks with it alone.
inline bool GameSpeedAllowed(int speed)
{
    return speed >= SlowestGameSpeed && speed <= FullGameSpeed && speed % GameSpeedStep == 0;
}
float FrameSecondsAt(int speed);            // what a frame is held to: 1/60 s x 100 / speed

// A game is played from now until EndGamePace (PlayGame, with its serve, pause and banners): each
// frame is held to the player's speed as it is at that frame, and the lowest is noted.
void BeginGamePace();
// A recorded game is shown from now until EndGamePace, at the speed it was played at.
void BeginReplayPace(int speed);
void EndGamePace();                         // back to 60 frames a second
bool GamePaceActive();                      // between a Begin and EndGamePace
// The lowest speed the game being played (or the last one played) was held to; 100 before any.
int GameSpeedOfThisGame();
// What WaitFrame holds the coming frame to; during a game it notes the speed played.
float PacedFrameSeconds();
