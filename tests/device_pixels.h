// Reading and writing a device surface's pixels whole, for the device's tests.
#pragma once

#include "engine/platform/device/device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

// Every pixel of a surface, rows packed.
inline std::vector<uint32_t> ReadPixels(plat::Surface* s)
{
    plat::SurfaceDesc desc{};
    plat::GetSurfaceDesc(s, &desc);
    plat::LockedRect lr{};
    EXPECT_EQ(plat::LockRect(s, nullptr, &lr), plat::DEV_OK);
    std::vector<uint32_t> out(size_t(desc.width) * desc.height);
    for (uint32_t y = 0; y < desc.height; ++y)
        for (uint32_t x = 0; x < desc.width; ++x)
            out[y * desc.width + x] =
                static_cast<const uint32_t*>(lr.bits)[size_t(y) * (lr.pitch / 4) + x];
    plat::UnlockRect(s);
    return out;
}

// Every pixel of a surface set from its position.
inline void WritePixels(plat::Surface* s, const std::function<uint32_t(uint32_t, uint32_t)>& pixel)
{
    plat::SurfaceDesc desc{};
    plat::GetSurfaceDesc(s, &desc);
    plat::LockedRect lr{};
    ASSERT_EQ(plat::LockRect(s, nullptr, &lr), plat::DEV_OK);
    for (uint32_t y = 0; y < desc.height; ++y)
        for (uint32_t x = 0; x < desc.width; ++x)
            static_cast<uint32_t*>(lr.bits)[size_t(y) * (lr.pitch / 4) + x] = pixel(x, y);
    plat::UnlockRect(s);
}
