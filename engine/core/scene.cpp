// The scene bracket of every frame (open, clear, flip) and the clear colour.
#include "engine/internal.h"
#include "engine/vantrex.h"

namespace vx {

// Brackets each frame: OpenScene begins a device scene only when none is open and drawing does not
// go to an image, ClearScreen fills target and depth with the stored colour, and Flip ends and
// presents the scene, then notes the first frame and decodes one waiting image. Flip does nothing
// unless OpenScene set sceneOpen.
static bool sceneOpen;
static bool drawingToImage;
static uint32_t clearColor;
static bool drawingSkipped;

bool& SceneOpen() { return sceneOpen; }
bool& DrawingToImage() { return drawingToImage; }

void OpenScene()
{
    plat::Device* device = TheDevice();
    if (!device || sceneOpen || drawingToImage)
        return;
    // The skip flag is pushed again on every open, so a value set while no device existed still
    // reaches the device.
    plat::SetDrawingSkipped(device, drawingSkipped);
    if (plat::BeginScene(device) == plat::DEV_OK)
        sceneOpen = true;
}

void ClearScreen()
{
    if (plat::Device* device = TheDevice())
        plat::Clear(device, 0, nullptr, plat::CLEAR_TARGET | plat::CLEAR_ZBUFFER, clearColor, 1.0f, 0);
}

int Flip()
{
    plat::Device* device = TheDevice();
    if (!device || !sceneOpen)
        return 0;
    RunFlipHook();
    WritePendingScreenshot(false);
    plat::EndScene(device);
    int result = plat::Present(device);
    sceneOpen = false;
    NoteFirstFrame();
    DecodeOneWaitingImage();
    return result;
}

void SetDrawingSkipped(int skipped)
{
    drawingSkipped = skipped != 0;
    if (plat::Device* device = TheDevice())
        plat::SetDrawingSkipped(device, drawingSkipped);
}

void SetClearColor(uint32_t argb)
{
    clearColor = argb;
}

void SetClearRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    // Alpha is always opaque: red 255, green 128, blue 0 gives 0xFFFF8000.
    clearColor = 0xFF000000u + red * 65536u + green * 256u + blue;
}

}  // namespace vx
