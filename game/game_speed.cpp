// Frame pacing at the player's game speed. The menus and the other screens keep 60 frames a
// second; a game is held to its speed from its first frame to its last, and a game that was
// slowed at any moment is marked with the lowest speed it was played at.
#include "game/game_speed.h"
#include "game/game_state.h"
#include "game/player_settings.h"

static struct {
    bool active;
    bool replay;            // a replay's fixed speed, not the player's
    int replaySpeed;
    int lowest = FullGameSpeed;
} pace;

float FrameSecondsAt(int speed)
{
    if (!GameSpeedAllowed(speed))
        speed = FullGameSpeed;
    return FrameSeconds * float(FullGameSpeed) / float(speed);
}

// The settings file is read with clamping, but the field can be set by anything: a value off
// the steps plays at full speed rather than at a speed no table mark could name.
static int PlayerSpeed()
{
    return GameSpeedAllowed(playerSettings.gameSpeed) ? playerSettings.gameSpeed : FullGameSpeed;
}

void BeginGamePace()
{
    pace.active = true;
    pace.replay = false;
    pace.lowest = PlayerSpeed();
}

void BeginReplayPace(int speed)
{
    pace.active = true;
    pace.replay = true;
    pace.replaySpeed = GameSpeedAllowed(speed) ? speed : FullGameSpeed;
}

void EndGamePace()
{
    pace.active = false;
    pace.replay = false;
}

bool GamePaceActive()
{
    return pace.active;
}

int GameSpeedOfThisGame()
{
    return pace.lowest;
}

float PacedFrameSeconds()
{
    if (!pace.active)
        return FrameSeconds;
    if (pace.replay)
        return FrameSecondsAt(pace.replaySpeed);
    int speed = PlayerSpeed();
    if (speed < pace.lowest)
        pace.lowest = speed;
    return FrameSecondsAt(speed);
}
