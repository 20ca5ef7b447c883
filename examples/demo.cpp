// vxdemo: a small program on the engine. Sets the graphic mode, clears the screen to a slowly
// changing colour, draws rectangles, a tinted sprite made pixel by pixel, a render target it
// paints into every frame, and text; runs until Esc or the window is closed.
//   vxdemo [--windowed] [--frames N]     N frames and out (for unattended runs)
#include "engine/vantrex.h"

#include <cstdlib>
#include <cstring>

static bool windowed;
static long frameLimit = -1;

// A soft round sprite, drawn pixel by pixel into a blank image.
static int MakeBall(int size)
{
    int ball = vx::CreateBlankImage(size, size, 1);
    vx::LockPixels(ball);
    float r = size / 2.0f;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = (dx * dx + dy * dy) / (r * r);
            int alpha = d >= 1 ? 0 : int(255 * (1 - d * d));
            int light = 255 - int(120 * d);
            vx::WriteLockedPixel(x, y, uint32_t(alpha) << 24 | uint32_t(light) << 16 |
                                           uint32_t(light) << 8 | uint32_t(light), ball);
        }
    }
    vx::UnlockPixels(ball);
    vx::CentreImageHotspot(ball);
    return ball;
}

static void DemoMain()
{
    vx::SetGraphicMode(800, 600, 32, windowed ? vx::WindowedMode : vx::FullScreenMode, vx::WindowBoxes);
    vx::SetWindowTitle("Vantrex demo");
    vx::HidePointer();
    int ball = MakeBall(48);
    int canvas = vx::CreateTargetImage(200, 120);
    int title = vx::LoadFont("arialn.ttf", 28, 1, 0);
    long frame = 0;
    while (vx::FrameStep()) {
        if (vx::KeyHit(27) || frame == frameLimit)
            break;
        int phase = int(frame % 360);
        uint8_t level = uint8_t(96 + 64 * vx::SinDegInt(phase));
        vx::SetClearRGB(20, uint8_t(level / 2), level);
        vx::ClearScreen();

        // The canvas: its own picture, painted into every frame, then shown like any image.
        vx::SetDrawTarget(canvas);
        vx::SetClearColor(0xC0102030);
        vx::ClearScreen();
        vx::SetDrawColour(255, 200, 80, 255);
        vx::DrawEllipse(100 + int(60 * vx::CosDeg(float(phase * 3))), 60, 40, 40, 1);
        vx::SetDrawTarget(vx::BACK_BUFFER);
        vx::DrawImage(canvas, 560, 440, 0);

        vx::SetDrawColour(242, 193, 78, 255);
        for (int i = 0; i < 5; i++) {
            int y = 260 + int(40 * vx::SinDegInt(phase * 2 + i * 45));
            vx::DrawRectangle(100 + i * 130, y, 60, 60, i % 2);
        }
        for (int i = 0; i < 6; i++) {
            vx::SetImageTint(ball, 255, 120 + i * 25, 255 - i * 40);
            vx::DrawImage(ball, 120 + i * 110, 150 + int(30 * vx::SinDegInt(phase * 4 + i * 60)), 0);
        }
        vx::DrawImage(ball, vx::MouseX(), vx::MouseY(), 0);

        vx::SelectFont(title);
        vx::SetDrawColour(255, 255, 255, 255);
        vx::DrawText(400, 60, "Vantrex", 1, 1);
        vx::SelectFont(1);
        vx::DrawText(10, 575, vx::Str(vx::FramesPerSecond()) + " frames a second - Esc ends", 0, 0);
        if (vx::KeyHit(122))
            vx::SaveScreenshot("vxdemo.png");
        vx::Flip();

        float sum = 0;
        while (sum < 0.016666668f)
            sum += float(vx::ElapsedSeconds());
        frame++;
    }
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--windowed") == 0)
            windowed = true;
        else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frameLimit = strtol(argv[++i], nullptr, 10);
    }
    return vx::RunProgram(argc, argv, DemoMain);
}
