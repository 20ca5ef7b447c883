// The frames of one level: the serve, the play loop in its painter's order, and the pause with
// its frozen frame and magnified window around ball 0.
#include "game/game_state.h"
#include "game/help_screen.h"
#include "game/key_bindings.h"
#include "game/music.h"
#include "game/options_screen.h"
#include "game/player_settings.h"
#include "game/replays.h"

#include <algorithm>

using namespace vx;

// The pause screen's two targets while a level is played, so the serve can pause too.
static int pauseZoomTarget, pauseSnapshotTarget;

static void Screenshot()
{
    // A replay's recorded F11 is not the viewer's wish for a picture.
    if (JournalPlaying())
        return;
    SaveScreenshot("MVshot.jpg");
}

// Whether the next serve names its level (the first of a continued game), and for how long.
static bool nameLevelAtServe;
constexpr int LevelNameFrames = 120;

void NameLevelAtNextServe(bool named)
{
    nameLevelAtServe = named;
}

// "LEVEL n" over the boat, as the bonus caught is named in play but higher, clear of the ball on
// the deck; fading out over its last third.
static void DrawServedLevelName(int framesLeft)
{
    const int alpha = std::min(255, framesLeft * 255 * 3 / LevelNameFrames);
    const int red = DrawColourRed(), green = DrawColourGreen(), blue = DrawColourBlue();
    const float x = std::clamp(game.paddleX, 60.0f, game.W - 60.0f), y = game.paddleY - 70;
    VString name = Concat("LEVEL ", Str(game.levelNumber + 1));
    SetDrawColour(0, 0, 0, alpha / 2);
    DrawText(x + 3, y + 3, name, true, true);
    SetDrawColour(red, green, blue, alpha);
    DrawText(x, y, name, true, true);
    SetDrawColour(red, green, blue, 255);
}

void Serve()
{
    FlushMouse();
    FlushKeys();
    int countdown = 180;
    int levelNameFrames = nameLevelAtServe ? LevelNameFrames : 0;
    nameLevelAtServe = false;
    SetPaddleWidth(0);
    game.cannonOn = false;
    game.cannonReload = 50;
    game.paddleSlowdown = 1.0f;
    ClearSplatCanvas();
    for (Bullet& b : game.bullets) b.active = false;
    for (Dropping& d : game.droppings) d.active = false;
    Restart(game.seagullsSound);

    for (;;) {
        if (!FrameStep())
            return;
        DrawBackdrop();
        if (playerSettings.cloudsBehindBricks) DrawCloudImages();
        game.paddleX += MouseXSpeed();
        game.paddleX += KeyboardSteering();
        ClampPaddle();
        BobPaddle();
        // Ball 0 rides on the deck: half the boat's height and half the ball's above its centre.
        game.balls[0].x = game.paddleX + 2;
        game.balls[0].y = game.paddleY - 22 - 8;
        SyncProbes();

        DrawPaddle();
        DrawBalls();
        UpdateBullets();
        UpdateDroppings();
        DrawBricks();
        DrawSeagulls();
        DrawWater();
        DrawSplashes();
        DrawBullets();
        DrawExplosions();
        DrawBrickExplosions();
        DrawDroppings();
        if (playerSettings.cloudsBehindBricks) MoveClouds(); else DrawClouds();
        DrawFog();
        DrawFogLights();
        DrawHud();
        if (game.framePhase % 60 < 30)
            DrawImage(game.serveHintImage, game.paddleX + float(PaddleWidth() / 2), game.paddleY, 0);
        if (levelNameFrames > 0) {
            DrawServedLevelName(levelNameFrames--);
            DuckMusicThisFrame();
        }
        SoundKeys();

        game.framePhase = (game.framePhase + 1) % 720;
        Flip();
        if (ActionHit(ActionScreenshot)) Screenshot();
        WaitFrame();
        // A player who went to another window is not served to; one who pauses is not either.
        // The countdown waits while the pause lasts.
        bool lost = FocusLost() != 0;
        bool paused = !FirstVersionReplayPlaying() && (ActionHit(ActionPause) || KeyHit(KeyF1));
        if ((lost || paused) && pauseZoomTarget != 0)
            PauseScreen(pauseZoomTarget, pauseSnapshotTarget);
        if (MouseReleased(2) || MouseReleased(1) || ActionHit(ActionFire) || KeyHit(KeyEscape)) {
            FlushMouse();
            return;
        }
        if (countdown == 0)
            return;
        countdown -= 1;
    }
}

void PauseWindow(float x, float y, int* left, int* top)
{
    float l = x <= game.halfW ? std::max(0.0f, x - 160) : std::min(x - 160, game.W - 320);
    float t = y <= float(int(game.halfH)) ? std::max(0.0f, y - 120) : std::min(y - 120, game.H - 240);
    *left = int(l);
    *top = int(t);
}

// The pause's doors, in the order the hint line shows them. Up and Down (a pad's d-pad) light
// one; Enter or the left button (a pad's A) takes it. Nothing is lit at first, so a click alone
// does what it always did in a pause: nothing.
enum PauseDoor { PauseResume, PauseOptions, PauseHelp, PauseDoorCount };
constexpr int KeyH = 0x48, KeyO = 0x4F;

static std::string PauseDoorText(int door)
{
    switch (door) {
    case PauseResume: return KeyName(activeKeys.key[ActionPause]) + " resume";
    case PauseOptions: return "O options";
    default: return "H help";
    }
}

// One line near the bottom, under the magnified window's usual place and over the water.
static void DrawPauseDoors(int lit)
{
    constexpr float gap = 32;
    const std::string pad = "pad: d-pad chooses, A takes";
    float width = gap * float(int(PauseDoorCount)) + float(TextWidth(pad.c_str()));
    for (int door = 0; door < PauseDoorCount; door++)
        width += float(TextWidth(PauseDoorText(door).c_str()));
    const float y = game.H - 64;
    float x = game.halfW - width / 2;
    for (int door = 0; door < PauseDoorCount; door++) {
        const std::string text = PauseDoorText(door);
        const int w = TextWidth(text.c_str());
        if (door == lit) {
            SetDrawColour(255, 255, 255, 50);
            DrawRectangle(int(x) - 8, int(y) - 4, w + 16, LineHeight() + 8, 1);
            SetDrawColour(255, 230, 150, 180);
            DrawRectangle(int(x) - 8, int(y) - 4, w + 16, LineHeight() + 8, 0);
        }
        SetDrawColour(255, 255, 255, 255);
        DrawShadowText(x, y, text.c_str(), false, false);
        x += float(w) + gap;
    }
    SetDrawColour(200, 210, 220, 255);
    DrawShadowText(x, y, pad.c_str(), false, false);
    SetDrawColour(255, 255, 255, 255);
}

// The door the player takes this frame (-1 for none): O or H at once, or the one the arrow keys
// lit taken with Enter or the pad's A.
static int ChosenPauseDoor(int* lit)
{
    if (KeyHit(KeyUpArrow))
        *lit = *lit <= 0 ? PauseDoorCount - 1 : *lit - 1;
    if (KeyHit(KeyDownArrow))
        *lit = (*lit + 1) % PauseDoorCount;
    int door = KeyHit(KeyO) ? PauseOptions : KeyHit(KeyH) ? PauseHelp : -1;
    if (*lit >= 0 && (KeyHit(KeyEnter) || MouseReleased(1)))
        door = *lit;
    return door;
}

void PauseScreen(int zoomTarget, int snapshotTarget)
{
    FlushKeys();
    int left, top;
    PauseWindow(game.balls[0].x, game.balls[0].y, &left, &top);

    SetDrawTarget(SelectImageFrame(zoomTarget, 0));
    SetClearColor(0);
    ClearScreen();
    SetDrawTarget(BackBufferTarget());
    CopyRectangle(uint32_t(left), uint32_t(top), 320u, 240u, 0u, 0u, BackBufferTarget(), zoomTarget);
    CopyRectangle(0u, 0u, uint32_t(game.W), uint32_t(game.H), 0u, 0u, BackBufferTarget(), snapshotTarget);
    ResizeImage(zoomTarget, game.W, game.H);

    // The paused player may go elsewhere with the mouse; play takes it back.
    CapturePointer(false);
    PauseGameMusic(true);
    int lit = -1;
    for (;;) {
        if (!FrameStep())
            break;
        if (KeyHit(KeyF1) || ActionHit(ActionPause))
            break;
        // The pause of a first-version replay's game had nothing to choose: the keys and the
        // click stay for play to read, as they did then.
        int door = FirstVersionReplayPlaying() ? -1 : ChosenPauseDoor(&lit);
        if (door == PauseResume)
            break;
        if (door == PauseOptions)
            OptionsScreenInGame();
        if (door == PauseHelp)
            HelpScreen();
        SetClearColor(0);
        ClearScreen();
        DrawImage(snapshotTarget, 0, 0, 0);
        SetImageAlpha(zoomTarget, 180);
        DrawImage(zoomTarget, 0, 0, 0);
        DrawShadowText(game.halfW, 0.25f * game.H, "PAUSE", true, false);
        DrawPauseDoors(lit);
        Flip();
    }
    PauseGameMusic(false);
    CapturePointer(true);
}

// One pass of play, between the frame step and the frame pacing: the backdrop, every update and
// draw in the painter's order, the flip, and the frame counter. Returns false when the level
// ends, with how in *result (Quit on Escape, Cleared when no countable brick is left, GameOver
// when no life is left); the banner is the caller's. Nothing after the flip reads framePhase
// before the next pass, so counting the frame here is the same as counting it after the pause.
bool PlayFrame(PlayResult* result)
{
    DrawBackdrop();
    if (playerSettings.cloudsBehindBricks) DrawCloudImages();
    if (KeyHit(KeyEscape)) {
        *result = Quit;
        return false;
    }
    FireCannon();
    if (game.cannonTimer < game.cannonReload) game.cannonTimer += 1;
    ControlPaddle();
    if (!MoveBalls() && game.lives != 0) Serve();

    UpdateBonuses();
    DrawPaddle();
    UpdateBullets();
    UpdateDroppings();
    // The bricks are counted before the lives: a level cleared as the last ball sinks counts.
    if (DrawBricks() == 0) {
        *result = Cleared;
        return false;
    }
    DrawBonuses();
    DrawBalls();
    UpdateSeagulls();
    DrawSeagulls();
    DrawDroppings();
    if (playerSettings.cloudsBehindBricks) MoveClouds(); else DrawClouds();
    DrawSplashes();
    DrawBullets();
    DrawExplosions();
    DrawBrickExplosions();
    DrawFlashes();
    DrawWater();
    DrawFog();
    DrawFogLights();
    DrawHud();
    SoundKeys();
    DrawCaughtBonusName();
    Flip();

    if (game.lives == 0) {
        *result = GameOver;
        return false;
    }
    game.framePhase = (game.framePhase + 1) % 720;
    return true;
}

PlayResult PlayLevel()
{
    // A level reached after the player asked to stop (its predecessor's banner was closed) is
    // left as Escape leaves it, so the game is saved at the level that would have come next.
    if (CloseRequested())
        return Quit;
    int zoomTarget = CreateShownTargetImage(320, 240);
    int snapshotTarget = CreateShownTargetImage(int(game.W), int(game.H));
    pauseZoomTarget = zoomTarget;
    pauseSnapshotTarget = snapshotTarget;
    PlayResult result = Cleared;
    FlushMouse();
    FlushKeys();
    FocusLost();   // a focus lost in the menu is not a reason to pause this level
    CapturePointer(true);
    for (Seagull& s : game.seagulls) s.state = Absent;
    game.caughtBonusFrames = 0;     // a name caught in the last level (or another game) is gone
    Serve();

    for (;;) {
        if (!FrameStep()) {
            // Closing the window in play keeps the game as Escape does; a device that cannot
            // be restored yet ends the level as cleared.
            result = CloseRequested() ? Quit : Cleared;
            break;
        }
        if (!PlayFrame(&result)) {
            if (result != Quit) ShowLevelEnd(result == Cleared);
            // The level cleared as the last ball sank counts, but no life is left to play on.
            if (result == Cleared && game.lives == 0) {
                ShowLevelEnd(false);
                result = GameOver;
            }
            break;
        }
        if (ActionHit(ActionScreenshot)) Screenshot();
        WaitFrame();
        // Losing the focus pauses, and only the player ends the pause.
        bool lost = FocusLost() != 0;
        if (lost || KeyHit(KeyF1) || ActionHit(ActionPause))
            PauseScreen(zoomTarget, snapshotTarget);
    }
    pauseZoomTarget = pauseSnapshotTarget = 0;
    CapturePointer(false);
    FreeImage(zoomTarget);
    FreeImage(snapshotTarget);
    return result;
}
