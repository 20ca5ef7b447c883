// One game from its first (or saved) level to its end, the set-up of each level, and the banner
// that ends a level.
#include "game/game_data.h"
#include "game/game_speed.h"
#include "game/game_state.h"
#include "game/music.h"
#include "game/player_files.h"
#include "game/player_settings.h"
#include "game/replays.h"

using namespace vx;

static void ClearSeagulls()
{
    for (Seagull& s : game.seagulls) s.state = Absent;
}

uint32_t PlayGame()
{
    game.levelNumber = 0;
    ResetGame();
    if (game.continueRequested) {
        game.levelNumber = game.savedLevel;
        game.lives = game.savedLives;
        game.score = game.shownScore = game.savedScore;
        game.nextLifeScore = game.savedNextLife;
    }
    FlushMouse();
    FlushKeys();
    // Held to the player's speed from here, as set from the pause too; the lowest is the game's.
    BeginGamePace();
    // The keys are fixed from here to the game's end: its replay holds them.
    activeKeys = playerSettings.keys;
    ApplyPadKeys(activeKeys);
    BeginGameRecording();
    PlayResult result = PlayLevels();
    EndGameRecording(result);
    EndGamePace();
    // The keys hold for a whole game (its replay keeps those of its start): a change made from
    // the pause counts from the next one.
    activeKeys = playerSettings.keys;
    ApplyPadKeys(activeKeys);

    // Every game starts from the stored layout: put back the bricks this one broke.
    ResetBalls();
    ClearSeagulls();
    LoadLevels();
    return game.score;
}

PlayResult PlayLevels()
{
    PlayResult result = Cleared;
    // A continued game says where it picks up.
    NameLevelAtNextServe(game.continueRequested);
    do {
        ClearSeagulls();
        SetupLevel(game.levelNumber);
        KeepLevelOnSuddenEnd(game.levelNumber);
        result = PlayLevel();
        KeepLevelOnSuddenEnd(-1);
        // A replay stopped by its viewer ends its game where it stands.
        if (JournalEnded())
            return result;
        if (result == Quit) {
            game.savedOnQuit = true;
            SaveLeftGame(game.levelNumber);
        }
        FlushMouse();
        FlushKeys();
        game.levelNumber += 1;
        if (result == Cleared && game.levelNumber >= LevelCount) {
            ShowLevelEnd(false);
            game.savedOnQuit = false;
            break;
        }
    } while (result == Cleared);
    return result;
}

void SetupLevel(int32_t level)
{
    // Each level its own evening: the larger the amount, the redder the light.
    int amount = Rand(0, 100);
    SetImageTint(game.backdropImage, 255, 255 - amount, 255 - amount);
    for (const Cloud& c : game.clouds)
        SetImageTint(c.image, 255, 255 - amount, 255 - amount);
    SetImageTint(game.parachuteImage, 255, 255 - amount, 255 - amount);

    for (Bonus& b : game.bonuses) b.kind = NoBonus;

    const int refreshed = (level % 17) * 30;
    for (int k = 0; k < refreshed; k++) {
        Seagull& s = game.seagulls[k];
        s.frame = Rand(0, 64);
        s.state = Absent;
        s.x = Rnd(0, game.W);
        s.y = Rnd(0, game.halfH);
        s.vx = Rnd(-1, 1);
        s.vy = Rnd(-1, 1);
        s.health = 1.0f;
    }

    game.currentLevel = level;
    MusicForLevel(level);
    ResetBalls();
    SyncProbes();
    game.fogOn = false;
    game.fogTimer = 720.0f;
}

void ShowLevelEnd(bool cleared)
{
    int banner = cleared ? game.wellDoneImage : game.gameOverImage;
    MusicAtLevelEnd(cleared, game.levelNumber);
    for (int n = 180; n >= 1; n--) {
        // A loop like every other: closing the window ends the banner too, and a minimised
        // window waits here instead of drawing into a lost device.
        if (!FrameStep())
            return;
        DrawBackdrop();
        DrawWater();
        DrawExplosions();
        DrawBrickExplosions();
        DrawImage(banner, game.halfW, game.halfH - 90 + float(n), 0);
        DrawHud();
        DuckMusicThisFrame();
        MusicFrame();
        Flip();
        WaitFrame();
        game.framePhase = (game.framePhase + 1) % 720;
    }
}
