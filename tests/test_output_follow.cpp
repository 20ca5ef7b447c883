// The engine at a window output larger than its frame: the device follows the output's size, the
// game keeps seeing 800 x 600, screenshots and read-backs stay the 1x frame, targets the game only
// shows and text are sharp at the output scale, and the pointer is mapped back from output pixels.
#include "engine/platform/fonts.h"
#include "graphics_fixture.h"

#include <unistd.h>

#include <fstream>

namespace {

const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, black = 0xFF000000;

class Output : public Graphics {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.MakeAndEnter("vxoutput-"));
        Graphics::SetUp();
    }
    void TearDown() override
    {
        Graphics::TearDown();
        scratch.Remove();
    }
    static std::vector<uint8_t> FileBytes(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    TestFolder scratch;
};

TEST_F(Output, TheFrameIsDrawnAtTheOutputsSizeWhileTheGameKeeps800x600)
{
    // A target drawn before the change must come through the device's reset.
    int target = vx::CreateTargetImage(20, 10);
    vx::SetDrawTarget(vx::SelectImageFrame(target, 0));
    vx::SetClearColor(red);
    vx::ClearScreen();
    vx::SetDrawTarget(vx::BackBufferTarget());
    Present();

    plat::SetHeadlessOutputSize(1920, 1080);   // scale 1.8, the 4:3 frame from x = 240
    Present();
    EXPECT_EQ(vx::ScreenWidth(), 800);
    EXPECT_EQ(vx::ScreenHeight(), 600);
    vx::SetClearColor(blue);
    vx::ClearScreen();
    vx::DrawImage(target, 0, 0, 0);
    Present();
    int width = 0, height = 0;
    plat::HeadlessLastFrame(&width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    struct Case {
        int x, y;
        uint32_t shown;
    } cases[] = {
        {240, 0, red}, {275, 17, red}, {276, 0, blue}, {240, 18, blue},
        {239, 0, black}, {1680, 500, black}, {1679, 1079, blue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.x, c.y), c.shown) << c.x << ", " << c.y;

    // Read back, the screen is the logical frame.
    EXPECT_EQ(vx::ReadPixel(19, 9, vx::BACK_BUFFER), red);
    EXPECT_EQ(vx::ReadPixel(20, 9, vx::BACK_BUFFER), blue);
    EXPECT_EQ(vx::ReadPixel(799, 599, vx::BACK_BUFFER), blue);

    // Back to the window's own size: drawn as an unscaled device draws it.
    plat::SetHeadlessOutputSize(0, 0);
    Present();
    vx::ClearScreen();
    vx::DrawImage(target, 0, 0, 0);
    Present();
    plat::HeadlessLastFrame(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(Shown(19, 9), red);
    EXPECT_EQ(Shown(20, 9), blue);
}

// The frame of today, byte for byte, whatever the window: blending, a sprite at a fraction of a
// pixel and text included.
TEST_F(Output, ScreenshotsAreThe800x600FrameByteForByte)
{
    int sprite = MakeImage(16, 16, 1, [](int, int x, int y) {
        return uint32_t((x * 16) << 24) | uint32_t(y * 15) << 16 | 0x3366;
    });
    auto draw = [&] {
        vx::SetClearColor(0xFF204060);
        vx::ClearScreen();
        vx::SetDrawColourARGB(0xFFFFCC00);
        vx::DrawRectangle(10, 20, 300, 7, 1);
        vx::DrawImage(sprite, 100.5f, 200.25f, 0);
        vx::DrawText(400, 300, "Marivole", 1, 1);
    };
    draw();
    vx::SaveScreenshot("plain.bmp");
    Present();
    std::vector<uint8_t> plain = FileBytes("PLAIN0000.BMP");
    ASSERT_FALSE(plain.empty());

    plat::SetHeadlessOutputSize(1440, 1080);
    Present();
    draw();
    vx::SaveScreenshot("scaled.bmp");
    Present();
    draw();
    Present();
    std::vector<uint8_t> scaled = FileBytes("SCALED0000.BMP");
    ASSERT_FALSE(scaled.empty()) << "the shot is written once the 1x frame is whole";
    EXPECT_TRUE(scaled == plain);
}

// A target the game only shows is drawn at the output's scale as well: sharp on screen, while
// what is read back of it stays the 1x picture.
TEST_F(Output, AShownTargetIsSharpOnScreenAndExactWhenReadBack)
{
    const uint32_t white = 0xFFFFFFFF;
    int square = SolidImage(4, 4, white);
    plat::SetHeadlessOutputSize(1920, 1080);
    Present();
    int shown = vx::CreateShownTargetImage(40, 30);
    vx::SetDrawTarget(vx::SelectImageFrame(shown, 0));
    vx::SetClearColor(blue);
    vx::ClearScreen();
    vx::DrawImage(square, 4, 4, 0);
    vx::SetDrawTarget(vx::BackBufferTarget());
    vx::SetClearColor(black);
    vx::ClearScreen();
    vx::DrawImage(shown, 0, 0, 0);
    Present();
    // Logical pixels 4 .. 7 are output pixels 8 .. 14 past the bar, each whole: drawn into the
    // target at the output's scale, not enlarged from 1x.
    struct Case {
        int x, y;
    } drawn[] = {{248, 8}, {254, 14}, {251, 11}};
    for (const Case& c : drawn)
        EXPECT_EQ(Shown(c.x, c.y), white) << c.x << ", " << c.y;
    EXPECT_EQ(Shown(247, 8), blue);
    EXPECT_EQ(Shown(255, 14), blue);
    EXPECT_EQ(vx::ReadPixel(4, 4, shown), white);
    EXPECT_EQ(vx::ReadPixel(8, 8, shown), blue);

    // At the window's size it is an ordinary target with its picture; at 1.8 again it is sharp.
    plat::SetHeadlessOutputSize(0, 0);
    Present();
    vx::DrawImage(shown, 0, 0, 0);
    Present();
    EXPECT_EQ(Shown(4, 4), white);
    EXPECT_EQ(Shown(8, 8), blue);
    plat::SetHeadlessOutputSize(1920, 1080);
    Present();

    // The frame copied in, as the pause view freezes it, keeps the output's pixels: the square
    // at logical 100 is output pixels 420 .. 427, and 18 .. 25 of the target's at 1.8.
    vx::SetClearColor(blue);
    vx::ClearScreen();
    vx::DrawImage(square, 100, 100, 0);
    vx::CopyRectangle(90u, 90u, 20u, 20u, 0u, 0u, vx::BACK_BUFFER, shown);
    vx::ClearScreen();
    vx::DrawImage(shown, 300, 300, 0);
    Present();
    EXPECT_EQ(Shown(798, 558), white);
    EXPECT_EQ(Shown(805, 565), white);
    EXPECT_EQ(Shown(797, 558), blue);
    EXPECT_EQ(Shown(806, 565), blue);
    EXPECT_EQ(vx::ReadPixel(13, 13, shown), white);
    EXPECT_EQ(vx::ReadPixel(14, 14, shown), blue);

}

// At scale 2 a glyph is the face rasterised at twice the size, on the pen origin scaled, inside
// the place its 1x glyph covers; the text's layout is the 1x one.
TEST_F(Output, TextIsRasterisedAtTheScaledSize)
{
    plat::SetHeadlessOutputSize(1600, 1200);
    Present();
    int font = vx::LoadFont("Arial", 20, 0, 0);
    ASSERT_EQ(vx::FontLoaded(font), 1);
    vx::SelectFont(font);
    int width = vx::TextWidth("H");
    vx::SetClearColor(black);
    vx::ClearScreen();
    vx::SetDrawColourARGB(0xFFFFFFFF);
    vx::DrawText(100, 100, "H", 0, 0);
    Present();

    plat::FontFace* plain = plat::OpenFontFace("Arial", 20, false, false);
    plat::FontFace* twice = plat::OpenFontFace("Arial", 40, false, false);
    ASSERT_TRUE(plain && twice);
    const plat::Glyph one = *plat::FontGlyph(plain, 'H');
    const plat::Glyph two = *plat::FontGlyph(twice, 'H');
    EXPECT_EQ(width, one.advance) << "measured as at 1x";
    const int penX = 100, baseline = 100 + plat::GetFontMetrics(plain).ascent;
    const int boxLeft = 2 * (penX + one.left), boxTop = 2 * (baseline - one.top);
    const int boxRight = boxLeft + 2 * one.width, boxBottom = boxTop + 2 * one.height;
    int inked = 0, differing = 0;
    for (int y = boxTop - 4; y < boxBottom + 4; y++) {
        for (int x = boxLeft - 4; x < boxRight + 4; x++) {
            uint32_t expected = 0;
            int column = x - (2 * penX + two.left), row = y - (2 * baseline - two.top);
            bool inBox = x >= boxLeft && x < boxRight && y >= boxTop && y < boxBottom;
            if (inBox && column >= 0 && column < two.width && row >= 0 && row < two.height)
                expected = two.coverage[size_t(row) * size_t(two.width) + size_t(column)];
            inked += expected == 255;
            differing += (Shown(x, y) & 0xFF) != expected;
        }
    }
    EXPECT_GT(inked, 40) << "the stems of the H";
    EXPECT_EQ(differing, 0);
    plat::CloseFontFace(plain);
    plat::CloseFontFace(twice);
}

// The output in frame pixels: the bars of a wide output lie left of 0 and right of 800, those of
// a tall one above 0 and below 600.
TEST_F(Output, TheVisibleAreaTakesInTheBars)
{
    struct Case {
        int width, height;
        float left, top, right, bottom;
    } cases[] = {
        {800, 600, 0, 0, 800, 600},
        {1920, 1080, -133.333f, 0, 933.333f, 600},
        {1280, 1024, 0, -20, 800, 620},
        {1600, 1200, 0, 0, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        plat::SetHeadlessOutputSize(c.width, c.height);
        Present();
        float l = 1, t = 1, r = 0, b = 0;
        vx::VisibleArea(&l, &t, &r, &b);
        EXPECT_NEAR(l, c.left, 0.01f);
        EXPECT_NEAR(t, c.top, 0.01f);
        EXPECT_NEAR(r, c.right, 0.01f);
        EXPECT_NEAR(b, c.bottom, 0.01f);
    }
}

// Draws reach the bars only while the wide viewport is on; a frame after one that drew there has
// black bars again unless it draws there too; the screenshot's 1x frame never sees the bars.
TEST_F(Output, WideDrawsReachTheBarsOnlyWhileAskedFor)
{
    plat::SetHeadlessOutputSize(1920, 1080);   // 1.8, the frame from x = 240 to 1680
    Present();
    int wide = SolidImage(1000, 600, red);
    int mark = MakeImage(4, 1, 1, [](int, int x, int) { return x < 2 ? blue : red; });
    auto draw = [&](bool on) {
        vx::SetClearColor(black);
        vx::ClearScreen();
        vx::SetWideViewport(on);
        vx::DrawImage(wide, -100, 0, 0);
        vx::SetWideViewport(false);
    };
    draw(false);
    Present();
    EXPECT_EQ(Shown(239, 500), black);
    EXPECT_EQ(Shown(240, 500), red);
    EXPECT_EQ(Shown(1680, 500), black);

    draw(true);
    vx::SaveScreenshot("wide.bmp");
    Present();
    draw(true);
    Present();   // the shot is of this frame, the first the 1x shadow saw whole
    EXPECT_EQ(Shown(239, 500), red);
    EXPECT_EQ(Shown(60, 500), red);     // x = -100 is at output 60
    EXPECT_EQ(Shown(59, 500), black);
    EXPECT_EQ(Shown(1690, 500), red);   // 900 frame pixels reach 1860
    EXPECT_EQ(Shown(1870, 500), black);
    EXPECT_EQ(vx::ReadPixel(0, 0, vx::BACK_BUFFER), red);

    // Left black again by a frame that does not draw there; the playfield as drawn.
    draw(false);
    Present();
    EXPECT_EQ(Shown(239, 500), black);
    EXPECT_EQ(Shown(1690, 500), black);
    EXPECT_EQ(Shown(240, 500), red);

    // Turned over left to right, at the frame's edge: the mirror meets the picture column for
    // column.
    vx::SetClearColor(black);
    vx::ClearScreen();
    vx::SetWideViewport(true);
    vx::DrawImageMirrored(mark, -4, 0, 0, true, false);
    vx::SetWideViewport(false);
    vx::DrawImage(mark, 0, 0, 0);
    Present();
    EXPECT_EQ(Shown(240 - 1, 0), blue);     // frame x = -1 shows the picture's column 0
    EXPECT_EQ(Shown(240 - 7, 0), red);      // x = -4 its column 3
    EXPECT_EQ(Shown(240, 0), blue);

    // The same frame without the wide draws gives the same shot.
    draw(false);
    vx::SaveScreenshot("narrow.bmp");
    Present();
    draw(false);
    Present();
    std::vector<uint8_t> shot = FileBytes("WIDE0000.BMP");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(FileBytes("NARROW0000.BMP") == shot) << "the 1x shot is the playfield alone";
}

// Output pixels to frame pixels at a fractional scale: 1.8, the frame from x = 240.
TEST(OutputPointer, PositionsAndMovementAreMappedBackToTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartHeadlessWindow(
        "2 pointer 240 0\n3 pointer 242 540\n4 pointer 100 1079\n5 pointer 1677 10\n"
        "6 pointer 1919 10\n"
        "7 mouse 1 0\n8 mouse 1 0\n9 mouse 1 0\n10 mouse 1 0\n11 mouse 1 0\n12 mouse 1 0\n"
        "13 mouse 1 0\n14 mouse 1 0\n15 mouse 1 0\n16 mouse 0 -9\n100 end\n"));
    plat::SetHeadlessOutputSize(1920, 1080);
    struct Step {
        int frame, x, y;
    } positions[] = {{2, 0, 0}, {3, 1, 300}, {4, 0, 599}, {5, 798, 5}, {6, 799, 5}};
    int frame = 1, movedX = 0, movedY = 0;
    for (const Step& s : positions) {
        while (frame < s.frame) {
            ASSERT_EQ(vx::FrameStep(), 1);
            vx::Flip();
            frame++;
        }
        EXPECT_EQ(vx::MouseX(), s.x) << "frame " << s.frame;
        EXPECT_EQ(vx::MouseY(), s.y) << "frame " << s.frame;
    }
    for (; frame < 17; frame++) {
        ASSERT_EQ(vx::FrameStep(), 1);
        movedX += vx::MouseXSpeed();
        movedY += vx::MouseYSpeed();
        vx::Flip();
    }
    // Nine output pixels are five frame pixels, the fractions carried from reading to reading.
    EXPECT_EQ(movedX, 5);
    EXPECT_EQ(movedY, -5);
    StopHeadlessEngine();
}

}  // namespace
