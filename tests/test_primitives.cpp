// Primitives in the drawing colour, rectangle copies, the pixel lock and single-pixel access,
// drawn through the headless engine and read back pixel by pixel.
#include "engine/graphics/pixel_formats.h"
#include "graphics_fixture.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace {

// ARGB with alpha in the top byte; each of these is fully opaque.
const uint32_t black = 0xFF000000, white = 0xFFFFFFFF, red = 0xFFFF0000, green = 0xFF00FF00,
               blue = 0xFF0000FF;

//------------------------------------------------------------------------------------------------
// Pixel formats and the drawing colour (no device needed)
//------------------------------------------------------------------------------------------------

TEST(PixelFormats, SixteenBitPixelsKeepTheTopBitsAndReadBackUnwidened)
{
    struct Case {
        const char* what;
        uint32_t written;
        uint16_t stored;
        uint32_t readBack;
    };
    // A4R4G4B4 keeps the top nibble of each byte: 0x80FF8040 gives 8, F, 8, 4, stored as 0x8F84.
    // Reading back puts each nibble in the low bits of its byte, without widening, giving
    // 0x080F0804.
    const Case a4r4g4b4[] = {
        {"nibbles 8, F, 8, 4", 0x80FF8040, 0x8F84, 0x080F0804},
        {"low nibbles dropped", 0x0F0F0F0F, 0x0000, 0x00000000},
        {"all ones", 0xFFFFFFFF, 0xFFFF, 0x0F0F0F0F},
    };
    for (const Case& c : a4r4g4b4) {
        EXPECT_EQ(vx::ArgbToA4R4G4B4(c.written), c.stored) << c.what;
        EXPECT_EQ(vx::A4R4G4B4ToArgb(c.stored), c.readBack) << c.what;
    }
    // Channels keep their top five bits: FF gives 1F, 80 gives 10 and 40 gives 08, so 1 11111
    // 10000 01000 is 0xFE08. Any non-zero alpha sets the alpha bit, and it reads back as alpha
    // 0x01, not 0xFF.
    const Case a1r5g5b5[] = {
        {"top five bits, alpha bit from 0x80", 0x80FF8040, 0xFE08, 0x011F1008},
        {"no alpha bit without alpha", 0x00FFFFFF, 0x7FFF, 0x001F1F1F},
        {"alpha 1 is enough for the alpha bit", 0x01000000, 0x8000, 0x01000000},
        {"low three bits dropped", 0x00070707, 0x0000, 0x00000000},
    };
    for (const Case& c : a1r5g5b5) {
        EXPECT_EQ(vx::ArgbToA1R5G5B5(c.written), c.stored) << c.what;
        EXPECT_EQ(vx::A1R5G5B5ToArgb(c.stored), c.readBack) << c.what;
    }
}

TEST(PixelFormats, SixteenBitScreenPixelsReadOpaque)
{
    // Screen formats have no alpha, so every read is opaque. Green has six bits in R5G6B5, so its
    // maximum is 0x3F; the top bit of X1R5G5B5 is ignored.
    EXPECT_EQ(vx::R5G6B5ToArgb(0xFFFF), 0xFF1F3F1Fu);
    EXPECT_EQ(vx::R5G6B5ToArgb(0xF800), 0xFF1F0000u);
    EXPECT_EQ(vx::R5G6B5ToArgb(0x07E0), 0xFF003F00u);
    EXPECT_EQ(vx::X1R5G5B5ToArgb(0x8000), 0xFF000000u) << "the top bit is no alpha on screen";
    EXPECT_EQ(vx::X1R5G5B5ToArgb(0x7C1F), 0xFF1F001Fu);
}

TEST(DrawColour, BytesAreTheLowEightBitsOfEachTruncatedValue)
{
    // The arguments are red, green, blue, alpha, and alpha goes to the top byte.
    vx::SetDrawColour(255, 0, 0, 128);
    EXPECT_EQ(vx::DrawColour(), 0x80FF0000u);
    EXPECT_EQ(vx::DrawColourRed(), 255);
    EXPECT_EQ(vx::DrawColourGreen(), 0);
    EXPECT_EQ(vx::DrawColourBlue(), 0);

    // Each value keeps its low byte: 257 gives 0x01, -1 gives 0xFF, 0x1234 gives 0x34 and alpha
    // 0x100 gives 0x00.
    vx::SetDrawColour(256 + 1, -1, 0x1234, 0x100);
    EXPECT_EQ(vx::DrawColour(), 0x0001FF34u);

    struct Case {
        float value;
        int byte;
    } cases[] = {{300.0f, 44}, {255.9f, 255}, {-1.5f, 255}, {-0.9f, 0}, {0.99f, 0}};
    for (const Case& c : cases) {
        vx::SetDrawColour(c.value, 1.0f, 2.0f, c.value);
        EXPECT_EQ(vx::DrawColour(), uint32_t(c.byte) << 24 | uint32_t(c.byte) << 16 | 0x0102u)
            << c.value;
    }

    vx::SetDrawColourARGB(0x12345678);
    EXPECT_EQ(vx::DrawColour(), 0x12345678u);
    EXPECT_EQ(vx::DrawColourRed(), 0x34);
    EXPECT_EQ(vx::DrawColourGreen(), 0x56);
    EXPECT_EQ(vx::DrawColourBlue(), 0x78);
}

//------------------------------------------------------------------------------------------------
// Drawing primitives
//------------------------------------------------------------------------------------------------

class Primitives : public Graphics {
protected:
    void SetUp() override
    {
        Graphics::SetUp();
        // A black clear means any drawn pixel differs from the background, which is what Lit
        // relies on.
        vx::SetClearColor(black);
        vx::ClearScreen();
    }
    // The pixels of the presented frame inside a window that differ from the background.
    static std::set<std::pair<int, int>> Lit(int left, int top, int right, int bottom)
    {
        // Both bounds are inclusive, and the frame read is the presented one, so Present must come
        // first.
        std::set<std::pair<int, int>> lit;
        for (int y = top; y <= bottom; y++)
            for (int x = left; x <= right; x++)
                if (Shown(x, y) != black)
                    lit.insert({x, y});
        return lit;
    }
    static uint64_t LinesDrawn()
    {
        // The counter only grows; the tests compare it before and after a draw.
        return plat::GetDrawCounters(vx::TheDevice()).lines;
    }
};

TEST_F(Primitives, ShapesCoverExactlyTheirPixels)
{
    using PixelSet = std::set<std::pair<int, int>>;
    // Inclusive boxes, matching how Lit reads its window.
    auto box = [](int left, int top, int right, int bottom) {
        PixelSet p;
        for (int y = top; y <= bottom; y++)
            for (int x = left; x <= right; x++)
                p.insert({x, y});
        return p;
    };
    auto frame = [&](int left, int top, int right, int bottom) {
        // The box less its interior. With a width or height of 2 or less the interior is empty and
        // the whole box remains.
        PixelSet p = box(left, top, right, bottom);
        for (const auto& q : box(left + 1, top + 1, right - 1, bottom - 1))
            p.erase(q);
        return p;
    };
    struct Case {
        const char* what;
        std::function<void()> draw;
        PixelSet expected;
    } cases[] = {
        {"point", [] { vx::PlotPoint(12, 21); }, {{12, 21}}},
        {"line with both ends", [] { vx::DrawLine(10, 20, 13, 23); },
         {{10, 20}, {11, 21}, {12, 22}, {13, 23}}},
        // The strip through (10, 22), (10, 20), (14, 22), (14, 20) fills the pixels whose centre
        // lies inside, the right and bottom edges excluded: 4 x 2 of the 5 x 3 box.
        {"filled 10, 20, 5, 3", [] { vx::DrawRectangle(10, 20, 5, 3, 1); }, box(10, 20, 13, 21)},
        {"outline 10, 20, 5, 3", [] { vx::DrawRectangle(10, 20, 5, 3, 0); }, frame(10, 20, 14, 22)},
        {"float position truncated", [] { vx::DrawRectangle(10.9f, 20.99f, 5, 3, 0); },
         frame(10, 20, 14, 22)},
        {"filled width 1 has no area", [] { vx::DrawRectangle(10, 20, 1, 3, 1); }, {}},
        {"outline width 1 is a vertical line", [] { vx::DrawRectangle(10, 20, 1, 3, 0); },
         box(10, 20, 10, 22)},
        {"outline height 1 is a horizontal line", [] { vx::DrawRectangle(10, 20, 5, 1, 0); },
         box(10, 20, 14, 20)},
        {"filled 1 x 1 ellipse: radii 1 and 1", [] { vx::DrawEllipse(20, 20, 1, 1, 1); },
         {{19, 20}, {20, 20}, {21, 20}, {20, 19}, {20, 21}}},
        {"outline 1 x 1 ellipse: the centre stays dark", [] { vx::DrawEllipse(20, 20, 1, 1, 0); },
         {{19, 20}, {21, 20}, {20, 19}, {20, 21}}},
    };
    for (const Case& c : cases) {
        // Each case starts from a clear screen in opaque white and is judged on the presented
        // frame.
        vx::ClearScreen();
        vx::SetDrawColourARGB(white);
        c.draw();
        Present();
        EXPECT_EQ(Lit(0, 0, 40, 40), c.expected) << c.what;
    }
}

TEST_F(Primitives, TranslucentColourBlendsWithWhatIsThere)
{
    vx::SetClearColor(blue);
    vx::ClearScreen();
    vx::SetDrawColour(255, 0, 0, 128);
    vx::DrawRectangle(10, 10, 4, 4, 1);
    // The line blends the same way as the filled rectangle; pixels outside both shapes stay blue.
    vx::DrawLine(10, 20, 13, 20);
    Present();
    // round(255 * 128 / 255) of red over round(255 * 127 / 255) of blue.
    EXPECT_EQ(Shown(11, 11), 0xFF80007Fu);
    EXPECT_EQ(Shown(12, 20), 0xFF80007Fu);
    EXPECT_EQ(Shown(20, 20), blue);
}

// Each row of a filled ellipse is one line: drawn translucently, a row spanned twice would
// show a second blend, and the line count would exceed the rows.
TEST_F(Primitives, FilledEllipseSpansEachRowOnceAndFillsItsBox)
{
    struct Case {
        int width, height;
    } cases[] = {{3, 3}, {7, 7}, {41, 41}, {101, 101}, {61, 21}, {21, 61}, {9, 40}};
    const int x = 200, y = 100;
    for (const Case& c : cases) {
        vx::ClearScreen();
        // White at alpha 128 over black gives 0xFF808080. A pixel drawn twice would be brighter,
        // which the per-pixel check below catches.
        vx::SetDrawColour(255, 255, 255, 128);
        uint64_t linesBefore = LinesDrawn();
        vx::DrawEllipse(x, y, uint32_t(c.width), uint32_t(c.height), 1);
        uint64_t lines = LinesDrawn() - linesBefore;
        Present();

        // The centre and radii use integer halves: a 7 x 7 at (200, 100) has centre (203, 103) and
        // radius 3, so rows 100..106 make 2 * 3 + 1 rows, and the centre row spans 200..206.
        const int cx = x + c.width / 2, cy = y + c.height / 2, rx = c.width / 2, ry = c.height / 2;
        std::map<int, std::pair<int, int>> rows;   // row -> leftmost, rightmost
        for (const auto& [px, py] : Lit(x - 5, y - 5, x + c.width + 5, y + c.height + 5)) {
            ASSERT_EQ(Shown(px, py), 0xFF808080u) << c.width << "x" << c.height << " at " << px
                                                  << "," << py << ": drawn more than once";
            // Insert leaves an existing row as it is; the minimum and maximum then widen it to the
            // outermost pixels seen.
            auto [it, added] = rows.insert({py, {px, px}});
            it->second.first = std::min(it->second.first, px);
            it->second.second = std::max(it->second.second, px);
        }
        EXPECT_EQ(lines, rows.size()) << c.width << "x" << c.height;
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.begin()->first, cy - ry) << c.width << "x" << c.height;
        EXPECT_EQ(rows.rbegin()->first, cy + ry) << c.width << "x" << c.height;
        EXPECT_EQ(rows.size(), size_t(2 * ry + 1)) << c.width << "x" << c.height << ": a gap";
        EXPECT_EQ(rows[cy], std::make_pair(cx - rx, cx + rx)) << c.width << "x" << c.height;
        // Centred, mirrored, narrowing away from the centre row and never outside the true
        // ellipse. (Near the ends a row takes the first point of the walk that reaches it, so
        // it may be narrower than the true ellipse there.)
        int previousHalf = rx + 1;
        for (int row = cy; row <= cy + ry; row++) {
            auto below = rows[row], above = rows[2 * cy - row];
            int half = below.second - cx;
            EXPECT_EQ(below.first, cx - half) << c.width << "x" << c.height << " row " << row;
            EXPECT_EQ(above, below) << c.width << "x" << c.height << " row " << row;
            EXPECT_LE(half, previousHalf) << c.width << "x" << c.height << " row " << row;
            double dy = double(row - cy) / ry;
            // Bound at each row: half <= rx * sqrt(1 - dy * dy) + 1. On the end row of a 7 x 7, dy
            // is 1, so half may be at most 1.
            EXPECT_LE(half, rx * std::sqrt(std::max(0.0, 1.0 - dy * dy)) + 1.0)
                << c.width << "x" << c.height << " row " << row;
            previousHalf = half;
        }
    }
}

TEST_F(Primitives, EllipseOutlineIsSymmetricAndFollowsTheCurve)
{
    struct Case {
        int width, height;
    } cases[] = {{3, 3}, {7, 7}, {21, 21}, {41, 41}, {61, 21}, {43, 21}, {21, 43}};
    const int x = 200, y = 100;
    for (const Case& c : cases) {
        vx::ClearScreen();
        vx::SetDrawColour(255, 255, 255, 128);
        vx::DrawEllipse(x, y, uint32_t(c.width), uint32_t(c.height), 0);
        Present();

        const int cx = x + c.width / 2, cy = y + c.height / 2, rx = c.width / 2, ry = c.height / 2;
        auto lit = Lit(x - 5, y - 5, x + c.width + 5, y + c.height + 5);
        // The four extremes, left, right, top and bottom, must each be lit exactly once.
        for (std::pair<int, int> p : {std::make_pair(cx - rx, cy), std::make_pair(cx + rx, cy),
                                      std::make_pair(cx, cy - ry), std::make_pair(cx, cy + ry)})
            EXPECT_EQ(lit.count(p), 1u) << c.width << "x" << c.height << " extreme " << p.first
                                        << "," << p.second;
        EXPECT_EQ(lit.count({cx, cy}), 0u);
        for (const auto& [px, py] : lit) {
            ASSERT_EQ(Shown(px, py), 0xFF808080u) << c.width << "x" << c.height << " at " << px
                                                  << "," << py << ": plotted more than once";
            EXPECT_EQ(lit.count({2 * cx - px, py}), 1u) << px << "," << py << " mirrored in x";
            EXPECT_EQ(lit.count({px, 2 * cy - py}), 1u) << px << "," << py << " mirrored in y";
            // On the true curve within about a pixel, in the direction that matters most.
            double ex = double(px - cx) / rx, ey = double(py - cy) / ry;
            // The tolerance is scaled by the smaller radius: 1.5 for 3 x 3, where both radii are
            // 1, and 0.15 for 61 x 21, where ry is 10.
            EXPECT_NEAR(std::sqrt(ex * ex + ey * ey), 1.0, 1.5 / std::min(rx, ry))
                << c.width << "x" << c.height << " at " << px << "," << py;
        }
    }
}

//------------------------------------------------------------------------------------------------
// Rectangle copies
//------------------------------------------------------------------------------------------------

class Pixels : public Graphics {
protected:
    // A texel of an image's active frame, straight from its surface.
    static uint32_t Texel(int handle, int x, int y)
    {
        plat::Surface* surface = vx::CaptureSurface(handle);
        plat::LockedRect locked;
        // Without a surface or a lock it returns a fixed value instead of reading.
        if (!surface || plat::LockRect(surface, nullptr, &locked) != plat::DEV_OK)
            return 0xDEADBEEF;
        // Pitch is in bytes and each texel is four bytes, so a row holds pitch / 4 texels.
        uint32_t texel = static_cast<uint32_t*>(locked.bits)[y * (locked.pitch / 4) + x];
        plat::UnlockRect(surface);
        return texel;
    }
    static uint32_t Pattern(int x, int y)
    {
        // Opaque, with x in the red byte and y in the green byte, so each texel shows where it
        // came from; this holds for coordinates below 256.
        return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x55;
    }
    static int PatternImage(int width, int height)
    {
        return MakeImage(width, height, 1, [](int, int x, int y) { return Pattern(x, y); });
    }
};

// Marks the texels a copy must not write.
const uint32_t untouched = 0x12345678;

TEST_F(Pixels, CopyBetweenImagesIsClampedToBothSizes)
{
    struct Case {
        int destinationWidth, destinationHeight;
        int copiedWidth, copiedHeight;
    } cases[] = {{128, 128, 64, 32}, {16, 48, 16, 32}, {80, 8, 64, 8}};
    for (const Case& c : cases) {
        int source = PatternImage(64, 32);
        int destination = SolidImage(c.destinationWidth, c.destinationHeight, untouched);
        vx::CopyRectangle(0u, 0u, 1000u, 1000u, 0u, 0u, source, destination);
        for (int y = 0; y < c.destinationHeight; y++)
            for (int x = 0; x < c.destinationWidth; x++)
                ASSERT_EQ(Texel(destination, x, y),
                          x < c.copiedWidth && y < c.copiedHeight ? Pattern(x, y) : untouched)
                    << c.destinationWidth << "x" << c.destinationHeight << " at " << x << "," << y;
        vx::FreeImage(source);
        vx::FreeImage(destination);
    }
}

TEST_F(Pixels, CopyToAnOrdinaryImageLandsExactlyAtTheDestination)
{
    struct Case {
        const char* what;
        std::function<void(int, int)> copy;
    } cases[] = {
        {"whole numbers", [](int s, int d) { vx::CopyRectangle(2u, 1u, 4u, 3u, 10u, 20u, s, d); }},
        {"floats truncated",
         [](int s, int d) { vx::CopyRectangle(2.9f, 1.5f, 4.99f, 3.2f, 10.7f, 20.01f, s, d); }},
    };
    for (const Case& c : cases) {
        int source = PatternImage(8, 8);
        vx::CentreImageHotspot(source);   // a raw copy takes no notice of the hotspot
        int destination = SolidImage(32, 32, untouched);
        c.copy(source, destination);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                // The source rectangle at (2, 1) lands at (10, 20), so destination (x, y) holds
                // Pattern(x - 8, y - 19).
                bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
                ASSERT_EQ(Texel(destination, x, y), inside ? Pattern(x - 8, y - 19) : untouched)
                    << c.what << " at " << x << "," << y;
            }
        vx::FreeImage(source);
        vx::FreeImage(destination);
    }
}

TEST_F(Pixels, CopyReachingOutsideASurfaceCopiesNothing)
{
    int source = PatternImage(64, 32);
    int destination = SolidImage(128, 128, untouched);
    // The size is clamped to the surfaces first, 64 here. A rectangle that then overhangs either
    // surface is not copied at all rather than being cut.
    vx::CopyRectangle(60u, 0u, 64u, 8u, 0u, 0u, source, destination);   // source x 60 .. 124
    vx::CopyRectangle(0u, 0u, 8u, 8u, 124u, 0u, source, destination);   // destination x 124 .. 132
    // -4 wraps to a huge unsigned value, so the source position is far outside.
    vx::CopyRectangle(uint32_t(-4), 0u, 8u, 8u, 0u, 0u, source, destination);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
            ASSERT_EQ(Texel(destination, x, y), untouched) << x << "," << y;
}

TEST_F(Pixels, CopyToARenderTargetDrawsTheSourceByItsHotspot)
{
    int source = SolidImage(8, 8, red);
    vx::CentreImageHotspot(source);
    int target = vx::CreateTargetImage(64, 64);
    vx::SetDrawColourARGB(white);
    // With the hotspot at (4, 4) of the 8 x 8 source, a destination of (20, 20) puts its top-left
    // corner at (16, 16). The rest of the new target reads 0.
    vx::CopyRectangle(0u, 0u, 8u, 8u, 20u, 20u, source, target);
    EXPECT_EQ(vx::CurrentTarget(), vx::BACK_BUFFER);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            bool inside = x >= 16 && x < 24 && y >= 16 && y < 24;
            ASSERT_EQ(Texel(target, x, y), inside ? red : 0u) << x << "," << y;
        }
    // The back buffer drawn in the same frame is unaffected and drawing to it goes on.
    vx::DrawRectangle(0, 0, 3, 3, 1);
    Present();
    EXPECT_EQ(Shown(0, 0), white);
    // The copy went into the target, not onto the screen, so (20, 20) on screen stays black.
    EXPECT_EQ(Shown(20, 20), black);
}

TEST_F(Pixels, CopyWhileDrawingIntoAnotherImageComesBackToIt)
{
    int source = SolidImage(4, 4, red);
    int first = vx::CreateTargetImage(16, 16);
    int second = vx::CreateTargetImage(16, 16);
    vx::SetDrawTarget(first);
    vx::CopyRectangle(0u, 0u, 4u, 4u, 2u, 2u, source, second);
    // The copy into the second target restores the first as the draw target, so the green point
    // lands in it.
    EXPECT_EQ(vx::CurrentTarget(), first);
    vx::SetDrawColourARGB(green);
    vx::PlotPoint(0, 0);
    vx::SetDrawTarget(vx::BACK_BUFFER);
    EXPECT_EQ(Texel(second, 2, 2), red);
    EXPECT_EQ(Texel(first, 2, 2), 0u);
    EXPECT_EQ(Texel(first, 0, 0), green);
}

TEST_F(Pixels, CopyBetweenImagesAndTheScreen)
{
    // Image to the back buffer: drawn with its active frame, clamped to the image's size.
    int framed = MakeImage(8, 4, 2, [](int frame, int, int) { return frame ? green : red; });
    vx::SelectImageFrame(framed, 1);
    // Frame 1 is green; the 8 x 4 image covers 100..107 by 50..53, clamped to its own size.
    vx::CopyRectangle(0u, 0u, 1000u, 1000u, 100u, 50u, framed, vx::BACK_BUFFER);
    // Back buffer to an image: raw, opaque, clamped to the destination's size.
    vx::SetDrawColour(0, 0, 255, 128);
    vx::DrawRectangle(300, 300, 3, 3, 1);
    int copy = SolidImage(6, 6, untouched);
    // Half-alpha blue over black gives 0x80 blue at 300..302. The copy from (299, 299) is raw and
    // opaque: (1, 1) and (2, 2) fall inside, while (0, 0) and (5, 5) fall outside.
    vx::CopyRectangle(299u, 299u, 1000u, 1000u, 0u, 0u, vx::BACK_BUFFER, copy);
    Present();

    EXPECT_EQ(Shown(100, 50), green);
    EXPECT_EQ(Shown(107, 53), green);
    EXPECT_EQ(Shown(108, 53), black);
    EXPECT_EQ(Shown(107, 54), black);
    EXPECT_EQ(Texel(copy, 0, 0), black);
    EXPECT_EQ(Texel(copy, 1, 1), 0xFF000080u);
    EXPECT_EQ(Texel(copy, 2, 2), 0xFF000080u);
    EXPECT_EQ(Texel(copy, 5, 5), black);
}

//------------------------------------------------------------------------------------------------
// The pixel lock and single pixels
//------------------------------------------------------------------------------------------------

TEST_F(Pixels, LockedImagePixelsReadAndWriteInPlace)
{
    int image = PatternImage(16, 8);
    // Without a lock, reads give 0 and writes are ignored.
    EXPECT_EQ(vx::ReadLockedPixel(3, 2, image), 0u) << "read without a lock";
    vx::WriteLockedPixel(3, 2, blue, image);
    EXPECT_EQ(Texel(image, 3, 2), Pattern(3, 2)) << "write without a lock";

    vx::LockPixels(image);
    EXPECT_EQ(vx::ReadLockedPixel(3, 2, image), Pattern(3, 2));
    EXPECT_EQ(vx::ReadLockedPixel(15, 7, image), Pattern(15, 7));
    vx::WriteLockedPixel(3, 2, 0x40112233, image);
    // Source (15, 7) is copied to (0, 0) within the same locked image.
    vx::CopyLockedPixel(15, 7, image, 0, 0, image);
    for (std::pair<int, int> outside : {std::make_pair(-1, 0), std::make_pair(16, 0),
                                        std::make_pair(0, -1), std::make_pair(0, 8)}) {
        // Out-of-range reads give 0, and the writes that follow are ignored, which the unlocked
        // texels below confirm.
        EXPECT_EQ(vx::ReadLockedPixel(outside.first, outside.second, image), 0u);
        vx::WriteLockedPixel(outside.first, outside.second, blue, image);
    }
    vx::UnlockPixels(image);
    // Unlocking releases the locked bits.
    EXPECT_EQ(vx::ImageOf(image)->lockedBits, nullptr);

    EXPECT_EQ(Texel(image, 3, 2), 0x40112233u);
    EXPECT_EQ(Texel(image, 0, 0), Pattern(15, 7));
    EXPECT_EQ(vx::ReadPixel(3, 2, image), 0x40112233u) << "an image's alpha is kept";
}

TEST_F(Pixels, LockedBackBufferIsACopyDrawnBackOnUnlock)
{
    vx::SetDrawColourARGB(red);
    vx::DrawRectangle(10, 10, 3, 3, 1);
    vx::LockPixels(vx::BACK_BUFFER);
    EXPECT_EQ(vx::ReadLockedPixel(10, 10, vx::BACK_BUFFER), red);
    // The back buffer is 800 x 600: (799, 599) is inside and x 800 is outside.
    EXPECT_EQ(vx::ReadLockedPixel(799, 599, vx::BACK_BUFFER), black);
    EXPECT_EQ(vx::ReadLockedPixel(800, 0, vx::BACK_BUFFER), 0u);
    // Only the locked target can be read this way.
    EXPECT_EQ(vx::ReadLockedPixel(10, 10, vx::FRONT_BUFFER), 0u) << "another target's lock";
    vx::WriteLockedPixel(500, 400, green, vx::BACK_BUFFER);
    vx::CopyLockedPixel(10, 10, vx::BACK_BUFFER, 501, 400, vx::BACK_BUFFER);
    vx::UnlockPixels(vx::BACK_BUFFER);
    // After the unlock, reads give 0 again; the locked writes reach the screen only when drawn
    // back.
    EXPECT_EQ(vx::ReadLockedPixel(10, 10, vx::BACK_BUFFER), 0u) << "read after the unlock";
    Present();
    EXPECT_EQ(Shown(500, 400), green);
    EXPECT_EQ(Shown(501, 400), red);
    EXPECT_EQ(Shown(11, 11), red);
    EXPECT_EQ(Shown(502, 400), black);
}

TEST_F(Pixels, LockedRenderTargetIsDrawnBackIntoIt)
{
    int target = vx::CreateTargetImage(32, 16);
    // PlotPixel leaves the target as the current draw target, so the back buffer is made current
    // again before the lock.
    vx::PlotPixel(1, 1, red, target);
    vx::SetDrawTarget(vx::BACK_BUFFER);
    vx::LockPixels(target);
    EXPECT_EQ(vx::ReadLockedPixel(1, 1, target), red);
    EXPECT_EQ(vx::ReadLockedPixel(1, 1, vx::BACK_BUFFER), 0u) << "another target's lock";
    vx::WriteLockedPixel(30, 14, blue, target);
    vx::UnlockPixels(target);
    // Unlocking a target draws into it without leaving it as the draw target.
    EXPECT_EQ(vx::CurrentTarget(), vx::BACK_BUFFER);
    EXPECT_EQ(Texel(target, 30, 14), blue);
    EXPECT_EQ(Texel(target, 1, 1), red);
    EXPECT_EQ(Texel(target, 2, 1), 0u);
}

TEST_F(Pixels, ReadPixelOfTheScreenIsOpaque)
{
    vx::SetDrawColour(255, 0, 0, 128);
    vx::PlotPoint(5, 6);
    // Red at alpha 128 over black gives 0x80 red, and the screen reads it back as opaque.
    EXPECT_EQ(vx::ReadPixel(5, 6, vx::BACK_BUFFER), 0xFF800000u);
    EXPECT_EQ(vx::ReadPixel(7, 6, vx::BACK_BUFFER), black);
    EXPECT_EQ(vx::ReadPixel(-1, 6, vx::BACK_BUFFER), 0u);
    EXPECT_EQ(vx::ReadPixel(5, 600, vx::BACK_BUFFER), 0u);
    // Out-of-range coordinates and an unknown target both read as 0.
    EXPECT_EQ(vx::ReadPixel(5, 6, 12345), 0u) << "no such target";

    EXPECT_EQ(vx::ReadPixel(5, 6, vx::FRONT_BUFFER), black) << "not presented yet";
    Present();
    EXPECT_EQ(vx::ReadPixel(5, 6, vx::FRONT_BUFFER), 0xFF800000u);

    // Picking reads the pixel, makes it the draw colour and returns it.
    EXPECT_EQ(vx::PickDrawColour(5, 6), 0xFF800000u);
    EXPECT_EQ(vx::DrawColour(), 0xFF800000u);
}

TEST_F(Pixels, PlotPixelLeavesTargetAndColourChanged)
{
    int target = vx::CreateTargetImage(16, 16);
    vx::PlotPixel(3, 4, green, target);
    EXPECT_EQ(vx::CurrentTarget(), target);
    EXPECT_EQ(vx::DrawColour(), green);
    vx::SetDrawTarget(vx::BACK_BUFFER);
    EXPECT_EQ(Texel(target, 3, 4), green);

    int image = SolidImage(4, 4, 0x80102030);
    // CopyPixel makes the copied pixel's colour the draw colour. Its alpha 0x80 blends with black:
    // 0x10 * 128 / 255 gives 0x08, 0x20 gives 0x10 and 0x30 gives 0x18.
    vx::CopyPixel(1, 1, image, 40, 30, vx::BACK_BUFFER);
    EXPECT_EQ(vx::DrawColour(), 0x80102030u);
    Present();
    EXPECT_EQ(Shown(40, 30), 0xFF081018u) << "the copied pixel blends by its alpha";
}

}  // namespace
