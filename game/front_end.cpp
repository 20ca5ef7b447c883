// The main menu: the title, four items, the game's own pointer, a ball and paddle playing by
// themselves and the seaside around them. Every game starts and ends here.
#include "game/editor/editor.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/help_screen.h"
#include "game/level_sets.h"
#include "game/music.h"
#include "game/options_screen.h"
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

constexpr int KeyO = 0x4F;
constexpr int KeyL = 0x4C;
constexpr int KeyE = 0x45;

static float ItemY(int item)
{
    return game.halfH + itemOffsets[item];
}

// Three small text buttons over the water at the bottom right, below the four items.
enum MenuButton { OptionsButton, HelpButton, EditorButton, MenuButtonCount };
static const char* const buttonTexts[MenuButtonCount] = {"Options (O)", "Help (F1)", "Editor (E)"};

static float ButtonRight()
{
    return game.W - 20;
}

static float ButtonY(int button)
{
    return game.H - 84 + 30.0f * float(button);
}

static float ButtonCentreX(int button)
{
    return ButtonRight() - float(TextWidth(buttonTexts[button])) / 2;
}

// The places Up and Down go through: the items, then the buttons.
constexpr int MenuPlaceCount = int(MenuItemCount) + int(MenuButtonCount);

static float PlaceX(int place)
{
    return place < MenuItemCount ? game.halfW : ButtonCentreX(place - MenuItemCount);
}

static float PlaceY(int place)
{
    if (place < MenuItemCount)
        return ItemY(place);
    return ButtonY(place - MenuItemCount) + float(LineHeight()) / 2;
}

static bool PointerOver(int place)
{
    if (place >= MenuItemCount)
        return TextButtonUnder(ButtonRight(), ButtonY(place - MenuItemCount),
                               buttonTexts[place - MenuItemCount], game.pointerX, game.pointerY);
    return ImagesOverlap(game.pointerHotspotImage, game.pointerX, game.pointerY, 0,
                         game.menuItemsImage, game.halfW, ItemY(place), itemFrames[place]);
}

// The sets the menu goes through with L (level-set line above the buttons).
static std::vector<LevelSet> menuSets;

// The place the arrow keys last put the pointer on, shown lit until the mouse moves it; -1 when
// the mouse moved last.
static int keyboardPlace = -1;

// Up and Down (a pad's d-pad) put the pointer on the item above or below the one it is on, or
// nearest to; with Enter (or a pad's A, which is the left button) the menu needs no mouse. Down
// from the last item goes on to the buttons.
static void MenuArrowKeys()
{
    if (keyboardPlace >= 0 &&
        (int(game.pointerX) != int(PlaceX(keyboardPlace)) || int(game.pointerY) != int(PlaceY(keyboardPlace))))
        keyboardPlace = -1;
    int step = KeyHit(KeyDownArrow) ? 1 : KeyHit(KeyUpArrow) ? -1 : 0;
    if (step == 0)
        return;
    int nearest = 0;
    auto distance = [](int place) {
        return std::hypot(PlaceX(place) - game.pointerX, PlaceY(place) - game.pointerY);
    };
    for (int place = 1; place < MenuPlaceCount; place++)
        if (distance(place) < distance(nearest))
            nearest = place;
    int place = PointerOver(nearest) ? nearest + step : nearest;
    place = std::clamp(place, 0, MenuPlaceCount - 1);
    MoveMouse(int(PlaceX(place)), int(PlaceY(place)));
    keyboardPlace = place;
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

// Why the editor could not open, said under the version line for a while.
static std::string editorProblem;
static int editorProblemFrames;
constexpr int EditorProblemFrames = 8 * 60;

// The editor on the set played now (the shipped set starts a copy). Back in the menu, the sets
// are listed again and the played set's levels read again: a save may have changed either.
static void OpenEditor()
{
    std::string error;
    if (!OpenEditedSet("", &error)) {
        editorProblem = "The editor cannot open the levels: " + error;
        editorProblemFrames = EditorProblemFrames;
        DebugLog(editorProblem.c_str());
        return;
    }
    editorProblemFrames = 0;
    KeepEditsOnSuddenEnd(true);
    EditorScreen();
    KeepEditsOnSuddenEnd(false);
    menuSets = ListLevelSets();
    ReadLevels();
}

// The settings file's notes are said under the version line for this long after the start; the
// options screen says them for as long as they hold.
constexpr int SettingsNotesFrames = 10 * 60;

// The version line, with what the player must know under it, each on a line of its own.
static void DrawMenuNotes(bool playable, bool saveHeld, bool settingsNotesShown)
{
    std::vector<std::string> lines = {"Version " + std::string(GameVersion)};
    if (!playable)
        lines.push_back(LevelFileProblem());
    if (!saveHeld)
        lines.push_back("Another Marivole is running on these files: this one plays, but does not "
                        "write the saved game.");
    if (settingsNotesShown)
        for (const std::string& note : settingsNotes)
            lines.push_back(note);
    if (editorProblemFrames > 0) {
        lines.push_back(editorProblem);
        editorProblemFrames--;
    }
    float y = game.H - 18 * float(lines.size());
    for (const std::string& line : lines) {
        DrawShadowText(0, y, line.c_str(), false, false);
        y += 18;
    }
}

// The menu as it was before a screen opened over it: white backdrop, the game's font, the gulls.
static void BackFromScreen()
{
    WhiteBackdrop();
    Restart(game.seagullsSound);
    WakeSeagulls();
    SelectFont(game.gameFont);
}

static void DrawMenuButtons()
{
    for (int button = 0; button < MenuButtonCount; button++) {
        const int place = MenuItemCount + button;
        DrawTextButton(ButtonRight(), ButtonY(button), buttonTexts[button],
                       keyboardPlace == place || PointerOver(place));
    }
}

// With sets of the player's own, a line above the buttons names the set played; a click or L
// goes on to the next, with its own table and save.
static std::string SetButtonText()
{
    return "Levels: " + PlayedSet().info.title + " (L)";
}

static bool OverSetButton()
{
    return menuSets.size() > 1 &&
           TextButtonUnder(ButtonRight(), ButtonY(-1), SetButtonText(), game.pointerX, game.pointerY);
}

static void NextLevelSet()
{
    size_t at = 0;
    while (at < menuSets.size() && menuSets[at].levelFile != PlayedSet().levelFile)
        at++;
    const LevelSet& next = menuSets[(at + 1) % menuSets.size()];
    PlayLevelSet(next.gameFolder ? "" : next.levelFile);
    ReadLevels();
    ReadHighscores();
}

// A soft frame behind the item the arrow keys chose.
static void DrawChosenItem()
{
    if (keyboardPlace < 0 || keyboardPlace >= MenuItemCount)
        return;
    const int w = ImageWidth(game.menuItemsImage), h = ImageHeight(game.menuItemsImage);
    const float x = game.halfW - float(ImageHotspotX(game.menuItemsImage));
    const float y = ItemY(keyboardPlace) - float(ImageHotspotY(game.menuItemsImage));
    SetDrawColour(255, 255, 255, 60);
    DrawRectangle(int(x) - 4, int(y) - 4, w + 8, h + 8, 1);
    SetDrawColour(255, 230, 150, 200);
    DrawRectangle(int(x) - 4, int(y) - 4, w + 8, h + 8, 0);
    DrawRectangle(int(x) - 3, int(y) - 3, w + 6, h + 6, 0);
    SetDrawColour(255, 255, 255, 255);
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
    int menuFrames = 0;
    keyboardPlace = -1;
    bool saveHeld = HoldSave();
    menuSets = ListLevelSets();

    while (FrameStep()) {
        // Back from a game, a showing or the editor's trial, the theme comes in again.
        MusicForMenu();
        DrawBackdrop();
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
        DrawChosenItem();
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
            if (PointerOver(int(MenuItemCount) + OptionsButton)) {
                OptionsScreen();
                BackFromScreen();
            }
            if (PointerOver(int(MenuItemCount) + HelpButton)) {
                HelpScreen();
                BackFromScreen();
            }
            if (PointerOver(int(MenuItemCount) + EditorButton)) {
                OpenEditor();
                BackFromScreen();
            }
            if (OverSetButton())
                NextLevelSet();
        } else if (KeyHit(KeyL) && menuSets.size() > 1) {
            NextLevelSet();
        } else if (KeyHit(KeyO)) {
            OptionsScreen();
            BackFromScreen();
        } else if (KeyHit(KeyF1)) {
            HelpScreen();
            BackFromScreen();
        } else if (KeyHit(KeyE)) {
            OpenEditor();
            BackFromScreen();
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
        DrawMenuNotes(playable, saveHeld, menuFrames < SettingsNotesFrames);
        DrawDroppings();
        DrawClouds();
        DrawMenuButtons();
        if (menuSets.size() > 1)
            DrawTextButton(ButtonRight(), ButtonY(-1), SetButtonText(), OverSetButton());
        SoundKeys();

        Flip();
        WaitFrame();
        game.framePhase = (game.framePhase + 1) % 720;
        if (menuFrames < SettingsNotesFrames)
            menuFrames += 1;
    }
}
