// The paddle on the real assets: its width in steps of 32, the mouse through the slowdown, the
// clamp at the screen edges, the splat layer's coordinates and the bobbing on the waves.
#include "tests/game_fixture.h"

#include <algorithm>
#include <vector>

using namespace vx;

namespace {

class PaddleTest : public GameTest {};

// The width goes with the hull's draw size; the deck and cannon follow it at 45 pixels high and
// the splat layer at 64, each centred.
TEST_F(PaddleTest, WidthMovesInStepsOf32AndNeverBelow32)
{
    struct Row {
        std::vector<int> deltas;
        int width;
    };
    const Row rows[] = {
        {{0}, 128},           {{0, 1}, 160},         {{0, 1, 1, 1}, 224},
        {{0, -1, -1}, 64},    {{0, -1, -1, -1}, 32}, {{0, -1, -1, -1, -1}, 32},
        {{0, 1, 1, 0}, 128},  {{0, -1, -1, -1, -1, 1}, 64},
    };
    for (const Row& r : rows) {
        for (int delta : r.deltas)
            SetPaddleWidth(delta);
        SCOPED_TRACE(testing::Message() << "width " << r.width);
        EXPECT_EQ(PaddleWidth(), r.width);
        for (int image : {game.hullImage, game.deckImage, game.cannonImage}) {
            EXPECT_EQ(ImageWidth(image), r.width);
            EXPECT_EQ(ImageHeight(image), 45);
            EXPECT_EQ(ImageHotspotX(image), r.width / 2);
            EXPECT_EQ(ImageHotspotY(image), 22);
        }
        EXPECT_EQ(ImageWidth(game.splatCanvas), r.width);
        EXPECT_EQ(ImageHeight(game.splatCanvas), 64);
        EXPECT_EQ(ImageHotspotX(game.splatCanvas), r.width / 2);
        EXPECT_EQ(ImageHotspotY(game.splatCanvas), 32);
    }
}

// The relative mouse movement of the frame, divided by the slowdown, moves the paddle. The
// fixture's start has already passed script frames 1 and 2 (the graphic mode, its first
// FrameStep), so the movements come from frame 3 on.
class PaddleMouseTest : public GameTest {
protected:
    void SetUp() override
    {
        StartGame("3 mouse 30 0\n4 mouse 30 0\n5 mouse -30 0\n6 mouse 45 0\n100000 end\n");
    }
};

TEST_F(PaddleMouseTest, MouseMovesThePaddleDividedByTheSlowdown)
{
    struct Row {
        int mouse;
        float slowdown;
        float moved;
    };
    const Row rows[] = {{30, 1.5f, 20}, {30, 1.0f, 30}, {-30, 1.5f, -20}, {45, 1.5f, 30}, {0, 1.5f, 0}};
    for (const Row& r : rows) {
        ASSERT_EQ(FrameStep(), 1);
        ASSERT_EQ(MouseXSpeed(), r.mouse);
        SCOPED_TRACE(testing::Message() << "mouse " << r.mouse << ", slowdown " << r.slowdown);
        game.paddleX = 400;
        game.paddleSlowdown = r.slowdown;
        ControlPaddle();
        EXPECT_FLOAT_EQ(game.paddleX, 400 + r.moved);
    }
}

TEST_F(PaddleTest, ClampKeepsThePaddleOnScreen)
{
    struct Row {
        int delta;              // to SetPaddleWidth after a reset
        float x, clamped;
    };
    const Row rows[] = {
        {0, 10, 64},   {0, 64, 64},     {0, 400, 400},  {0, 736, 736},
        {0, 736.5f, 736}, {0, 790, 736}, {-3, 5, 16},   {-3, 799, 784},
        {1, 0, 80},    {1, 750, 720},
    };
    for (const Row& r : rows) {
        SetPaddleWidth(0);
        SetPaddleWidth(r.delta);
        game.paddleX = r.x;
        ClampPaddle();
        EXPECT_EQ(game.paddleX, r.clamped) << "width " << PaddleWidth() << ", x " << r.x;
    }
}

// A paddle wider than the screen cannot satisfy both limits: the left one puts it at w/2, past
// the right one, and the next frame's clamp puts it at W - w/2, and so on, frame after frame.
TEST_F(PaddleTest, PaddleWiderThanTheScreenAlternatesBetweenTheLimits)
{
    SetPaddleWidth(22);
    ASSERT_EQ(PaddleWidth(), 832);
    game.paddleX = 400;
    for (float expected : {416.0f, 384.0f, 416.0f, 384.0f}) {
        ControlPaddle();
        EXPECT_EQ(game.paddleX, expected);
    }
}

// The layer is 128 pixels wide whatever the boat's length, so a mark lands at the same fraction
// of the boat: at the right end, x = paddleX + w/2, it is painted centred on canvas x 128.
TEST_F(PaddleTest, SplatLandsAtTheMatchingFractionOfTheCanvas)
{
    auto canvasPixels = [] {
        std::vector<uint32_t> pixels;
        LockPixels(game.splatCanvas);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 128; x++)
                pixels.push_back(ReadLockedPixel(x, y, game.splatCanvas));
        UnlockPixels(game.splatCanvas);
        return pixels;
    };
    struct Row {
        int delta;
        float offset;           // splat x - paddleX
        float canvasX;
    };
    const Row rows[] = {{0, 64, 128}, {4, 128, 128}, {0, 0, 64}, {-2, -32, 0}, {1, 40, 96}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "delta " << r.delta << ", offset " << r.offset);
        // What the mark looks like drawn straight onto the canvas at the expected point.
        SetPaddleWidth(0);
        ClearSplatCanvas();
        SetDrawTarget(SelectImageFrame(game.splatCanvas, 0));
        DrawImage(game.droppingSplatImage, r.canvasX, 40.0f, 0);
        SetDrawTarget(BackBufferTarget());
        std::vector<uint32_t> expected = canvasPixels();
        ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](uint32_t p) { return p >> 24; }));

        ClearSplatCanvas();
        SetPaddleWidth(r.delta);
        game.paddleX = 300;
        SplatOnPaddle(game.droppingSplatImage, game.paddleX + r.offset);
        SetPaddleWidth(0);  // read back at the canvas's own 128 x 64
        EXPECT_TRUE(canvasPixels() == expected);
    }
}

// The boat rides on the water line, H - 32, and bobs w/32 pixels up and down every 36 frames.
TEST_F(PaddleTest, PaddleBobsByAThirtySecondOfItsWidthEvery36Frames)
{
    for (int delta : {0, 4, -3}) {
        SetPaddleWidth(0);
        SetPaddleWidth(delta);
        const float amplitude = float(PaddleWidth()) / 32;
        SCOPED_TRACE(testing::Message() << "width " << PaddleWidth());
        std::vector<float> y;
        for (int phase = 0; phase < 720; phase++) {
            game.framePhase = phase;
            BobPaddle();
            y.push_back(game.paddleY);
        }
        EXPECT_NEAR(y[0], 568, 1e-3);
        EXPECT_NEAR(y[9], 568 + amplitude, 1e-3);   // lowest: y grows downward
        EXPECT_NEAR(y[18], 568, 1e-3);
        EXPECT_NEAR(y[27], 568 - amplitude, 1e-3);
        EXPECT_NEAR(*std::max_element(y.begin(), y.end()), 568 + amplitude, 1e-3);
        EXPECT_NEAR(*std::min_element(y.begin(), y.end()), 568 - amplitude, 1e-3);
        for (int phase = 0; phase + 36 < 720; phase++)
            ASSERT_NEAR(y[phase + 36], y[phase], 1e-3) << "phase " << phase;
    }
}

}  // namespace
