// The frame's place in windows of every shape, pointer positions mapped back into the frame, and
// the processor's scaler against the same mapping; drawing at the output's resolution, its
// pointer mapping checked against what the device draws there.
#include "engine/platform/device/device.h"
#include "engine/platform/frame_fit.h"
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

using plat::FrameFit;

namespace {

struct FitCase {
    int outputWidth, outputHeight;
    FrameFit expected;
};

}  // namespace

// An 800 x 600 frame in windows and desktops of every shape.
TEST(FrameFit, KeepsTheShapeAndTakesAWholeScaleWhenOneFits)
{
    const FitCase cases[] = {
        {800, 600, {0, 0, 800, 600, 1}},
        {1600, 1200, {0, 0, 1600, 1200, 2}},
        {1024, 768, {0, 0, 1024, 768, 0}},          // 4:3 but 1.28: smooth or nearest
        {1920, 1080, {240, 0, 1440, 1080, 0}},      // wide: bars left and right
        {800, 900, {0, 150, 800, 600, 1}},          // tall: bars above and below
        {820, 600, {10, 0, 800, 600, 1}},
        {1680, 1240, {40, 20, 1600, 1200, 2}},      // 2 is within 5% of the fit: sharp
        {1700, 1300, {0, 12, 1700, 1275, 0}},       // 2 would lose more than 5%
        {2560, 1440, {320, 0, 1920, 1440, 0}},
        {640, 480, {0, 0, 640, 480, 0}},            // smaller than the frame
        {1, 1, {0, 0, 1, 1, 0}},
        {0, 600, {0, 0, 0, 0, 0}},
        {800, -1, {0, 0, 0, 0, 0}},
    };
    for (const FitCase& c : cases) {
        FrameFit fit = plat::FitFrame(800, 600, c.outputWidth, c.outputHeight);
        SCOPED_TRACE(testing::Message() << c.outputWidth << "x" << c.outputHeight);
        EXPECT_EQ(fit.x, c.expected.x);
        EXPECT_EQ(fit.y, c.expected.y);
        EXPECT_EQ(fit.width, c.expected.width);
        EXPECT_EQ(fit.height, c.expected.height);
        EXPECT_EQ(fit.factor, c.expected.factor);
    }
}

// Window positions, the bars among them, as frame pixels.
TEST(FrameFit, MapsWindowPositionsIntoTheFrame)
{
    struct PointCase {
        int outputWidth, outputHeight, x, y, frameX, frameY;
    };
    const PointCase cases[] = {
        {1024, 768, 0, 0, 0, 0},
        {1024, 768, 1023, 767, 799, 599},
        {1024, 768, 512, 384, 400, 300},
        {1024, 768, 5, 5, 4, 4},               // 5 / 1.28 is 3.9, but the pixel's centre is in 4
        {1920, 1080, 240, 0, 0, 0},            // the picture's first pixel
        {1920, 1080, 100, 500, 0, 278},        // the left bar: the frame's left edge
        {1920, 1080, 1919, 1079, 799, 599},    // the right bar, bottom corner
        {1920, 1080, 1679, 1079, 799, 599},
        {1920, 1080, 960, 540, 400, 300},
        {1920, 1080, -30, -5, 0, 0},           // outside the window altogether
        {820, 600, 5, 100, 0, 100},
        {820, 600, 815, 100, 799, 100},
        {800, 900, 400, 100, 400, 0},          // the top bar
        {800, 900, 400, 800, 400, 599},        // the bottom bar
        {1600, 1200, 3, 3, 1, 1},
    };
    for (const PointCase& c : cases) {
        FrameFit fit = plat::FitFrame(800, 600, c.outputWidth, c.outputHeight);
        int x = -1, y = -1;
        plat::OutputToFrame(fit, 800, 600, c.x, c.y, &x, &y);
        SCOPED_TRACE(testing::Message() << c.outputWidth << "x" << c.outputHeight << " at " << c.x
                                        << "," << c.y);
        EXPECT_EQ(x, c.frameX);
        EXPECT_EQ(y, c.frameY);
    }
}

// A pointer warped to a frame pixel reads back as that pixel, at every scale of at least 1.
TEST(FrameFit, FramePixelsComeBackFromTheirPlaceInTheWindow)
{
    const int outputs[][2] = {{800, 600}, {1024, 768}, {1920, 1080}, {1600, 1200}, {1366, 768},
                              {1700, 1300}};
    for (const auto& output : outputs) {
        FrameFit fit = plat::FitFrame(800, 600, output[0], output[1]);
        int wrong = 0;
        for (int y = 0; y < 600; y += 7)
            for (int x = 0; x < 800; x++) {
                int wx, wy, fx, fy;
                plat::FrameToOutput(fit, 800, 600, x, y, &wx, &wy);
                plat::OutputToFrame(fit, 800, 600, wx, wy, &fx, &fy);
                wrong += fx != x || fy != y;
            }
        EXPECT_EQ(wrong, 0) << output[0] << "x" << output[1];
    }
}

// Every output pixel shows the frame pixel the pointer mapping names, the bars are black, and
// nothing past the output's width (its pitch's padding) is touched: at whole and fractional
// scales, larger and smaller, and with rows long enough to be scaled eight pixels at a time.
TEST(FrameFit, ScalerShowsWhatThePointerMappingNames)
{
    struct ScaleCase {
        int frameWidth, frameHeight, outputWidth, outputHeight;
    };
    const ScaleCase cases[] = {
        {8, 6, 8, 6},   {8, 6, 16, 12}, {8, 6, 13, 10}, {8, 6, 20, 9},    {8, 6, 9, 20},
        {8, 6, 5, 4},   {8, 6, 25, 18}, {40, 30, 64, 48}, {40, 30, 77, 41}, {40, 30, 71, 60},
        {40, 30, 31, 23},
    };
    plat::FrameScaler scaler;
    for (const ScaleCase& c : cases) {
        const int frameWidth = c.frameWidth, frameHeight = c.frameHeight;
        std::vector<uint32_t> frame(size_t(frameWidth) * frameHeight);
        for (int i = 0; i < frameWidth * frameHeight; i++)
            frame[size_t(i)] = 0xFF000000u | uint32_t(i + 1) * 0x010203u;
        const int width = c.outputWidth, height = c.outputHeight, padding = 3;
        const int pitchPixels = width + padding;
        std::vector<uint32_t> output(size_t(pitchPixels) * height, 0xDEADBEEFu);
        EXPECT_TRUE(plat::PrepareScaler(&scaler, frameWidth, frameHeight, width, height));
        EXPECT_FALSE(plat::PrepareScaler(&scaler, frameWidth, frameHeight, width, height));
        plat::ClearBars(scaler, output.data(), pitchPixels * 4);
        plat::ScaleFrame(scaler, frame.data(), frameWidth * 4, output.data(), pitchPixels * 4);
        const FrameFit& fit = scaler.fit;
        SCOPED_TRACE(testing::Message() << frameWidth << "x" << frameHeight << " in " << width
                                        << "x" << height);
        int wrong = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < pitchPixels; x++) {
                uint32_t got = output[size_t(y) * pitchPixels + x];
                uint32_t want;
                if (x >= width) {
                    want = 0xDEADBEEFu;
                } else if (x < fit.x || x >= fit.x + fit.width || y < fit.y ||
                           y >= fit.y + fit.height) {
                    want = 0;
                } else {
                    int fx, fy;
                    plat::OutputToFrame(fit, frameWidth, frameHeight, x, y, &fx, &fy);
                    want = frame[size_t(fy) * frameWidth + fx];
                }
                wrong += got != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The frame drawn at the output's resolution (fractional scales, a window smaller than the
// frame, wide and tall outputs): every output pixel's pointer position maps to the frame
// column and row the device shows there, and a warp to a frame pixel lands on it.
TEST(OutputFit, PointerMapsToThePixelTheDeviceShows)
{
    struct Case {
        int width, height;
        float scale;
        int offsetX, offsetY;
    } cases[] = {
        {1920, 1080, 1.8f, 240, 0},
        {2560, 1440, 2.4f, 320, 0},
        {1366, 768, 1.28f, 171, 0},
        {1000, 700, 700.0f / 600.0f, 33, 0},
        {1280, 1024, 1.6f, 0, 32},
        {640, 480, 0.8f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const plat::OutputFit fit = plat::FitOutput(800, 600, c.width, c.height);
        EXPECT_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.offsetX, c.offsetX);
        EXPECT_EQ(fit.offsetY, c.offsetY);

        plat::Device* dev = plat::CreateDevice(uint32_t(c.width), uint32_t(c.height));
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(plat::SetOutputScale(dev, 800, 600, fit.scale, float(fit.offsetX),
                                       float(fit.offsetY)),
                  plat::DEV_OK);
        plat::SetFVF(dev, plat::FVF_VERTEX2D);
        plat::SetTextureStageState(dev, 0, plat::TSS_COLOROP, plat::TOP_SELECTARG1);
        plat::SetTextureStageState(dev, 0, plat::TSS_COLORARG1, plat::TA_DIFFUSE);
        plat::BeginScene(dev);
        // Each frame column as a quad of its own colour (its number + 1), then each row.
        for (int pass = 0; pass < 2; ++pass) {
            const int count = pass == 0 ? 800 : 600;
            for (int i = 0; i < count; ++i) {
                const float a = float(i), b = float(i + 1);
                const uint32_t colour = 0xFF000000u | uint32_t(i + 1);
                plat::Vertex2D q[4];
                if (pass == 0) {
                    q[0] = {a, 600, 0, 1, colour, 0, 0};
                    q[1] = {a, 0, 0, 1, colour, 0, 0};
                    q[2] = {b, 600, 0, 1, colour, 0, 0};
                    q[3] = {b, 0, 0, 1, colour, 0, 0};
                } else {
                    q[0] = {0, b, 0, 1, colour, 0, 0};
                    q[1] = {0, a, 0, 1, colour, 0, 0};
                    q[2] = {800, b, 0, 1, colour, 0, 0};
                    q[3] = {800, a, 0, 1, colour, 0, 0};
                }
                ASSERT_EQ(plat::DrawPrimitiveUP(dev, plat::PT_TRIANGLESTRIP, 2, q), plat::DEV_OK);
            }
            plat::LockedRect lr{};
            ASSERT_EQ(plat::LockRect(plat::GetBackBuffer(dev), nullptr, &lr), plat::DEV_OK);
            const uint32_t* pixels = static_cast<const uint32_t*>(lr.bits);
            const int pitch = lr.pitch / 4;
            int wrong = 0;
            const int along = pass == 0 ? c.width : c.height;
            for (int o = 0; o < along; ++o) {
                // Along the middle of the frame, where the other axis is surely inside.
                const int x = pass == 0 ? o : c.width / 2, y = pass == 0 ? c.height / 2 : o;
                const uint32_t shown = pixels[size_t(y) * size_t(pitch) + size_t(x)];
                int fx = 0, fy = 0;
                plat::OutputToLogical(fit, 800, 600, x, y, &fx, &fy);
                const int mapped = pass == 0 ? fx : fy;
                const int first = pass == 0 ? fit.offsetX : fit.offsetY;
                if (shown == 0xFF000000u) {   // A bar: the nearest edge pixel
                    wrong += mapped != (o < first ? 0 : count - 1);
                    continue;
                }
                wrong += mapped != int(shown & 0xFFFFu) - 1;
            }
            EXPECT_EQ(wrong, 0) << (pass == 0 ? "columns" : "rows");
            plat::UnlockRect(plat::GetBackBuffer(dev));
        }
        plat::DestroyDevice(dev);

        if (fit.scale < 1.0f)
            continue;   // Smaller than the frame: some pixels are shown nowhere
        int strays = 0;
        for (int i = 0; i < 800; ++i) {
            int ox = 0, oy = 0, fx = 0, fy = 0;
            plat::LogicalToOutput(fit, i, i * 600 / 800, &ox, &oy);
            plat::OutputToLogical(fit, 800, 600, ox, oy, &fx, &fy);
            strays += fx != i || fy != i * 600 / 800;
        }
        EXPECT_EQ(strays, 0);
    }
}

namespace {

// A kept window place on the displays there are now: kept where it fits, moved wholly onto the
// display holding most of it, centred on the first display when it is on none.
TEST(WindowPlace, LandsOnADisplayThatExists)
{
    const plat::WindowRect two[] = {{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};
    struct Case {
        const char* name;
        plat::WindowRect want;
        int count;
        plat::WindowRect placed;
    } cases[] = {
        {"inside the first", {100, 50, 800, 600}, 2, {100, 50, 800, 600}},
        {"straddling, most on the second", {1800, 0, 800, 600}, 2, {1920, 0, 800, 600}},
        {"partly above the first", {300, -40, 800, 600}, 2, {300, 0, 800, 600}},
        {"larger than its display", {2000, -200, 1600, 1200}, 2, {1920, -200, 1280, 1024}},
        {"on no display", {5000, 3000, 800, 600}, 2, {560, 240, 800, 600}},
        {"on a display gone", {2100, 100, 800, 600}, 1, {560, 240, 800, 600}},
        {"no display known", {-7, 9, 800, 600}, 0, {-7, 9, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::WindowRect r = plat::PlaceOnDisplays(c.want, two, c.count);
        EXPECT_EQ(r.x, c.placed.x);
        EXPECT_EQ(r.y, c.placed.y);
        EXPECT_EQ(r.width, c.placed.width);
        EXPECT_EQ(r.height, c.placed.height);
    }
}

}  // namespace
