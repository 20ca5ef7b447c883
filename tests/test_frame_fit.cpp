// The frame's place in windows of every shape, pointer positions mapped back into the frame, and
// the processor's scaler against the same mapping.
#include "engine/platform/frame_fit.h"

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
