// The two screens that frame a run: the engine logo beating with the heart sound, and the
// makers' logos over the evening sea at the end.
#include "game/game_state.h"

using namespace vx;

static bool SkipKeyHit()
{
    return KeyHit(KeyEscape) || KeyHit(KeySpace) || KeyHit(KeyEnter);
}

void Intro()
{
    const int logo = game.engineLogoImage;
    FlushKeys();
    FlushMouse();
    SetClearRGB(0, 0, 0);
    int halfWidth = ImageWidth(logo) / 2;
    int halfHeight = ImageHeight(logo) / 2;
    SoundPlay(game.heartSound);

    // One beat: half size, full size at 90 degrees, half size again. A key skips to the fade.
    for (int angle = 0; angle <= 180; angle += 3) {
        if (!FrameStep())
            break;
        ClearScreen();
        if (SkipKeyHit())
            break;
        float scale = AbsF(float(SinDegInt(angle))) + 1;
        ResizeImage(logo, scale * float(halfWidth), scale * float(halfHeight));
        CentreImageHotspot(logo);
        DrawImage(logo, game.halfW, game.halfH, 0);
        Flip();
        WaitFrame();
    }

    FlushKeys();
    FlushMouse();
    Restart(game.heartSound);
    for (int n = 240; n >= 4; n -= 4) {
        if (!FrameStep())
            break;
        ClearScreen();
        if (SkipKeyHit())
            break;
        DrawImage(logo, game.halfW, game.halfH, 0);
        SetImageTint(logo, n, n, n);    // seen from the next frame on
        Flip();
        WaitFrame();
    }
    SoundStop(game.heartSound);
    ResizeImage(logo, 512, 128);
}

void ClosingScreen()
{
    FlushKeys();
    FlushMouse();
    int framesLeft = 720;

    ResizeImage(game.tarskImage, 256, 64);
    CentreImageHotspot(game.tarskImage);
    ResizeImage(game.vellImage, 128, 128);
    CentreImageHotspot(game.vellImage);
    TintEvening(game.vellImage);
    SetImageTint(game.backdropImage, 230 + Rand(-10, 10), 250, 250);
    float vellWidth = float(ImageWidth(game.vellImage));
    float vellHeight = float(ImageHeight(game.vellImage));
    ResizeImage(game.ballImage, 64, 64);
    CentreImageHotspot(game.ballImage);

    while (FrameStep() == 1 && framesLeft != 0) {
        DrawBackdrop();
        // The two mouse tests share the engine's one release latch, so a press of either
        // button ends the screen.
        if (SkipKeyHit() || MouseReleased(1) || MouseReleased(2))
            break;
        if (game.framePhase % 120 == 60)
            TintEvening(game.vellImage);
        if (game.framePhase % 120 == 0)
            SetImageTint(game.backdropImage, 230 + Rand(-10, 10), 250, 250);

        DemoMoveBall();
        DrawImage(game.vellImage, game.halfW, game.halfH, 0);
        float half = 0.5f * float(game.framePhase);
        DrawImage(game.tarskImage, float(game.halfW + 256 * CosDeg(half)),
                  float(game.halfH + 128 * SinDeg(half)), 0);
        DrawBalls();
        Flip();

        float pulse = float(30 * SinDeg(10.0f * float(game.framePhase)));
        ResizeImage(game.vellImage, vellWidth + pulse, vellHeight + pulse);
        CentreImageHotspot(game.vellImage);
        game.framePhase = (game.framePhase + 1) % 720;
        WaitFrame();
        framesLeft -= 1;
    }
}
