// vxdemo: the smallest program on the engine. Sets the graphic mode, clears the screen to a
// slowly changing colour, draws a few rectangles through the device, and runs frames until Esc
// or the window is closed.
//   vxdemo [--windowed] [--frames N]     N frames and out (for unattended runs)
#include "engine/internal.h"
#include "engine/vantrex.h"

#include <cstdlib>
#include <cstring>

static bool windowed;
static long frameLimit = -1;

static void DemoMain()
{
    vx::SetGraphicMode(800, 600, 32, windowed ? 2 : 1, 1);
    vx::SetWindowTitle("Vantrex demo");
    vx::HidePointer();
    long frame = 0;
    while (vx::FrameStep()) {
        if (vx::KeyHit(27) || frame == frameLimit)
            break;
        int phase = int(frame % 360);
        uint8_t level = uint8_t(96 + 64 * vx::SinDegInt(phase));
        vx::SetClearRGB(20, uint8_t(level / 2), level);
        vx::ClearScreen();

        // A row of bobbing blocks and one that follows the pointer.
        plat::Rect blocks[6];
        for (int i = 0; i < 5; i++) {
            int y = 260 + int(40 * vx::SinDegInt(phase * 2 + i * 45));
            blocks[i] = {100 + i * 130, y, 160 + i * 130, y + 60};
        }
        blocks[5] = {vx::MouseX() - 8, vx::MouseY() - 8, vx::MouseX() + 8, vx::MouseY() + 8};
        if (plat::Device* device = vx::TheDevice()) {
            plat::Clear(device, 5, blocks, plat::CLEAR_TARGET, 0xFFF2C14E, 1.0f, 0);
            plat::Clear(device, 1, &blocks[5], plat::CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        }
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
