// A headless engine in the game's graphic mode, with helpers to make images of known pixels and
// to read back what was presented.
#pragma once

#include "engine/graphics/image.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The headless engine on an input script, in 800 x 600, its first frame step taken.
inline void StartHeadlessEngine(const std::string& script)
{
    std::string error;
    ASSERT_TRUE(plat::StartHeadless(script, &error)) << error;
    // The colours are the program's, not the device's: earlier tests may have left theirs.
    vx::SetClearColor(0);
    vx::SetDrawColourARGB(0xFFFFFFFF);
    vx::SetGraphicMode(800, 600, 32, vx::FullScreenMode, vx::NoWindowBoxes);
    ASSERT_EQ(vx::FrameStep(), 1);
}

// Everything the engine made released, and the window's flags as a fresh process has them.
inline void StopHeadlessEngine()
{
    vx::ShutdownEngine();
    vx::DestroyDXWindow();
    vx::ActiveFlag() = 1;
    vx::RestoreFlag() = 0;
}

class Graphics : public ::testing::Test {
protected:
    void SetUp() override { Start("100000 end\n"); }
    void TearDown() override { StopHeadlessEngine(); }
    void Start(const std::string& script) { StartHeadlessEngine(script); }

    // A blank image whose every texel of every frame is given by a function of (frame, x, y).
    static int MakeImage(int width, int height, int frames,
                         const std::function<uint32_t(int, int, int)>& texel)
    {
        int handle = vx::CreateBlankImage(width, height, frames);
        vx::Image* image = vx::ImageOf(handle);
        for (int f = 0; f < frames; f++) {
            plat::LockedRect locked;
            EXPECT_EQ(plat::LockTextureRect(image->frames[f], 0, nullptr, &locked), plat::DEV_OK);
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    static_cast<uint32_t*>(locked.bits)[y * (locked.pitch / 4) + x] = texel(f, x, y);
            plat::UnlockTextureRect(image->frames[f], 0);
        }
        return handle;
    }
    static int SolidImage(int width, int height, uint32_t argb)
    {
        return MakeImage(width, height, 1, [argb](int, int, int) { return argb; });
    }

    // Ends the frame and answers pixels of what it presented.
    static void Present()
    {
        vx::Flip();
        ASSERT_EQ(vx::FrameStep(), 1);
    }
    static uint32_t Shown(int x, int y)
    {
        int width, height;
        const std::vector<uint32_t>& frame = plat::HeadlessLastFrame(&width, &height);
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return frame[size_t(y) * width + x];
    }
};
