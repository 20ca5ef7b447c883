// The game's whole life between the engine's entry and its shutdown: the mode, the window, the
// seed, the assets, then the screens in their fixed order.
#include "game/editor/editor.h"
#include "game/game_state.h"
#include "game/music.h"
#include "game/options.h"
#include "game/player_files.h"
#include "game/player_settings.h"

using namespace vx;

void GameMain()
{
    LoadPlayerSettings();
    // The first game started on the player's folder keeps the save for its whole run.
    HoldSave();
    // --window and --fullscreen choose for this run only; the settings keep their own choice.
    bool fullScreen = options.fullScreen < 0 ? playerSettings.fullScreen : options.fullScreen == 1;
    SetGraphicMode(800, 600, 32, fullScreen ? FullScreenMode : WindowedMode, NoWindowBoxes);
    if (!fullScreen)
        RestoreWindowPlace();
    // A window left where it opened is nothing to keep (a --window run changes no setting).
    const KeptWindow opened = WindowPlaceNow();
    SetPlayfield();
    SetWindowTitle(Concat("Marivole", GameVersion));
    SetWindowIcon(101);
    HidePointer();
    // The game draws its own pointer; the mouse is held only while a level is played.
    CapturePointer(false);
    OnWindowModeChange(KeepWindowMode);
    KeepGameOnSuddenEnd();
    // The engine's calendar: a headless run has a fixed one and so the same seed every time.
    SeedRnd(CalendarSeconds());
    // The intro's logo is on screen before the other pictures are decoded: they are decoded as
    // the intro's frames go by, and what is left of them when it ends.
    DeferPictureDecoding(1);
    StartLoadingAssets();
    ApplySoundSettings();
    SelectFont(game.gameFont);
    // --edit: straight into the editor, without the intro or the menu, and out when it ends.
    if (options.edit) {
        FinishLoadingAssets();
        MusicForMenu();
        KeepEditsOnSuddenEnd(true);
        EditorScreen();
        KeepEditsOnSuddenEnd(false);
        KeepWindowPlace(opened);
        ReleaseSave();
        ShowPointer();
        return;
    }
    Intro();
    FinishLoadingAssets();
    FrontEnd();
    WriteHighscores();
    ClosingScreen();
    KeepWindowPlace(opened);
    ReleaseSave();
    ShowPointer();
}
