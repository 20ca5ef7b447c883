// Playing a level of the edited set on trial, with the game's own serve, play, pause and banner.
// The game's record is taken whole before and put back after, so the editor, the menu and the
// next game see nothing of the trial; and none of the game's files is written: no save (the
// sudden end keeps no level, KeepLevelOnSuddenEnd stays -1), no table, no replay.
#include "engine/vantrex.h"
#include "game/editor/editor.h"
#include "game/game_speed.h"
#include "game/key_bindings.h"
#include "game/music.h"
#include "game/player_settings.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace vx;

namespace {

int32_t livesKept;

// At every frame step: a life lost in the frame before is given back, so the lives never run
// out (a ball lost takes one at most a frame, and the level starts with three).
void GiveLivesBack()
{
    game.lives = std::max(game.lives, livesKept);
}

// The evening light a level tints the scenery with, taken off again as the menu does.
void WhiteScenery()
{
    SetImageTint(game.backdropImage, 255, 255, 255);
    for (const Cloud& c : game.clouds)
        SetImageTint(c.image, 255, 255, 255);
    SetImageTint(game.parachuteImage, 255, 255, 255);
}

}    // namespace

bool TestPlayLevel(int level, bool unlimitedLives)
{
    if (level < 0 || level >= LevelCount)
        return true;
    auto before = std::make_unique<GameState>();
    std::memcpy(static_cast<void*>(before.get()), &game, sizeof game);
    const KeyBindings keysBefore = activeKeys;

    // The set as the game reads it: its own handle in every brick.
    std::memcpy(game.bricks, editedSet.bricks, sizeof game.bricks);
    for (auto& cells : game.bricks)
        for (Brick& b : cells)
            b.image = game.brickImage;
    game.levelNumber = level;
    ResetGame();
    game.continueRequested = false;
    for (Seagull& s : game.seagulls)
        s.state = Absent;
    FlushMouse();
    FlushKeys();
    BeginGamePace();
    activeKeys = playerSettings.keys;
    ApplyPadKeys(activeKeys);
    livesKept = game.lives;
    if (unlimitedLives)
        SetFrameHook(GiveLivesBack);

    SetupLevel(level);
    NameLevelAtNextServe(true);
    PlayLevel();
    // The trial plays the level's music; the editor has the menu's.
    MusicForMenu();

    SetFrameHook(nullptr);
    EndGamePace();
    activeKeys = keysBefore;
    ApplyPadKeys(activeKeys);
    std::memcpy(static_cast<void*>(&game), before.get(), sizeof game);
    WhiteScenery();
    FlushMouse();
    FlushKeys();
    return !CloseRequested();
}
