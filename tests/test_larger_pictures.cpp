// Pictures from a pack drawn at a window's scale: the larger packs beside the pack (NAME@2x.VPF,
// NAME@3x.VPF) give each image the source that suits the output scale, again at every change of
// scale, and a missing or unfitting larger picture leaves the 1x one drawn as before.
#include "engine/data/pack_writer.h"
#include "graphics_fixture.h"

#include <fstream>

namespace {

const uint32_t red = 0xFFFF0000, yellow = 0xFFFFFF00;   // the 1x frames
const uint32_t green = 0xFF00FF00, cyan = 0xFF00FFFF;   // the 2x frames
const uint32_t blue = 0xFF0000FF, magenta = 0xFFFF00FF; // the 3x frames

// A strip of two 8 x 8 frames side by side at a scale, each frame one colour.
std::vector<uint8_t> StripPng(int scale, uint32_t first, uint32_t second)
{
    const int w = 16 * scale, h = 8 * scale;
    std::vector<uint32_t> argb(size_t(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            argb[size_t(y) * w + x] = x < w / 2 ? first : second;
    std::vector<uint8_t> file;
    EXPECT_TRUE(plat::EncodePng(argb.data(), w, h, w * 4, &file));
    return file;
}

void WritePack(const char* path, const std::vector<uint8_t>& png)
{
    std::vector<uint8_t> pack;
    std::string error;
    ASSERT_TRUE(vx::BuildPack(210, vx::PACK_STORED, {{"strip.png", png}}, &pack, &error)) << error;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pack.data()),
                                                std::streamsize(pack.size()));
}

class LargerPictures : public Graphics {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.MakeAndEnter("vxlarger-"));
        Graphics::SetUp();
    }
    void TearDown() override
    {
        Graphics::TearDown();
        scratch.Remove();
    }
    // The strip loaded from MV.VPF as the game loads its strips.
    static int LoadStrip()
    {
        vx::OpenPack("MV.VPF");
        int strip = vx::LoadFramedImageFromPack("strip.png", 8, 8, 0, 2);
        vx::ClosePack();
        return strip;
    }
    // Both frames drawn at logical (100, 100) and (200, 100) on an output of width x height
    // (4:3, so the scale is width / 800 from the corner); what the middle of each shows.
    static void DrawAt(int strip, int width, int height, uint32_t* first, uint32_t* second)
    {
        plat::SetHeadlessOutputSize(width, height);
        Present();
        vx::ClearScreen();
        vx::DrawImage(strip, 100, 100, 0);
        vx::DrawImage(strip, 200, 100, 1);
        Present();
        const double scale = width / 800.0;
        *first = Shown(int(104 * scale), int(104 * scale));
        *second = Shown(int(204 * scale), int(104 * scale));
    }
    TestFolder scratch;
};

TEST_F(LargerPictures, EachOutputScaleDrawsTheSmallestLargerPictureThatReachesIt)
{
    WritePack("MV.VPF", StripPng(1, red, yellow));
    WritePack("MV@2x.VPF", StripPng(2, green, cyan));
    WritePack("MV@3x.VPF", StripPng(3, blue, magenta));
    vx::DeferPictureDecoding(1);
    int strip = LoadStrip();
    ASSERT_NE(strip, 0);
    struct Case {
        int width, height;
        uint32_t first, second;
    } cases[] = {
        {800, 600, red, yellow},      // scale 1: the 1x frames
        {1440, 1080, green, cyan},    // 1.8: the 2x
        {1920, 1440, blue, magenta},  // 2.4: the 3x
        {3200, 2400, blue, magenta},  // 4: the largest there is
        {1600, 1200, green, cyan},    // 2 again: back to the 2x
        {800, 600, red, yellow},
    };
    for (const Case& c : cases) {
        uint32_t first = 0, second = 0;
        DrawAt(strip, c.width, c.height, &first, &second);
        EXPECT_EQ(first, c.first) << c.width;
        EXPECT_EQ(second, c.second) << c.width;
    }
    // What the game reads is the 1x picture at every scale.
    EXPECT_EQ(vx::ReadPixel(3, 3, vx::SelectImageFrame(strip, 0)), red);
}

TEST_F(LargerPictures, MissingOrUnfittingLargerPicturesLeaveThe1xOrTheOtherScale)
{
    struct Case {
        const char* name;
        bool twice, thrice;          // which larger packs there are
        bool twiceWrongSize;         // the 2x entry is not twice the 1x picture
        uint32_t atOnePointEight;
    } cases[] = {
        {"none", false, false, false, red},
        {"only 3x", false, true, false, blue},
        {"2x the wrong size", true, true, true, blue},
        {"only 2x, wrong size", true, false, true, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("MV@2x.VPF");
        std::remove("MV@3x.VPF");
        WritePack("MV.VPF", StripPng(1, red, yellow));
        if (c.twice)
            WritePack("MV@2x.VPF", c.twiceWrongSize ? StripPng(3, green, cyan)
                                                    : StripPng(2, green, cyan));
        if (c.thrice)
            WritePack("MV@3x.VPF", StripPng(3, blue, magenta));
        int strip = LoadStrip();
        ASSERT_NE(strip, 0);
        uint32_t first = 0, second = 0;
        DrawAt(strip, 1440, 1080, &first, &second);
        EXPECT_EQ(first, c.atOnePointEight);
        vx::FreeImage(strip);
    }
}

}  // namespace
