// The image registry, drawing images and the overlap test.
#include "engine/platform/codecs.h"
#include "graphics_fixture.h"

#include <vector>

namespace {

// Every colour carries full alpha in its top byte, so the values read back from the screen below
// compare equal to them.
const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, black = 0xFF000000;

// Handles start at 1. A freed handle is handed out again before any new one, so the registry holds
// three slots after the reuse, not four.
TEST_F(Graphics, FreedHandlesComeBackLowestFirst)
{
    int a = SolidImage(4, 4, red), b = SolidImage(4, 4, red), c = SolidImage(4, 4, red);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 3);
    vx::FreeImage(b);
    vx::FreeImage(b);   // already free: nothing
    EXPECT_EQ(SolidImage(4, 4, red), 2);
    EXPECT_EQ(vx::images.items.size(), 3u);
}

// Zero is the failure handle. The registry staying empty shows that none of the three failed
// loads, from memory, from a missing file or as a framed sheet, left a slot behind.
TEST_F(Graphics, PicturesThatCannotBeDecodedTakeNoSlot)
{
    const char garbage[] = "\x89PNG\r\n\x1a\nthis is not a png";
    EXPECT_EQ(vx::LoadImageMemory(garbage, sizeof garbage), 0);
    EXPECT_EQ(vx::LoadImageFile("no such file.png"), 0);
    EXPECT_EQ(vx::LoadFramedImageMemory(garbage, sizeof garbage, 8, 8, 0, 4), 0);
    EXPECT_TRUE(vx::images.items.empty());
}

TEST_F(Graphics, SheetFramesAreCutRowByRow)
{
    // A 64 x 64 sheet of 16 x 16 cells, each cell filled with its own number.
    std::vector<uint32_t> sheet(64 * 64);
    // The blue channel holds the cell index, row * 4 + column. Pixel (40, 50), for example, lies
    // in cell row 3 and column 2, so it holds 14.
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            sheet[y * 64 + x] = 0xFF000000u | uint32_t((y / 16) * 4 + x / 16);
    std::vector<uint8_t> png;
    ASSERT_TRUE(plat::EncodePicture(plat::PICTURE_PNG, sheet.data(), 64, 64, 256, &png));
    // The sheet is cut into 16 x 16 frames, 16 of them. The handle then reports the size of one
    // frame, not of the whole sheet.
    int handle = vx::LoadFramedImageMemory(png.data(), int(png.size()), 16, 16, 0, 16);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(vx::ImageWidth(handle), 16);
    // Frames count along each row first: frame 5 is row 1, column 1, and frame 14 is row 3, column
    // 2, whose pixels hold 0x0E.
    EXPECT_EQ(vx::ReadPixel(3, 3, vx::SelectImageFrame(handle, 5)), 0xFF000005u);
    EXPECT_EQ(vx::ReadPixel(15, 0, vx::SelectImageFrame(handle, 14)), 0xFF00000Eu);

    // The same bytes loaded without framing give one 64 x 64 image whose bottom-right cell is
    // number 15.
    int whole = vx::LoadImageMemory(png.data(), int(png.size()));
    EXPECT_EQ(vx::ImageWidth(whole), 64);
    EXPECT_EQ(vx::ReadPixel(63, 63, whole), 0xFF00000Fu);
}

TEST_F(Graphics, SizeHotspotTintAndAlpha)
{
    int h = SolidImage(100, 50, red);
    vx::SetImageHotspot(h, 3, 4);
    // Going from 100 x 50 to 200 x 100 doubles both scales. CentreImageHotspot then uses the
    // resized size, giving 100 and 50.
    vx::ResizeImage(h, 200, 100);
    vx::Image* image = vx::ImageOf(h);
    EXPECT_EQ(image->scaleX, 2.0f);
    EXPECT_EQ(image->scaleY, 2.0f);
    EXPECT_EQ(vx::ImageHotspotX(h), 3) << "resizing leaves the hotspot";
    vx::CentreImageHotspot(h);
    EXPECT_EQ(vx::ImageHotspotX(h), 100);
    EXPECT_EQ(vx::ImageHotspotY(h), 50);
    // Fractional sizes are truncated: 99.9 gives 99 and 10.5 gives 10.
    vx::ResizeImage(h, 99.9f, 10.5f);
    EXPECT_EQ(vx::ImageWidth(h), 99);
    EXPECT_EQ(vx::ImageHeight(h), 10);

    // Alpha and colour share one packed word, and each setter replaces only its own part of it.
    // For the float tint, 300 keeps its low byte 0x2C, 256 becomes 0 and 255.9 becomes 255.
    vx::SetImageAlpha(h, 0x80);
    vx::SetImageTint(h, 1, 2, 3);
    EXPECT_EQ(image->tint, 0x80010203u) << "the tint keeps the alpha";
    vx::SetImageAlpha(h, 0x7F);
    EXPECT_EQ(image->tint, 0x7F010203u) << "the alpha keeps the colour";
    vx::SetImageTint(h, 300.0f, 256.0f, 255.9f);
    EXPECT_EQ(image->tint, 0x7F2C00FFu) << "floats truncated, low 8 bits kept";

    // While centring on load is on, the hotspot is half the new image's width, truncated.
    vx::SetCentreOnLoad(1);
    EXPECT_EQ(vx::ImageHotspotX(SolidImage(9, 6, red)), 4) << "4.5 truncated";
    vx::SetCentreOnLoad(0);
}

TEST_F(Graphics, CopiesDrawTheSamePicture)
{
    // Frame 0 is red on its left half and black on its right; frame 1 is all green. At 16 x 16
    // each texel covers two pixels, so screen column 7 is still red and column 8 is black.
    int h = MakeImage(8, 8, 2, [](int f, int x, int) { return f ? green : (x < 4 ? red : black); });
    vx::ResizeImage(h, 16, 16);
    // The copy still draws after the original is freed, and it keeps the 16 x 16 size: column 115
    // is inside frame 1 drawn at x 100.
    int copy = vx::CopyImage(h);
    vx::FreeImage(h);
    vx::DrawImage(copy, 0, 0, 0);
    vx::DrawImage(copy, 100, 0, 1);
    Present();
    EXPECT_EQ(Shown(7, 15), red);
    EXPECT_EQ(Shown(8, 15), black);
    EXPECT_EQ(Shown(115, 15), green);
}

// Where the quads of a drawn 64 x 32 image land, pixel by pixel.
TEST_F(Graphics, QuadCornersFollowTheHotspot)
{
    struct Case {
        float hotspotX, hotspotY;
        int x, y;
        int left, top;   // first pixel covered; the quad is 64 x 32
    } cases[] = {
        {0, 0, 100, 50, 100, 50},
        {32, 16, 100, 50, 68, 34},       // centred
        {16.5f, 0, 10, 50, -6, 50},      // trunc(-6.5) is -6
        {16.5f, 0, 40, 50, 23, 50},      // trunc(23.5) is 23
    };
    for (const Case& c : cases) {
        // Each case gets a fresh image. The hotspot is written straight into the image so that it
        // can hold a fraction.
        int h = SolidImage(64, 32, red);
        vx::ImageOf(h)->hotspotX = c.hotspotX;
        vx::ImageOf(h)->hotspotY = c.hotspotY;
        vx::SetClearColor(black);
        vx::ClearScreen();
        vx::DrawImage(h, c.x, c.y, 0);
        Present();
        // right and bottom are the last covered pixels, so each is 63 or 31 past the first.
        int right = c.left + 63, bottom = c.top + 31;
        SCOPED_TRACE(testing::Message() << "hotspot " << c.hotspotX << " at " << c.x);
        EXPECT_EQ(Shown(std::max(c.left, 0), c.top), red);
        EXPECT_EQ(Shown(right, bottom), red);
        EXPECT_EQ(Shown(right + 1, c.top), black);
        // When the quad hangs off the left edge, the column before it is expected to read 0 rather
        // than black.
        EXPECT_EQ(Shown(c.left - 1, c.top), c.left > 0 ? black : 0u);
        EXPECT_EQ(Shown(right, bottom + 1), black);
        vx::FreeImage(h);
    }
}

TEST_F(Graphics, TintMultipliesAndAlphaBlends)
{
    int h = SolidImage(4, 4, 0xFFFFFFFF);
    vx::SetImageTint(h, 255, 128, 0);
    vx::SetImageAlpha(h, 128);
    vx::SetClearColor(0xFF0000FF);
    vx::ClearScreen();
    vx::DrawImage(h, 0, 0, 0);
    vx::DrawImageOpaque(h, 10, 0, 0);
    Present();
    // Blended: 255 * 128/255 over blue; opaque: the tinted texel as it is, alpha included.
    EXPECT_EQ(Shown(0, 0), 0xFF80407Fu);
    // The opaque draw keeps the tinted texel and ignores the half alpha. Red stays 255 and green
    // 128, so blue's 0x7F on the blended pixel is the only trace of the background.
    EXPECT_EQ(Shown(10, 0), 0xFFFF8000u);
    EXPECT_EQ(plat::GetRenderState(vx::TheDevice(), plat::RS_ALPHABLENDENABLE), 1u)
        << "blending back on after an opaque draw";
}

TEST_F(Graphics, DrawImagePartShowsTheSourceRectangle)
{
    // 32 x 16, each column its own blue level.
    int h = MakeImage(32, 16, 1, [](int, int x, int) { return 0xFF000000u | uint32_t(x); });
    // The source rectangle starts at column 8 and is 16 wide, so screen pixels 100 to 115 show
    // columns 8 to 23, and the last of them is 0x17.
    vx::DrawImagePart(h, 100, 100, 8, 0, 16, 16, 0);
    Present();
    EXPECT_EQ(Shown(100, 100), 0xFF000008u);
    EXPECT_EQ(Shown(115, 115), 0xFF000017u);
    EXPECT_EQ(Shown(116, 100), black) << "the quad is 16 wide";
}

TEST_F(Graphics, TilingCoversTheViewportWithWholeRowsAndColumns)
{
    int h = SolidImage(256, 256, red);
    plat::DrawCounters before = plat::GetDrawCounters(vx::TheDevice());
    vx::TileImageOverScreen(h, -300, 10, 0);   // a negative offset covers the screen too
    plat::DrawCounters after = plat::GetDrawCounters(vx::TheDevice());
    // Two triangles count as one quad, so the total is the same whichever drawing path the device
    // takes.
    EXPECT_EQ(after.fastQuads + after.triangles / 2 - before.fastQuads - before.triangles / 2, 20u);
    Present();
    EXPECT_EQ(Shown(0, 0), red);
    EXPECT_EQ(Shown(799, 599), red);
    vx::FreeImage(h);
    int empty = vx::CreateBlankImage(1, 1, 1);
    vx::ResizeImage(empty, 0, 0);
    vx::TileImageOverScreen(empty, 5, 5, 0);   // a zero-size image tiles nothing
}

TEST_F(Graphics, ADrawDemotesTrilinearFiltering)
{
    int h = SolidImage(4, 4, red);
    // Only DrawImage drops filter 2 to 1. DrawImagePart leaves it as it is.
    vx::SetTextureFilter(2);
    vx::DrawImagePart(h, 0, 0, 0, 0, 2, 2, 0);
    EXPECT_EQ(vx::TextureFilterType(), 2) << "a part draw leaves the filter alone";
    vx::DrawImage(h, 0, 0, 0);
    EXPECT_EQ(vx::TextureFilterType(), 1);
}

TEST(Overlap, RectanglesSharingAnEdgeOverlap)
{
    // Edges are inclusive: boxes spanning 0 to 32 and 32 to 64 touch, and even a zero-size box
    // overlaps itself. A box reaching 39 misses one starting at 40.
    EXPECT_TRUE(vx::RectsOverlap(0, 0, 32, 32, 32, 0, 32, 32));
    EXPECT_TRUE(vx::RectsOverlap(0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(vx::RectsOverlap(0, 0, 32, 32, 33, 0, 32, 32));
    EXPECT_FALSE(vx::RectsOverlap(0, 40, 32, 32, 0, 0, 32, 32 + 7));
}

// Unlike RectsOverlap, the pixel test needs at least two shared pixels, and any nonzero alpha
// counts as solid.
TEST_F(Graphics, OverlapTable)
{
    int opaque = SolidImage(32, 32, 0xFF000000);
    int other = SolidImage(32, 32, 0xFF000000);
    int faint = SolidImage(32, 32, 0x01000000);
    int clear = SolidImage(32, 32, 0x00FFFFFF);
    int big = SolidImage(64, 64, 0xFF000000);
    int small = SolidImage(8, 8, 0xFF000000);
    int scaled = SolidImage(16, 16, 0xFF000000);
    vx::ResizeImage(scaled, 32, 32);
    // Two frames: frame 0 solid on its left half only, frame 1 solid on its right half.
    int halves = MakeImage(32, 32, 2, [](int f, int x, int) {
        return (f == 0) == (x < 16) ? 0xFF000000u : 0u;
    });
    int hot = SolidImage(16, 16, 0xFF000000);
    vx::ImageOf(hot)->hotspotX = 7.5f;

    struct Case {
        const char* what;
        int a, ax, ay, af, b, bx, by, bf;
        bool expected;
    } cases[] = {
        {"edges touch", opaque, 0, 0, 0, other, 32, 0, 0, false},
        {"one pixel", opaque, 0, 0, 0, other, 31, 0, 0, false},
        {"two pixels", opaque, 0, 0, 0, other, 30, 0, 0, true},
        {"two pixels high", opaque, 0, 0, 0, other, 0, 30, 0, true},
        {"inside", big, 0, 0, 0, small, 20, 20, 0, true},
        {"all clear", clear, 0, 0, 0, big, 0, 0, 0, false},
        {"alpha 1 is solid", faint, 0, 0, 0, other, 5, 5, 0, true},
        {"texel span collapses", scaled, 0, 0, 0, other, 30, 0, 0, false},
        {"texel span of two", scaled, 0, 0, 0, other, 29, 0, 0, true},
        {"frame 0 left half", halves, 0, 0, 0, other, 20, 0, 0, false},
        {"frame 1 right half", halves, 0, 0, 1, other, 20, 0, 0, true},
        {"same image twice", opaque, 0, 0, 0, opaque, 10, 10, 0, true},
        {"frame out of range", opaque, 0, 0, 5, other, 10, 10, 0, false},
        // Hotspot 7.5 at x 100: the test's rectangle starts at 93 (DrawImage's at 92), so a
        // partner ending at 94 overlaps it by one pixel only.
        {"hotspot truncated alone", hot, 100, 0, 0, other, 94 - 32, 0, 0, false},
        {"hotspot truncated alone, two", hot, 100, 0, 0, other, 95 - 32, 0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vx::ImagesOverlap(c.a, c.ax, c.ay, c.af, c.b, c.bx, c.by, c.bf), c.expected)
            << c.what;
        // Each case is checked with its two images in both orders, so the result must not depend
        // on the order.
        EXPECT_EQ(vx::ImagesOverlap(c.b, c.bx, c.by, c.bf, c.a, c.ax, c.ay, c.af), c.expected)
            << c.what << " (swapped)";
    }
    // Here 0.9 truncates to 0 and 30.9 to 30, which leaves the two-pixel overlap that counts.
    EXPECT_TRUE(vx::ImagesOverlap(opaque, 0.9f, 0.0f, 0, other, 30.9f, 0.0f, 0))
        << "float positions truncated";
}

}  // namespace
