// The frame step every loop of a program calls first: messages, the minimised wait, the device
// restore, this frame's input, the sound system's per-frame work, and the scene opened.
#include "engine/internal.h"
#include "engine/vantrex.h"
#include "engine/platform/headless_control.h"

namespace vx {

static uint32_t frameSteps;
static bool endedOnQuit;

uint32_t FrameStepCount()
{
    return frameSteps;
}

bool ProgramEnding()
{
    return endedOnQuit;
}

// Handles every waiting message; false once the quit message has come, now or before.
static bool HandleMessages()
{
    for (;;) {
        int result = PumpMessages();
        if (result == NoMessageWaiting)
            return !WindowCloseRequested();
        if (result == QuitRequested)
            return false;
    }
}

// Brings a lost device back: 1 when drawing can go on, 0 when this loop must end for now.
static int RestoreDevice()
{
    plat::Device* device = TheDevice();
    for (;;) {
        if (!HandleMessages()) {
            endedOnQuit = true;
            return 0;
        }
        if (!device) {
            RestoreFlag() = 0;
            return 1;
        }
        plat::Result level = plat::TestCooperativeLevel(device);
        if (level == plat::DEV_DEVICELOST)
            return 0;
        // A device that answers OK was never really lost (a windowed window was minimised):
        // rebuilding what the window procedure released is all that is left to do.
        if (level == plat::DEV_DEVICENOTRESET) {
            plat::KeepHeadlessFrame();
            if (plat::ResetDevice(device, 0, 0) != plat::DEV_OK)
                continue;
            SceneOpen() = false;   // a reset closes the device's scene
        }
        if (!RestoreTargetImages())
            return 0;
        RecreateFonts();
        ReplayStateCache();
        FollowOutputSize(true);
        OpenScene();
        RestoreFlag() = 0;
        return 1;
    }
}

// The frame step as the window and the devices make it; a journal may then replace its input.
static int LiveFrameStep()
{
    if (!HandleMessages()) {
        endedOnQuit = true;
        return 0;
    }
    while (ActiveFlag() == 0) {
        if (!HandleMessages()) {
            endedOnQuit = true;
            return 0;
        }
        RestoreFlag() = 1;
        if (ActiveFlag() == 0)
            plat::Current().Sleep(10);   // nothing to draw while minimised: let the machine rest
    }
    if (RestoreFlag())
        return RestoreDevice();

    ReadMouseDevice();
    UpdateJoys();
    if (SoundRegistryExists())
        SoundUpdate();
    FollowOutputSize(false);
    OpenScene();
    return 1;
}

int FrameStep()
{
    endedOnQuit = false;
    frameSteps++;
    CountFrame();
    RunFrameHook();
    if (JournalEnded())
        return 0;
    return JournalFrameEnd(LiveFrameStep());
}

}  // namespace vx
