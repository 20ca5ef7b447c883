// The asset generator's pictures: the game's loader can cut every strip, every run writes the
// same bytes, the water tiles join as the game lays them, and the collision shapes among the
// pictures (side probes, hull, pointer tip, bricks, menu items) behave as play needs, checked
// with the engine's own decoder and overlap test.
#include "engine/platform/codecs.h"
#include "graphics_fixture.h"
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The pictures and icons, made once for the whole file and removed at exit.
const std::string& Generated()
{
    static TestFolder scratch;
    static std::string folder;
    if (folder.empty() && scratch.Make("vantrex_assetgen_")) {
        folder = scratch.path.string();
        EXPECT_TRUE(MakeImages(folder));
        EXPECT_TRUE(MakeIcons(folder + "/icon"));
    }
    return folder;
}

plat::Picture Decode(const std::string& file)
{
    std::vector<uint8_t> bytes = ReadBytes(Generated() + "/" + file);
    plat::Picture picture;
    EXPECT_TRUE(plat::DecodePicture(bytes.data(), bytes.size(), &picture)) << file;
    return picture;
}

uint32_t Texel(const plat::Picture& p, int x, int y)
{
    return p.argb[size_t(y) * p.width + x];
}

int Alpha(uint32_t argb)
{
    return int(argb >> 24);
}

// Frame f's cell of a sheet cut as the engine cuts it: as many frames to a row as fit.
void Cell(const plat::Picture& p, int frameW, int frameH, int f, int* x, int* y)
{
    int perRow = p.width / frameW;
    *x = (f % perRow) * frameW;
    *y = (f / perRow) * frameH;
}

}  // namespace

// Frame sizes and counts as the game's loader asks for them; the sheet layout is the
// generator's own, so only what the loader needs is checked: whole cells, enough of them.
TEST(AssetGenerator, StripsHoldEveryFrameTheGameCuts)
{
    struct Cut {
        const char* file;
        int frameW, frameH, frames;
    };
    const Cut cuts[] = {
        {"liquid.png", 16, 16, 16},    {"modulo.png", 32, 32, 256},      {"para.png", 64, 64, 64},
        {"bonus.png", 64, 64, 64},     {"seagull.png", 32, 32, 64},      {"splash.png", 64, 64, 64},
        {"explosion.png", 16, 16, 64}, {"brickexplode.png", 64, 64, 36}, {"shot.png", 32, 32, 16},
        {"menuitems.png", 128, 32, 5}, {"brick.png", 48, 16, 32}};
    for (const Cut& cut : cuts) {
        plat::Picture p = Decode(cut.file);
        ASSERT_GT(p.width, 0) << cut.file;
        EXPECT_EQ(p.width % cut.frameW, 0) << cut.file;
        EXPECT_EQ(p.height % cut.frameH, 0) << cut.file;
        EXPECT_GE((p.width / cut.frameW) * (p.height / cut.frameH), cut.frames) << cut.file;
    }
    const char* singles[] = {"marivole.png",  "tarsk.png",  "vell.png",          "welldone.png",
                             "gameover.png",  "sangue.png", "poo.png",           "cacca.png",
                             "sotto.png",     "sopra.png",  "cannon.png",        "redled.png",
                             "trail.png",     "bumpup.png", "bumpdown.png",      "bumpleft.png",
                             "bumpright.png", "Cursor.png", "CursorHotspot.png", "mouseright.png",
                             "fog.png",       "cloud.png",  "backdrop.jpg",      "vantrex.png"};
    for (const char* file : singles)
        EXPECT_GT(Decode(file).width, 0) << file;
    for (int size : {16, 24, 32, 48, 64, 256}) {
        plat::Picture icon = Decode("icon/icon-" + std::to_string(size) + ".png");
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
    }
}

TEST(AssetGenerator, EveryRunWritesTheSameBytes)
{
    TestFolder scratch;
    ASSERT_TRUE(scratch.Make("vantrex_assetgen_"));
    const std::string again = scratch.path.string();
    ASSERT_TRUE(MakeImages(again));
    ASSERT_TRUE(MakeIcons(again + "/icon"));
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Generated())) {
        if (!entry.is_regular_file())
            continue;
        fs::path relative = fs::relative(entry.path(), Generated());
        EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(fs::path(again) / relative))
            << relative;
        compared++;
    }
    EXPECT_EQ(compared, int(ImageTable().size()) + 6);
}

// Each picture drawn at 2x is the same drawing with finer edges: boxed down by 2 it comes back
// close to the 1x picture (a drawing shifted by half a texel, drawn at the wrong size or with
// its noise read at 2x coordinates lands far off). Channels are compared premultiplied, 0..255.
// The ball's strip is drawn at half its size and blown up by whole texels, so it is compared at
// the size it was drawn: both pictures boxed down once more by 2.
TEST(AssetGenerator, TwiceTheSizeBoxedDownIsCloseToThe1xPicture)
{
    auto mean = [](cairo_surface_t* once, cairo_surface_t* twice, int block) {
        const int w = cairo_image_surface_get_width(once) / block;
        const int h = cairo_image_surface_get_height(once) / block;
        const uint8_t* a = cairo_image_surface_get_data(once);
        const uint8_t* b = cairo_image_surface_get_data(twice);
        const int strideA = cairo_image_surface_get_stride(once);
        const int strideB = cairo_image_surface_get_stride(twice);
        double sum = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int c = 0; c < 4; c++) {
                    double small = 0, large = 0;
                    for (int dy = 0; dy < block; dy++)
                        for (int dx = 0; dx < block; dx++)
                            small += a[size_t(block * y + dy) * strideA +
                                       size_t(block * x + dx) * 4 + c];
                    for (int dy = 0; dy < 2 * block; dy++)
                        for (int dx = 0; dx < 2 * block; dx++)
                            large += b[size_t(2 * block * y + dy) * strideB +
                                       size_t(2 * block * x + dx) * 4 + c];
                    sum += std::abs(small / (block * block) - large / (4 * block * block));
                }
        return sum / (double(w) * h * 4);
    };
    for (const ImageSpec& sheet : ImageTable()) {
        if (!DrawnLarger(sheet))
            continue;
        cairo_surface_t* once = sheet.make();
        SetDrawingScale(2);
        cairo_surface_t* twice = sheet.make();
        SetDrawingScale(1);
        ASSERT_EQ(cairo_image_surface_get_width(twice), 2 * SheetWidth(sheet)) << sheet.file;
        ASSERT_EQ(cairo_image_surface_get_height(twice), 2 * SheetHeight(sheet)) << sheet.file;
        const int block = std::string(sheet.file) == "modulo.png" ? 2 : 1;
        const double difference = mean(once, twice, block);
        EXPECT_LT(difference, 5.0) << sheet.file;
        cairo_surface_destroy(once);
        cairo_surface_destroy(twice);
    }
}

// The game lays tile i with frame (i + phase) mod 16, so frame f + 1 sits right of frame f and
// frame 0 right of frame 15: across each join the water line must step no more than it does
// between neighbouring columns inside the frames.
TEST(AssetGenerator, WaterFramesJoinInTheOrderTheGameLaysThem)
{
    plat::Picture p = Decode("liquid.png");
    auto waterLine = [&](int f, int col) {  // the first row that is more than a sliver of water
        int fx, fy;
        Cell(p, 16, 16, f, &fx, &fy);
        for (int y = 0; y < 16; y++)
            if (Alpha(Texel(p, fx + col, fy + y)) >= 64)
                return y;
        return 16;
    };
    int steepestInside = 0;
    for (int f = 0; f < 16; f++)
        for (int col = 0; col < 15; col++)
            steepestInside =
                std::max(steepestInside, std::abs(waterLine(f, col) - waterLine(f, col + 1)));
    EXPECT_LE(steepestInside, 2);
    for (int f = 0; f < 16; f++)
        EXPECT_LE(std::abs(waterLine(f, 15) - waterLine((f + 1) % 16, 0)), steepestInside)
            << "after frame " << f;
}

// Balls find bricks through the probes, which need a brick to be solid right up to its edges.
TEST(AssetGenerator, BricksAreOpaqueToTheirEdges)
{
    plat::Picture p = Decode("brick.png");
    for (int f = 0; f < 32; f++) {
        int cx, cy, clear = 0;
        Cell(p, 48, 16, f, &cx, &cy);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 48; x++)
                clear += Alpha(Texel(p, cx + x, cy + y)) != 255;
        EXPECT_EQ(clear, 0) << "brick frame " << f;
    }
}

//------------------------------------------------------------------------------------------------
// Collision shapes, through the engine's overlap test
//------------------------------------------------------------------------------------------------

class AssetShapes : public Graphics {
protected:
    static int Load(const std::string& file)
    {
        std::vector<uint8_t> bytes = ReadBytes(Generated() + "/" + file);
        return vx::LoadImageMemory(bytes.data(), int(bytes.size()));
    }
    static int LoadStrip(const std::string& file, int frameW, int frameH, int frames)
    {
        std::vector<uint8_t> bytes = ReadBytes(Generated() + "/" + file);
        return vx::LoadFramedImageMemory(bytes.data(), int(bytes.size()), frameW, frameH, 0,
                                         frames);
    }
    static void Size(int image, int w, int h, bool centred)
    {
        vx::ResizeImage(image, w, h);
        if (centred)
            vx::CentreImageHotspot(image);
    }
};

// A ball at (400, 300) and a brick (47 × 16, drawn from its top-left corner) pressed into the
// ball's 16 × 16 box from one side by 2 to 4 pixels, as a moving ball meets it; corners press
// in on both axes. Only the probe of that side may report; a shallow corner reports nothing and
// a deep one both its sides.
TEST_F(AssetShapes, EachProbeReportsOnlyBricksOnItsOwnSide)
{
    const char* files[4] = {"bumpup.png", "bumpdown.png", "bumpleft.png", "bumpright.png"};
    int probes[4];
    for (int i = 0; i < 4; i++) {
        probes[i] = Load(files[i]);
        Size(probes[i], 16, 16, true);
    }
    int brick = LoadStrip("brick.png", 48, 16, 32);
    Size(brick, 47, 16, false);

    const int x = 400, y = 300, left = x - 8, top = y - 8, right = x + 8, bottom = y + 8;
    struct Case {
        const char* what;
        int bx, by;
        bool up, down, leftSide, rightSide;
    };
    std::vector<Case> cases;
    for (int depth = 2; depth <= 4; depth++) {
        for (int shift : {-20, 0, 20}) {  // the brick centred on the ball or off to one side
            cases.push_back({"above", x - 23 + shift, top + depth - 16, true, false, false, false});
            cases.push_back({"below", x - 23 + shift, bottom - depth, false, true, false, false});
        }
        for (int shift : {-6, 0, 6}) {  // the brick level with the ball or half past it
            cases.push_back({"left", left + depth - 47, top + shift, false, false, true, false});
            cases.push_back({"right", right - depth, top + shift, false, false, false, true});
        }
        cases.push_back(
            {"top-left corner", left + depth - 47, top + depth - 16, false, false, false, false});
        cases.push_back(
            {"bottom-right corner", right - depth, bottom - depth, false, false, false, false});
    }
    cases.push_back(
        {"deep top-left corner", left + 6 - 47, top + 6 - 16, true, false, true, false});
    cases.push_back({"deep bottom-right corner", right - 6, bottom - 6, false, true, false, true});

    for (const Case& c : cases) {
        bool expected[4] = {c.up, c.down, c.leftSide, c.rightSide};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(vx::ImagesOverlap(probes[i], x, y, 0, brick, c.bx, c.by, 0), expected[i])
                << files[i] << " with a brick " << c.what << " at (" << c.bx << ", " << c.by << ")";
    }
}

// After a rebound the game puts the ball's centre 8 pixels above the paddle's centre; if the
// hull still touched it there, the ball would be put back again at every step and stick. Two
// pixels lower it must touch, anywhere along the boat.
TEST_F(AssetShapes, BallPutBackOnTheHullIsClearOfIt)
{
    int ball = LoadStrip("modulo.png", 32, 32, 256);
    Size(ball, 16, 16, true);
    int hull = Load("sotto.png");
    for (int width : {32, 128, 300}) {
        Size(hull, width, 45, true);
        for (float paddleY : {564.0f, 568.5f, 571.9f})
            for (int along = -width / 2 + 4; along <= width / 2 - 4; along += width / 8) {
                float x = 400.0f + along;
                EXPECT_FALSE(vx::ImagesOverlap(ball, x, paddleY - 8, 0, hull, 400.0f, paddleY, 0))
                    << "width " << width << ", paddle y " << paddleY << ", ball at " << along;
                EXPECT_TRUE(vx::ImagesOverlap(ball, x, paddleY - 6, 0, hull, 400.0f, paddleY, 0))
                    << "width " << width << ", paddle y " << paddleY << ", ball at " << along;
            }
    }
}

// The pointer's tip (drawn from its top-left corner) picks a menu item (256 × 64, centred) as
// soon as it is on the item, edges included, and not a pixel before; frame 3 is never a target.
TEST_F(AssetShapes, PointerTipPicksAMenuItemFromItsEdgeInward)
{
    int tip = Load("CursorHotspot.png");
    int items = LoadStrip("menuitems.png", 128, 32, 5);
    Size(items, 256, 64, true);
    const int ix = 400, iy = 300;  // the item spans 272..527 × 268..331
    struct Case {
        int px, py;
        bool hit;
    };
    const Case cases[] = {{400, 300, true},  {272, 300, true},  {268, 300, false},
                          {523, 300, true},  {528, 300, false}, {400, 268, true},
                          {400, 264, false}, {400, 327, true},  {400, 332, false}};
    for (int frame : {0, 1, 2, 4})
        for (const Case& c : cases)
            EXPECT_EQ(vx::ImagesOverlap(tip, c.px, c.py, 0, items, ix, iy, frame), c.hit)
                << "frame " << frame << ", pointer at (" << c.px << ", " << c.py << ")";
    EXPECT_FALSE(vx::ImagesOverlap(tip, 400, 300, 0, items, ix, iy, 3));
}
