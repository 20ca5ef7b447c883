// The main menu: the title, four items, the game's own pointer, a ball and paddle playing by
// themselves and the seaside around them. Every game starts and ends here.
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/player_files.h"
#include "game/player_settings.h"
#include "game/replays.h"

#include <algorithm>
#include <cmath>

using namespace vx;

// The strip frame and height of each item, in the order they are drawn and tested.
enum MenuItem { NewGame, Continue, Highscores, QuitItem, MenuItemCount };
static const int itemFrames[MenuItemCount] = {0, 4, 2, 1};
static const float itemOffsets[MenuItemCount] = {-96, 0, 96, 192};

static float ItemY(int item)
{
    return game.halfH + itemOffsets[item];
}

static bool PointerOver(int item)
{
    return ImagesOverlap(game.pointerHotspotImage, game.pointerX, game.pointerY, 0,
                         game.menuItemsImage, game.halfW, ItemY(item), itemFrames[item]);
}

// Up and Down (a pad's d-pad) put the pointer on the item above or below the one it is on, or
// nearest to; with Enter (or a pad's A, which is the left button) the menu needs no mouse.
static void MenuArrowKeys()
{
    int step = KeyHit(KeyDownArrow) ? 1 : KeyHit(KeyUpArrow) ? -1 : 0;
    if (step == 0)
        return;
    int nearest = 0;
    for (int item = 1; item < MenuItemCount; item++)
        if (std::fabs(ItemY(item) - game.pointerY) < std::fabs(ItemY(nearest) - game.pointerY))
            nearest = item;
    int item = PointerOver(nearest) ? nearest + step : nearest;
    item = std::clamp(item, 0, MenuItemCount - 1);
    MoveMouse(int(game.halfW), int(ItemY(item)));
}

void WakeSeagulls()
{
    for (int i = 0; i < 10; i++) {
        Seagull& s = game.seagulls[i];
        s.frame = Rand(0, 64);
        s.state = Flying;
        s.x = float(Rnd(0, game.W));
        s.y = float(Rnd(0, game.H * 0.6f));
        s.vx = float(Rnd(-1, 1));
        s.vy = float(Rnd(-1, 1));
        s.health = 1.0f;
    }
}

// Birds the pointer touches cry and fly off, as fast as they are far from it.
static void ScareSeagulls()
{
    for (Seagull& s : game.seagulls) {
        if (s.state == Absent)
            continue;
        if (ImagesOverlap(game.pointerHotspotImage, game.pointerX, game.pointerY, 0,
                          s.image, s.x, s.y, s.frame)) {
            PlayPooled(game.SeagullVoices);
            s.vx = s.x - game.pointerX;
            s.vy = s.y - game.pointerY;
        }
    }
}

static void AfterGame()
{
    // The game's replay is linked to its row by now: only then may the folder be pruned.
    PruneReplays();
    Restart(game.seagullsSound);
    WakeSeagulls();
    SelectFont(game.gameFont);
    game.savedOnQuit = false;
}

// A level may have tinted the backdrop for its evening; the menu is always shown untinted.
static void WhiteBackdrop()
{
    SetImageTint(game.backdropImage, 255, 255, 255);
}

// A minute without the player in the menu: the best game there is plays by itself until the
// player moves, clicks or presses a key.
constexpr int AttractFrames = 60 * 60;

static bool PlayerActive()
{
    return MouseXSpeed() != 0 || MouseYSpeed() != 0 || MouseZSpeed() != 0 || MouseButtons() != 0 ||
           GetChar() != 0;
}

static void AttractMode()
{
    std::string path = BestReplay();
    if (path.empty())
        return;
    std::string error;
    if (!WatchReplay(path, WatchAttract, &error)) {
        DebugLog(Concat("attract mode: ", (path + ": " + error).c_str()));
        const std::string demo = DataPath("data/demo.mvr");
        if (path == demo || !WatchReplay(demo, WatchAttract, &error))
            return;
    }
    WhiteBackdrop();
    Restart(game.seagullsSound);
    SelectFont(game.gameFont);
    FlushMouse();
    FlushKeys();
}

// The version line, with what the player must know under it, each on a line of its own.
static void DrawMenuNotes(bool playable, bool saveHeld)
{
    std::vector<std::string> lines = {"Version " + std::string(GameVersion)};
    if (!playable)
        lines.push_back(LevelFileProblem());
    if (!saveHeld)
        lines.push_back("Another Marivole is running on these files: this one plays, but does not "
                        "write the saved game.");
    float y = game.H - 18 * float(lines.size());
    for (const std::string& line : lines) {
        DrawShadowText(0, y, line.c_str(), false, false);
        y += 18;
    }
}

void FrontEnd()
{
    FlushMouse();
    ResizeImage(game.titleImage, 512, 128);
    SetImageTint(game.titleImage, 255, 255, 255);
    CentreImageHotspot(game.titleImage);
    WhiteBackdrop();
    ResetBalls();
    game.balls[0].x = 560;
    game.balls[0].y = 20;
    Restart(game.seagullsSound);
    WakeSeagulls();
    int idleFrames = 0;
    bool saveHeld = HoldSave();

    while (FrameStep()) {
        DrawImage(game.backdropImage, 0, 0, 0);
        if (game.framePhase % 90 == 0)
            TintEvening(game.titleImage);
        DrawImage(game.titleImage, int(game.halfW), 64, 0);
        if (KeyHit(KeyEscape))
            return;

        if (PlayerActive())
            idleFrames = 0;
        else if (++idleFrames >= AttractFrames) {
            AttractMode();
            idleFrames = 0;
        }

        game.pointerX = float(MouseX());
        game.pointerY = float(MouseY());
        MenuArrowKeys();
        game.pointerX = float(MouseX());
        game.pointerY = float(MouseY());
        for (int item = 0; item < MenuItemCount; item++)
            DrawImage(game.menuItemsImage, game.halfW, ItemY(item), itemFrames[item]);
        DrawImage(game.pointerImage, game.pointerX, game.pointerY, 0);

        DemoMoveBall();
        DemoMovePaddle();
        DrawBalls();
        DrawPaddle();
        ScareSeagulls();

        // An item is chosen when the left button comes up over it, not when it goes down.
        // A damaged level file is not played: its levels would end the game at once and
        // overwrite the save and the table with what they made of it.
        const bool playable = LevelFileProblem().empty();
        if (MouseReleased(1) || KeyHit(KeyEnter)) {
            if (playable && PointerOver(NewGame)) {
                PlayGame();
                WhiteBackdrop();
                HighscoreCheck();
                AfterGame();
            }
            if (playable && PointerOver(Continue)) {
                game.continueRequested = true;
                ReadSave();
                PlayGame();
                WhiteBackdrop();
                HighscoreCheck();
                AfterGame();
                game.continueRequested = false;
            }
            if (PointerOver(Highscores)) {
                RefreshHighscores();
                HighscoreTable();
                WhiteBackdrop();
                Restart(game.seagullsSound);
                WakeSeagulls();
                SelectFont(game.gameFont);
            }
            if (PointerOver(QuitItem))
                return;
        }

        UpdateSeagulls();
        UpdateDroppings();
        DrawSeagulls();
        DrawSplashes();
        DrawBullets();
        DrawExplosions();
        DrawBrickExplosions();
        DrawWater();
        // A game that leaves the save to another asks again now and then: the other may have
        // ended.
        if (game.framePhase % 60 == 0)
            saveHeld = HoldSave();
        DrawMenuNotes(playable, saveHeld);
        DrawDroppings();
        DrawClouds();
        SoundKeys();

        Flip();
        WaitFrame();
        game.framePhase = (game.framePhase + 1) % 720;
    }
}
