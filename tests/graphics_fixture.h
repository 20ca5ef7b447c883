// A headless engine in the game's graphic mode, with helpers to make images of known pixels and
// to read back what was presented.
#pragma once

#include "engine/graphics/image.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
