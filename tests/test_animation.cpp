// Animated images: the GIF decoder on files the tests write themselves (tables, placement,
// interlacing, long LZW streams, composition with transparency and every disposal method,
// damage), the animation clock on the headless virtual clock, AVI files made with libavformat,
// freeing (and deleting the file), and the pack's two animation loaders.
#include "engine/data/pack_writer.h"
#include "engine/vantrex.h"
#include "engine/platform/codecs.h"
#include "gif_fixtures.h"
#include "graphics_fixture.h"
#include "tests/child_process.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using gif_fixture::Solid;

// Plain 0xRRGGBB values with a zero alpha byte; decoded pixels are compared through Opaque, except
// where a test expects a clear pixel, which keeps one of these values as it stands.
const uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
// Two bits of index reach every entry: 0 blue, 1 red, 2 green, 3 white.
const std::vector<uint32_t> kTable = {kBlue, kRed, kGreen, kWhite};   // background index 0

// The decoder gives visible pixels an alpha of 0xFF, so a table colour only equals a decoded pixel
// once it passes through here.
uint32_t Opaque(uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

// Expects the decode to succeed but hands back whatever was filled in even when it fails;
// maxPixels is the pixel budget the size-limit test lowers.
plat::GifFile Decode(const Bytes& bytes, int64_t maxPixels = plat::kGifMaxPixels)
{
    plat::GifFile gif;
    EXPECT_TRUE(plat::DecodeGif(bytes.data(), bytes.size(), &gif, maxPixels));
    return gif;
}

// The first row of a frame, as colours.
std::vector<uint32_t> Row(const plat::GifFile& gif, size_t frame)
{
    const std::vector<uint32_t>& argb = gif.frames.at(frame).argb;
    return std::vector<uint32_t>(argb.begin(), argb.begin() + gif.screenWidth);
}

// Whether the path names anything at all, so a test can see that a file handed over for deletion
// is gone.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A file in the engine's private temporary folder; its path.
std::string WriteTemp(const std::string& name, const Bytes& bytes)
{
    // The name is appended directly to TempFolder(), whose result therefore already ends in a
    // separator.
    std::string path = plat::TempFolder() + name;
    EXPECT_TRUE(WriteBytes(path, bytes)) << path;
    return path;
}

//------------------------------------------------------------------------------------------------
// Decoding
//------------------------------------------------------------------------------------------------

TEST(GifDecode, OneFrameComesOutInItsTableColours)
{
    // A 4 x 2 screen with a frame covering it, indices row by row: row 0 runs through the table
    // forwards and row 1 backwards.
    gif_fixture::File file;
    file.width = 4;
    file.height = 2;
    file.globalTable = kTable;
    gif_fixture::Image image = Solid(0, 0, 4, 2, 0);
    image.indices = {0, 1, 2, 3, 3, 2, 1, 0};
    file.images = {image};
    plat::GifFile gif = Decode(gif_fixture::Write(file));
    EXPECT_EQ(std::string(gif.signature, 6), "GIF89a");
    EXPECT_EQ(gif.screenWidth, 4);
    EXPECT_EQ(gif.globalTableCount, 4);
    ASSERT_EQ(gif.frames.size(), 1u);
    // The image sets no control flag, so no graphic-control block is written before it.
    EXPECT_FALSE(gif.frames.at(0).hasControl);
    EXPECT_EQ(gif.frames.at(0).argb, (std::vector<uint32_t>{
        Opaque(kBlue), Opaque(kRed), Opaque(kGreen), Opaque(kWhite),
        Opaque(kWhite), Opaque(kGreen), Opaque(kRed), Opaque(kBlue)}));
}

TEST(GifDecode, TablesLocalThenGlobalThenTheDefaultPalette)
{
    gif_fixture::File file;
    file.width = 2;
    file.height = 1;
    file.globalTable = kTable;
    // Index 1 reads 0xABCDEF from the frame's own table; the second frame has no local table and
    // the same index gives the global red.
    gif_fixture::Image local = Solid(0, 0, 2, 1, 1);
    local.localTable = {0x123456, 0xABCDEF};
    file.images = {local, Solid(0, 0, 2, 1, 1)};
    plat::GifFile gif = Decode(gif_fixture::Write(file));
    EXPECT_EQ(gif.frames.at(0).argb[0], Opaque(0xABCDEF));
    EXPECT_EQ(gif.frames.at(1).argb[0], Opaque(kRed));

    // Neither table: the 16-colour palette, by index modulo 16, and no transparency.
    gif_fixture::File bare;
    bare.width = 4;
    bare.height = 1;
    gif_fixture::Image image = Solid(0, 0, 4, 1, 0);
    image.indices = {1, 7, 25, 31};
    // Indices up to 31 need five bits, so the minimum code size is raised from the default to let
    // 25 and 31 be coded; modulo 16 they pick palette entries 9 and 15.
    image.minCodeSize = 5;
    // Index 7 is named transparent, yet the expected second pixel is opaque: without any table the
    // transparency is dropped.
    image.control = image.transparent = true;
    image.transparentIndex = 7;
    bare.images = {image};
    gif = Decode(gif_fixture::Write(bare));
    EXPECT_EQ(Row(gif, 0), (std::vector<uint32_t>{Opaque(0x800000), Opaque(0xC0C0C0),
                                                  Opaque(0xFF0000), Opaque(0xFFFFFF)}));
}

TEST(GifDecode, ASmallFrameIsPlacedOnTheScreenOverTheBackground)
{
    gif_fixture::File file;
    file.width = file.height = 40;
    file.globalTable = kTable;
    // The background is index 2, green, which fills everything the 10 x 10 red frame at (5, 5)
    // does not cover.
    file.background = 2;
    file.images = {Solid(5, 5, 10, 10, 1)};
    plat::GifFile gif = Decode(gif_fixture::Write(file));
    const std::vector<uint32_t>& argb = gif.frames.at(0).argb;
    // 40 x 40 = 1600 pixels: the frame is composed onto the whole screen, not kept at its own 10 x
    // 10 size.
    ASSERT_EQ(argb.size(), 1600u);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++) {
            bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
            ASSERT_EQ(argb[size_t(y) * 40 + x], Opaque(inside ? kRed : kGreen)) << x << "," << y;
        }
}

TEST(GifDecode, FramesReachingPastTheScreenAreCut)
{
    gif_fixture::File file;
    file.width = file.height = 8;
    file.globalTable = kTable;
    // A 5 x 4 frame at (6, 5) on an 8 x 8 screen: only columns 6 and 7 and rows 5 to 7 are kept.
    // Its indices run 1, 2, 3 by the frame's own width of 5, so the screen's (7, 7) is frame row
    // 2, column 1, i = 11, index 1 + 11 % 3 = 3, white.
    gif_fixture::Image image = Solid(6, 5, 5, 4, 0);
    for (size_t i = 0; i < image.indices.size(); i++)
        image.indices[i] = uint8_t(1 + i % 3);
    file.images = {image, Solid(9, 9, 3, 3, 3)};    // the second lies wholly off the screen
    plat::GifFile gif = Decode(gif_fixture::Write(file));
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames.at(0).argb[5 * 8 + 6], Opaque(kRed));
    EXPECT_EQ(gif.frames.at(0).argb[5 * 8 + 7], Opaque(kGreen));
    EXPECT_EQ(gif.frames.at(0).argb[7 * 8 + 7], Opaque(kTable[1 + (2 * 5 + 1) % 3]));
    // The wholly off-screen frame still counts as a frame; it changes nothing, so it shows the
    // same canvas as frame 0.
    EXPECT_EQ(gif.frames.at(1).argb, gif.frames.at(0).argb);
}

TEST(GifDecode, InterlacedRowsComeBackInOrder)
{
    // Every height up to 17 ends the four passes differently.
    for (int height = 1; height <= 17; height++) {
        gif_fixture::File file;
        file.width = 3;
        file.height = height;
        // 32 entries so that the largest index, 16 + 2 for the last row's last pixel at height 17,
        // has a colour; entry i is i * 0x010203.
        for (int i = 0; i < 32; i++)
            file.globalTable.push_back(uint32_t(i) * 0x010203);
        gif_fixture::Image image = Solid(0, 0, 3, height, 0);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < 3; x++)
                image.indices[size_t(y) * 3 + x] = uint8_t(y + x);
        image.interlaced = true;
        file.images = {image};
        plat::GifFile gif = Decode(gif_fixture::Write(file));
        for (int y = 0; y < height; y++)
            ASSERT_EQ(gif.frames.at(0).argb[size_t(y) * 3 + 1], Opaque(uint32_t(y + 1) * 0x010203))
                << "height " << height << " row " << y;
    }
}

TEST(GifDecode, LongStreamsReachTwelveBitCodes)
{
    // Noise fills the 4096-entry table many times over: once with clear codes, once with the
    // encoder going on at 12 bits without adding (the deferred clear).
    std::mt19937 random(7);
    gif_fixture::File file;
    file.width = 300;
    file.height = 200;
    for (int i = 0; i < 256; i++)
        file.globalTable.push_back(random() & 0xFFFFFF);
    gif_fixture::Image image = Solid(0, 0, 300, 200, 0);
    for (uint8_t& index : image.indices)
        index = uint8_t(random() % 256);
    for (bool clearWhenFull : {true, false}) {
        image.clearWhenFull = clearWhenFull;
        file.images = {image};
        plat::GifFile gif = Decode(gif_fixture::Write(file));
        int wrong = 0;
        for (size_t i = 0; i < image.indices.size(); i++)
            wrong += gif.frames.at(0).argb[i] != Opaque(file.globalTable[image.indices[i]]);
        EXPECT_EQ(wrong, 0) << "clear when full: " << clearWhenFull;
    }
}

TEST(GifDecode, ExtensionsOfManySubBlocksAreSkipped)
{
    // Builds an extension as its head bytes, then for each size n a length byte and n filler
    // bytes, then the zero-length block that ends it; the decoder has to walk these lengths to
    // find the images after them.
    auto block = [](Bytes head, const std::vector<int>& subBlocks) {
        for (int n : subBlocks) {
            head.push_back(uint8_t(n));
            head.insert(head.end(), size_t(n), 'x');
        }
        head.push_back(0);
        return head;
    };
    gif_fixture::File file;
    file.width = file.height = 2;
    file.globalTable = kTable;
    file.extensionsBefore = {
        block({'!', 0xFF}, {11, 3}),                    // a looping application block
        block({'!', 0xFF}, {11, 255, 255, 40}),         // metadata in several sub-blocks
        block({'!', 0xFE}, {255, 100}),                 // a long comment
        block({'!', 0x01}, {12, 5}),                    // plain text
        block({'!', 0x77}, {2, 2}),                     // a label nobody knows
    };
    file.images = {Solid(0, 0, 2, 2, 1), Solid(0, 0, 2, 2, 2)};
    plat::GifFile gif = Decode(gif_fixture::Write(file));
    ASSERT_EQ(gif.frames.size(), 2u);
    // Both images come through after the extensions: the second frame's last pixel has index 2,
    // green.
    EXPECT_EQ(gif.frames.at(1).argb[3], Opaque(kGreen));
}

// Frame 0 paints the screen red; frame 1 puts green, transparent, green at (1, 0) with the
// disposal method under test; frame 2 puts one white pixel at (4, 0). What frame 2 shows
// around its pixel is what frame 1's disposal left on the canvas.
TEST(GifDecode, TransparencyAndEveryDisposalMethod)
{
    const uint32_t R = Opaque(kRed), G = Opaque(kGreen), B = Opaque(kBlue), W = Opaque(kWhite);
    // third is the expected first row of frame 2. Frame 1 leaves R, G, R, G at the left in every
    // case because its transparent middle pixel lets frame 0's red through.
    struct Case {
        int disposal;
        std::vector<uint32_t> third;
    } cases[] = {
        {0, {R, G, R, G, W, R}},     // none: the frame stays
        {1, {R, G, R, G, W, R}},     // leave in place
        {2, {R, B, B, B, W, R}},     // its area back to the background colour
        {3, {R, R, R, R, W, R}},     // back to what was there before it
        {7, {R, R, R, R, W, R}},     // undefined methods leave the canvas alone too
    };
    for (const Case& c : cases) {
        gif_fixture::File file;
        file.width = 6;
        file.height = 1;
        file.globalTable = kTable;
        gif_fixture::Image middle = Solid(1, 0, 3, 1, 2);
        middle.indices[1] = 3;
        middle.control = middle.transparent = true;
        middle.transparentIndex = 3;
        middle.disposal = c.disposal;
        file.images = {Solid(0, 0, 6, 1, 1), middle, Solid(4, 0, 1, 1, 3)};
        plat::GifFile gif = Decode(gif_fixture::Write(file));
        ASSERT_EQ(gif.frames.size(), 3u);
        EXPECT_EQ(Row(gif, 1), (std::vector<uint32_t>{R, G, R, G, R, R})) << c.disposal;
        EXPECT_EQ(Row(gif, 2), c.third) << "disposal " << c.disposal;
    }
}

TEST(GifDecode, ABackgroundNamedTransparentStaysClear)
{
    gif_fixture::File file;
    file.width = 4;
    file.height = 1;
    file.globalTable = kTable;
    // The background, index 3, is also the image's transparent index, so the canvas under the
    // transparent pixel and beyond the 2 x 1 image is white with alpha 0, which is kWhite without
    // Opaque.
    file.background = 3;
    gif_fixture::Image image = Solid(0, 0, 2, 1, 1);
    image.indices[1] = 3;
    image.control = image.transparent = true;
    image.transparentIndex = 3;
    file.images = {image};
    plat::GifFile gif = Decode(gif_fixture::Write(file));
    EXPECT_EQ(Row(gif, 0), (std::vector<uint32_t>{Opaque(kRed), kWhite, kWhite, kWhite}));
}

TEST(GifDecode, DamageKeepsTheFramesBeforeIt)
{
    gif_fixture::File file;
    file.width = 4;
    file.height = 4;
    file.globalTable = kTable;
    gif_fixture::Image second = Solid(0, 0, 4, 4, 2);
    file.images = {Solid(0, 0, 4, 4, 1), second};
    const Bytes good = gif_fixture::Write(file);
    // The file ends with the trailer byte, and before it the second image block; 10 bytes in, past
    // the separator, four 16-bit fields and the flags byte of the image descriptor, lies the LZW
    // minimum code size.
    const size_t secondData = good.size() - 1 - gif_fixture::ImageBlock(file, second).size() + 10;
    // Two bits for the four-entry table: this checks the offset sums before the cases overwrite
    // bytes there.
    ASSERT_EQ(good[secondData], 2);   // its minimum code size

    struct Case {
        const char* what;
        Bytes bytes;
        size_t frames;
    };
    // A copy of the good file with values written from offset at, grown first when they would
    // reach past its end.
    auto with = [&](size_t at, std::initializer_list<uint8_t> values) {
        Bytes b = good;
        b.resize(std::max(b.size(), at + values.size()));
        std::copy(values.begin(), values.end(), b.begin() + long(at));
        return b;
    };
    Bytes cut = good;
    // Keeps the code size byte, the first sub-block's length and one byte of codes, so part of the
    // second frame can still be decoded.
    cut.resize(secondData + 3);     // inside its codes
    Case cases[] = {
        {"code size 1", with(secondData, {1}), 1},
        {"code size 10", with(secondData, {10}), 1},
        // clear (4), then 7: no string has that code yet.
        {"code beyond the table", with(secondData + 1, {1, 4 | 7 << 3, 0}), 1},
        {"data cut short", cut, 2},
        {"descriptor cut short", Bytes(good.begin(), good.begin() + long(secondData) - 5), 1},
        {"no trailer", Bytes(good.begin(), good.end() - 1), 2},
    };
    for (const Case& c : cases) {
        plat::GifFile gif;
        ASSERT_TRUE(plat::DecodeGif(c.bytes.data(), c.bytes.size(), &gif)) << c.what;
        EXPECT_EQ(gif.frames.size(), c.frames) << c.what;
        // Whatever the damage, frame 0 decodes whole: its last pixel is still red.
        EXPECT_EQ(gif.frames.at(0).argb[15], Opaque(kRed)) << c.what;
    }
    // Cut inside the second frame's codes: what was decoded stays, the rest shows the canvas.
    plat::GifFile gif = Decode(cut);
    EXPECT_EQ(gif.frames.at(1).argb[0], Opaque(kGreen));
    // Frame 1's first pixels came before the cut; the rest of its area still shows frame 0's red,
    // since the canvas carries over.
    EXPECT_EQ(gif.frames.at(1).argb[15], Opaque(kRed));
}

TEST(GifDecode, FilesThatAreNoUsableGifAreRefused)
{
    gif_fixture::File file;
    file.width = file.height = 2;
    file.globalTable = kTable;
    file.images = {Solid(0, 0, 2, 2, 1)};
    const Bytes good = gif_fixture::Write(file);
    auto header = [&](const char* version, int width, int height) {
        gif_fixture::File f = file;
        f.width = width;
        f.height = height;
        Bytes b = gif_fixture::Head(f, version);
        // Swaps the good file's header and screen descriptor for one with another version or size,
        // keeping the table, image and trailer that follow.
        Bytes rest(good.begin() + long(gif_fixture::Head(file).size()), good.end());
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    };
    const Bytes cases[] = {
        Bytes(),
        Bytes(good.begin(), good.begin() + 10),                  // the screen cut short
        Bytes(good.begin(), good.begin() + 20),                  // the global table cut short
        header("88a", 2, 2),
        header("89a", 0, 2),
        header("89a", 16385, 1),
        header("89a", 16384, 16384),                             // more pixels than allowed
        gif_fixture::Head(file),                                 // no frame at all
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        plat::GifFile gif;
        EXPECT_FALSE(plat::DecodeGif(cases[i].data(), cases[i].size(), &gif)) << "case " << i;
        // A refused file leaves the output as constructed: no frames and no screen size.
        EXPECT_TRUE(gif.frames.empty());
        EXPECT_EQ(gif.screenWidth, 0);
    }
}

TEST(GifDecode, SizeLimitsStopReadingBeforeAllocating)
{
    gif_fixture::File file;
    file.width = file.height = 4;
    file.globalTable = kTable;
    for (int i = 0; i < 5; i++)
        file.images.push_back(Solid(0, 0, 4, 4, uint8_t(i % 4)));
    // Frames are screen-sized, so a budget of three screens keeps three.
    EXPECT_EQ(Decode(gif_fixture::Write(file), 3 * 16).frames.size(), 3u);

    // A frame wider than the screen's 16384-pixel limit ends the decode before it, keeping frames
    // 0 and 1 even under the default budget.
    file.images[2] = Solid(0, 0, 16385, 1, 1);
    EXPECT_EQ(Decode(gif_fixture::Write(file)).frames.size(), 2u);
}

//------------------------------------------------------------------------------------------------
// Animations in the engine
//------------------------------------------------------------------------------------------------

class Animations : public Graphics {
protected:
    // Until the shutdown frees the animations itself, they go first here.
    void TearDown() override
    {
        // Animations are freed while the engine set up by Graphics is still running, before its
        // teardown.
        vx::FreeAllAnimations();
        Graphics::TearDown();
    }

    // n frames of 2 x 2, frame i all index 1 + i % 3 (red, green, blue), each with the delay.
    static Bytes Frames(int n, int delay, bool control = true)
    {
        gif_fixture::File file;
        file.width = file.height = 2;
        // Index 0 is white, so frame i's index 1 + i % 3 gives red, green, blue in turn.
        file.globalTable = {kWhite, kRed, kGreen, kBlue};
        for (int i = 0; i < n; i++) {
            gif_fixture::Image image = Solid(0, 0, 2, 2, uint8_t(1 + i % 3));
            image.control = control;
            // The delay is in hundredths of a second, so 10 means 100 ms.
            image.delay = delay;
            file.images.push_back(image);
        }
        return gif_fixture::Write(file);
    }

    // Updates every step milliseconds; the results, the frames computed, the colours shown.
    struct Run {
        std::string results;    // 'T' or 'F' per update
        std::vector<int> frames;
        std::vector<uint32_t> shown;
    };
    // Reads pixel (1, 1) without alpha after each update, then advances the clock by step
    // milliseconds before the next update.
    static Run Play(int handle, int updates, int step)
    {
        Run run;
        for (int i = 0; i < updates; i++) {
            run.results += vx::UpdateAnimation(handle) ? 'T' : 'F';
            run.frames.push_back(vx::AnimationFrame(handle));
            run.shown.push_back(vx::ReadPixel(1, 1, handle) & 0xFFFFFF);
            vx::Delay(step);
        }
        return run;
    }
};

// Without delays every frame is treated as if it lasted 200 ms, so with updates 100 ms apart a
// single frame is recomputed only on every other update after the first two.
TEST_F(Animations, WithoutDelaysTheFirstFrameShowsAndLoopsEvery200ms)
{
    // One frame without a graphic-control block; then three frames, none with a delay.
    for (int frames : {1, 3}) {
        int handle = vx::LoadAnimation(WriteTemp("still.gif", Frames(frames, 0, false)).c_str(), false);
        ASSERT_NE(handle, 0);
        Run run = Play(handle, 9, 100);
        if (frames == 1)
            EXPECT_EQ(run.results, "TTFTFTFTF");
        else
            EXPECT_EQ(run.results, "TTTTTTFTT");
        // Only red ever shows: the three frames are never stepped past frame 0.
        EXPECT_EQ(run.shown, std::vector<uint32_t>(9, kRed));
        vx::FreeAnimation(handle);
    }
}

TEST_F(Animations, DelaysOf10HundredthsShowANewFrameEvery100ms)
{
    int handle = vx::LoadAnimation(WriteTemp("three.gif", Frames(3, 10)).c_str(), false);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(vx::ImageWidth(handle), 2);
    Run run = Play(handle, 10, 100);
    // The frame shown is the one the previous update computed; the loop ends once in three.
    EXPECT_EQ(run.results, "TTTFTTFTTF");
    // With updates 100 ms apart and frames of 100 ms the computed frame moves on by one each time;
    // the F comes at each return to frame 0.
    EXPECT_EQ(run.frames, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(run.shown, (std::vector<uint32_t>{kRed, kRed, kGreen, kBlue, kRed, kGreen, kBlue,
                                                kRed, kGreen, kBlue}));
}

TEST_F(Animations, UpdatesSlowerThanTheFramesSkipFrames)
{
    // Six frames of 50 ms updated every 120 ms: frames 0, 2 and 4 come up, the rest never do.
    gif_fixture::File file;
    file.width = file.height = 2;
    file.globalTable = {0, kRed, kGreen, kBlue, 0xFFFF00, 0x00FFFF, 0xFF00FF, kWhite};
    for (int i = 0; i < 6; i++) {
        gif_fixture::Image image = Solid(0, 0, 2, 2, uint8_t(i + 1));
        image.control = true;
        image.delay = 5;
        file.images.push_back(image);
    }
    int handle = vx::LoadAnimation(WriteTemp("six.gif", gif_fixture::Write(file)).c_str(), false);
    // Each update moves on by the 120 ms passed, two 50 ms frames: 0, 2, 4, then past frame 5 back
    // to 0 with an F.
    Run run = Play(handle, 5, 120);
    EXPECT_EQ(run.results, "TTTFT");
    EXPECT_EQ(run.frames, (std::vector<int>{0, 2, 4, 0, 2}));
    // Frame i has table index i + 1, so frames 0, 2 and 4 are red, blue and cyan, each shown one
    // update after it is computed.
    EXPECT_EQ(run.shown, (std::vector<uint32_t>{kRed, kRed, kBlue, 0x00FFFF, kRed}));
}

TEST_F(Animations, TheImageShowsTheComposedScreen)
{
    gif_fixture::File file;
    file.width = file.height = 40;
    file.globalTable = kTable;
    file.background = 2;
    file.images = {Solid(5, 5, 10, 10, 1)};
    int handle = vx::LoadAnimation(WriteTemp("placed.gif", gif_fixture::Write(file)).c_str(), false);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(vx::ImageWidth(handle), 40);
    EXPECT_EQ(vx::ImageHeight(handle), 40);
    // One update computes frame 0 into the image before its pixels are read.
    vx::UpdateAnimation(handle);
    EXPECT_EQ(vx::ReadPixel(5, 5, handle), Opaque(kRed));
    EXPECT_EQ(vx::ReadPixel(14, 14, handle), Opaque(kRed));
    EXPECT_EQ(vx::ReadPixel(15, 14, handle), Opaque(kGreen));
    EXPECT_EQ(vx::ReadPixel(39, 39, handle), Opaque(kGreen));
}

TEST_F(Animations, DrawAnimationIgnoresAlpha)
{
    // A background named transparent: the picture's pixels have alpha 0 but keep their colour.
    gif_fixture::File file;
    file.width = file.height = 4;
    file.globalTable = kTable;
    gif_fixture::Image image = Solid(0, 0, 2, 4, 1);
    image.control = image.transparent = true;
    // Index 0 is both the transparent index and, with no background set, the colour of the screen
    // outside the red 2 x 4 image, so the right half is blue with alpha 0.
    image.transparentIndex = 0;
    file.images = {image};
    int handle = vx::LoadAnimation(WriteTemp("clear.gif", gif_fixture::Write(file)).c_str(), false);
    vx::UpdateAnimation(handle);
    int white = SolidImage(20, 20, 0xFFFFFFFF);
    vx::DrawImage(white, 0, 0, 0);
    vx::DrawAnimation(handle, 10, 10);
    vx::DrawImage(handle, 0, 0, 0);
    Present();
    EXPECT_EQ(Shown(10, 10) & 0xFFFFFF, kRed);
    // (12, 10) is the animation's x = 2, in its clear right half.
    EXPECT_EQ(Shown(12, 10) & 0xFFFFFF, kBlue) << "unblended: the clear pixel's colour shows";
    // DrawImage at (0, 0) puts that clear pixel at (2, 0), over the white image.
    EXPECT_EQ(Shown(2, 0) & 0xFFFFFF, kWhite) << "DrawImage blends it away";
}

TEST_F(Animations, FreeingReleasesTheImageAndDeletesTheFileWhenAsked)
{
    std::string kept = WriteTemp("kept.gif", Frames(2, 10));
    std::string dropped = WriteTemp("dropped.gif", Frames(2, 10));
    std::string allFreed = WriteTemp("all.gif", Frames(2, 10));
    int a = vx::LoadAnimation(kept.c_str(), false);
    // b and c are loaded with the file handed over for deletion, a is not.
    int b = vx::LoadAnimation(dropped.c_str(), true);
    int c = vx::LoadAnimation(allFreed.c_str(), true);
    int plain = SolidImage(2, 2, 0xFF000000);
    ASSERT_TRUE(a && b && c);

    vx::FreeAnimation(a);
    vx::FreeAnimation(b);
    EXPECT_EQ(vx::ImageOf(a), nullptr);
    EXPECT_EQ(vx::ImageOf(b), nullptr);
    EXPECT_TRUE(Exists(kept));
    EXPECT_FALSE(Exists(dropped));
    // A freed handle is not updated again.
    EXPECT_FALSE(vx::UpdateAnimation(a));

    // Handles that name no animation: nothing happens, not even to a plain image.
    vx::FreeAnimation(plain);
    vx::FreeAnimation(0);
    EXPECT_NE(vx::ImageOf(plain), nullptr);
    EXPECT_FALSE(vx::UpdateAnimation(plain));
    EXPECT_EQ(vx::AnimationFrame(plain), 0);

    // c was never freed on its own; freeing all animations releases it and deletes its file too.
    vx::FreeAllAnimations();
    EXPECT_EQ(vx::ImageOf(c), nullptr);
    EXPECT_FALSE(Exists(allFreed));
    EXPECT_FALSE(vx::UpdateAnimation(c));
}

TEST_F(Animations, UnusableFilesGiveNoHandleAndTakeNoImage)
{
    EXPECT_EQ(vx::LoadAnimation("no such file.avi", false), 0);
    // A GIF87a-like signature on a file too short to hold a screen descriptor.
    std::string notGif = WriteTemp("not.gif", Bytes{'G', 'I', 'F', '8', '8', 'a', 1, 2, 3});
    std::string garbage = WriteTemp("garbage.avi", Bytes(300, 'x'));
    EXPECT_EQ(vx::LoadAnimation(notGif.c_str(), false), 0);
    EXPECT_TRUE(Exists(notGif));
    // Nothing will ever free these, so a file handed over for deletion goes at once.
    EXPECT_EQ(vx::LoadAnimation(notGif.c_str(), true), 0);
    EXPECT_EQ(vx::LoadAnimation(garbage.c_str(), true), 0);
    EXPECT_FALSE(Exists(notGif));
    EXPECT_FALSE(Exists(garbage));
    // The failed loads made no image along the way.
    EXPECT_TRUE(vx::images.items.empty());
}

TEST_F(Animations, SetImagePixelsFillsOneFrame)
{
    // Three wide, two high and two frames, every pixel opaque black.
    int handle = MakeImage(3, 2, 2, [](int, int, int) { return 0xFF000000u; });
    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 0xFFABCDEF};
    // The six values fill frame 1 row by row: (0, 1) gets 4 and (2, 1) gets 0xFFABCDEF.
    vx::SetImagePixels(handle, pixels, 1);
    vx::SetImagePixels(handle, pixels, 2);      // no such frame: nothing
    EXPECT_EQ(vx::ReadPixel(2, 1, vx::SelectImageFrame(handle, 1)), 0xFFABCDEFu);
    // Read through handle after frame 1 was selected, the pixel comes from frame 1.
    EXPECT_EQ(vx::ReadPixel(0, 1, handle), 4u);
    EXPECT_EQ(vx::ReadPixel(2, 1, vx::SelectImageFrame(handle, 0)), 0xFF000000u);
}

//------------------------------------------------------------------------------------------------
// AVI
//------------------------------------------------------------------------------------------------

// Writes frames (ARGB, rows top down) as an AVI with libavformat: PNG-coded video, lossless, so
// the stretched picture can be checked exactly inside each flat area.
bool WriteAvi(const std::string& path, int width, int height, int fps,
              const std::vector<std::vector<uint32_t>>& frames)
{
    AVFormatContext* format = nullptr;
    // An AVI muxer for the path; nothing is written until the file is opened and the header goes
    // out.
    if (avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()) < 0)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PNG);
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    bool ok = stream && codec;
    if (ok) {
        codec->width = width;
        codec->height = height;
        // RGB24 is what the PNG encoder is given, so each pixel is written as three bytes below.
        codec->pix_fmt = AV_PIX_FMT_RGB24;
        codec->time_base = AVRational{1, fps};
        // One tick per frame: pts i is frame i.
        stream->time_base = codec->time_base;
        ok = avcodec_open2(codec, encoder, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, codec) >= 0 &&
             avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(format, nullptr) >= 0;
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Takes every packet the encoder has ready; their times are rescaled because the muxer may
    // change the stream's time base when it writes the header.
    auto drain = [&] {
        while (avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    // Runs one step past the last frame to send the null frame that flushes the encoder, then
    // drains what it still held.
    for (size_t i = 0; ok && i <= frames.size(); i++) {
        if (i == frames.size()) {
            avcodec_send_frame(codec, nullptr);
            drain();
            break;
        }
        frame->format = AV_PIX_FMT_RGB24;
        frame->width = width;
        frame->height = height;
        // The buffer is allocated anew for each frame, since av_frame_unref below releases it
        // after the frame is sent.
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int y = 0; ok && y < height; y++)
            for (int x = 0; x < width; x++) {
                uint32_t argb = frames[i][size_t(y) * width + x];
                uint8_t* p = frame->data[0] + y * frame->linesize[0] + x * 3;
                // ARGB goes to R, G, B bytes; alpha is dropped.
                p[0] = uint8_t(argb >> 16);
                p[1] = uint8_t(argb >> 8);
                p[2] = uint8_t(argb);
            }
        frame->pts = int64_t(i);
        ok = ok && avcodec_send_frame(codec, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    // The trailer is written only when every step before it succeeded.
    if (ok)
        ok = av_write_trailer(format) >= 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

// Writes frames as the oldest kind of AVI, by hand: uncompressed 24-bit DIBs, rows stored
// bottom up as Windows keeps them, with an index.
bool WriteDibAvi(const std::string& path, int width, int height, int fps,
                 const std::vector<std::vector<uint32_t>>& frames)
{
    auto put32 = [](Bytes& b, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [](Bytes& b, uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto fourcc = [](Bytes& b, const char* code) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8_t(code[i]));
    };
    auto chunk = [&](Bytes& b, const char* code, const Bytes& body) {
        fourcc(b, code);
        put32(b, uint32_t(body.size()));
        b.insert(b.end(), body.begin(), body.end());
    };
    auto list = [&](const char* type, const Bytes& body) {
        Bytes b;
        fourcc(b, "LIST");
        put32(b, uint32_t(body.size() + 4));
        fourcc(b, type);
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    // Rows carry no padding, so this fits the DIB layout only when width * 3 is a multiple of
    // four: 320 * 3 = 960.
    const uint32_t frameBytes = uint32_t(width) * 3 * uint32_t(height);   // rows of 4n bytes
    const uint32_t count = uint32_t(frames.size());
    Bytes avih;
    // The main header: microseconds per frame (100000 at 10 fps), bytes per second, padding, the
    // has-index flag 0x10, total frames, no initial frames, one stream, buffer size, width, height
    // and four reserved words.
    for (uint32_t v : {uint32_t(1000000 / fps), frameBytes * fps, 0u, 0x10u, count, 0u, 1u,
                       frameBytes, uint32_t(width), uint32_t(height), 0u, 0u, 0u, 0u})
        put32(avih, v);
    Bytes strh;
    fourcc(strh, "vids");
    fourcc(strh, "DIB ");
    // Stream header after its type and handler: flags, priority and language, initial frames,
    // scale 1 and rate fps so a frame lasts 1/fps s, start, length, buffer size, quality -1 for
    // the default, and sample size 0 for video.
    for (uint32_t v : {0u, 0u, 0u, 1u, uint32_t(fps), 0u, count, frameBytes, 0xFFFFFFFFu, 0u})
        put32(strh, v);
    for (uint32_t v : {0u, 0u, uint32_t(width), uint32_t(height)})
        put16(strh, v);
    Bytes strf;
    // A BITMAPINFOHEADER: its 40-byte size, then a positive height, which marks rows stored bottom
    // up; one plane, 24 bits, no compression and the image size follow.
    for (uint32_t v : {40u, uint32_t(width), uint32_t(height)})
        put32(strf, v);
    put16(strf, 1);
    put16(strf, 24);
    for (uint32_t v : {0u, frameBytes, 0u, 0u, 0u, 0u})
        put32(strf, v);
    Bytes strl, hdrl;
    chunk(strl, "strh", strh);
    chunk(strl, "strf", strf);
    chunk(hdrl, "avih", avih);
    Bytes strlList = list("strl", strl);
    hdrl.insert(hdrl.end(), strlList.begin(), strlList.end());

    Bytes movi, index;
    for (const std::vector<uint32_t>& frame : frames) {
        Bytes dib;
        // Rows from the last up, each pixel as blue, green, red.
        for (int y = height - 1; y >= 0; y--)
            for (int x = 0; x < width; x++) {
                uint32_t argb = frame[size_t(y) * width + x];
                dib.insert(dib.end(), {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16)});
            }
        fourcc(index, "00db");
        // 0x10 marks each frame as a key frame in the index.
        put32(index, 0x10);
        put32(index, uint32_t(movi.size() + 4));   // from the "movi" type word
        put32(index, frameBytes);
        chunk(movi, "00db", dib);
    }
    Bytes riff;
    fourcc(riff, "AVI ");
    Bytes hdrlList = list("hdrl", hdrl), moviList = list("movi", movi);
    riff.insert(riff.end(), hdrlList.begin(), hdrlList.end());
    riff.insert(riff.end(), moviList.begin(), moviList.end());
    chunk(riff, "idx1", index);
    Bytes file;
    chunk(file, "RIFF", riff);      // its size counts the "AVI " type word
    return WriteBytes(path, file);
}

// Four quadrants of four colours; frame k turns the colours round by k.
std::vector<uint32_t> Quadrants(int width, int height, int k, const uint32_t colours[4])
{
    std::vector<uint32_t> argb(size_t(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            argb[size_t(y) * width + x] = colours[((y >= height / 2) * 2 + (x >= width / 2) + k) % 4];
    return argb;
}

TEST_F(Animations, AviFramesAreStretchedUprightInto256By256)
{
    const uint32_t colours[4] = {Opaque(kRed), Opaque(kGreen), Opaque(kBlue), Opaque(0xFFFF00)};
    std::vector<std::vector<uint32_t>> frames;
    for (int k = 0; k < 3; k++)
        frames.push_back(Quadrants(320, 240, k, colours));
    struct Case {
        const char* name;
        bool (*write)(const std::string&, int, int, int, const std::vector<std::vector<uint32_t>>&);
    } cases[] = {{"png.avi", WriteAvi}, {"dib.avi", WriteDibAvi}};
    for (const Case& c : cases) {
        std::string path = plat::TempFolder() + c.name;
        ASSERT_TRUE(c.write(path, 320, 240, 10, frames));
        // Loaded for deletion, so freeing it below has to remove the AVI from the temporary
        // folder.
        int handle = vx::LoadAnimation(path.c_str(), true);
        ASSERT_NE(handle, 0) << c.name;
        EXPECT_EQ(vx::ImageWidth(handle), 256);
        EXPECT_EQ(vx::ImageHeight(handle), 256);
        // 10 frames a second: 100 ms each, the frame shown being the one computed before.
        const int shownFrame[] = {0, 0, 1, 2, 0, 1, 2, 0};
        std::string results;
        for (int i = 0; i < 8; i++) {
            results += vx::UpdateAnimation(handle) ? 'T' : 'F';
            int k = shownFrame[i];
            EXPECT_EQ(vx::ReadPixel(64, 64, handle), colours[k % 4]) << c.name << " " << i;
            EXPECT_EQ(vx::ReadPixel(191, 64, handle), colours[(1 + k) % 4]) << c.name << " " << i;
            EXPECT_EQ(vx::ReadPixel(64, 191, handle), colours[(2 + k) % 4]) << c.name << " " << i;
            EXPECT_EQ(vx::ReadPixel(255, 255, handle), colours[(3 + k) % 4]) << c.name << " " << i;
            vx::Delay(100);
        }
        EXPECT_EQ(results, "TTTFTTFT") << c.name;
        vx::FreeAnimation(handle);
        EXPECT_FALSE(Exists(path)) << c.name;
    }
}

// vxtool links no FFmpeg library: they are opened when the first AVI comes, and its frames come
// out as they do in this program, which links them.
TEST_F(Animations, FfmpegIsOpenedAtTheFirstAvi)
{
    const uint32_t colours[4] = {Opaque(kRed), Opaque(kGreen), Opaque(kBlue), Opaque(0xFFFF00)};
    std::vector<std::vector<uint32_t>> frames;
    for (int k = 0; k < 3; k++)
        frames.push_back(Quadrants(320, 240, k, colours));
    const std::string folder = plat::TempFolder();
    ASSERT_TRUE(WriteAvi(folder + "late.avi", 320, 240, 10, frames));
    const std::string said = folder + "said.txt";

    // LD_DEBUG=files makes the dynamic loader report each library it opens; vxtool runs in the
    // folder with that report saved to said.txt.
    ASSERT_EQ(RunVxtool({"anim", "frames", "late.avi", "frames"}, {"LD_DEBUG=files"}, folder, said),
              0);
    auto read = [](const std::string& path) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, &bytes, 1 << 24)) << path;
        return bytes;
    };
    std::vector<uint8_t> text = read(said);
    const std::string log(text.begin(), text.end());
    size_t format = log.find("file=libavformat.so");
    ASSERT_NE(format, std::string::npos) << log;
    // Looks only at the line naming libavformat, from the match to its end, for the words the
    // loader prints for a library opened at run time.
    EXPECT_NE(log.substr(format, log.find('\n', format) - format).find("dynamically loaded by"),
              std::string::npos)
        << log;

    // The same file opened here, at vxtool's 256 x 256, to compare each PNG vxtool wrote with the
    // frame this process decodes.
    plat::AviVideo* video = plat::OpenAviVideo(folder + "late.avi", 256, 256);
    ASSERT_NE(video, nullptr);
    for (int i = 0; i < 3; i++) {
        char name[32];
        snprintf(name, sizeof name, "frames/frame_%04d.png", i);
        std::vector<uint8_t> png = read(folder + name);
        plat::Picture picture;
        ASSERT_TRUE(plat::DecodePicture(png.data(), png.size(), &picture)) << name;
        const uint32_t* expected = plat::AviReadFrame(video, i);
        EXPECT_EQ(picture.argb, std::vector<uint32_t>(expected, expected + 256 * 256)) << name;
        // Each frame and the folder go so the next test finds the temporary folder as it was.
        unlink((folder + name).c_str());
    }
    plat::CloseAviVideo(video);
    rmdir((folder + "frames").c_str());
    unlink((folder + "late.avi").c_str());
    unlink(said.c_str());
}

//------------------------------------------------------------------------------------------------
// From the pack
//------------------------------------------------------------------------------------------------

// The engine's temporary files ("VTX" and six characters) now in its private folder.
int TemporaryFiles()
{
    // Counts names starting with "VTX"; 0 when the folder cannot be opened.
    int count = 0;
    if (DIR* folder = opendir(plat::TempFolder().c_str())) {
        while (dirent* entry = readdir(folder))
            count += strncmp(entry->d_name, "VTX", 3) == 0;
        closedir(folder);
    }
    return count;
}

TEST_F(Animations, PackLoadersGoThroughATemporaryFile)
{
    Bytes pack;
    std::string error;
    ASSERT_TRUE(vx::BuildPack(210, vx::PACK_SMALLEST,
                              {{"Anim\\waves.gif", Frames(3, 10)}, {"notes.txt", Bytes(40, 'n')}},
                              &pack, &error))
        << error;
    vx::OpenPack(WriteTemp("test.vpf", pack).c_str());

    // Found despite the different case of its name, so lookup by name ignores case.
    int byName = vx::LoadAnimationFromPack("anim\\WAVES.gif");
    ASSERT_NE(byName, 0);
    EXPECT_EQ(vx::ImageWidth(byName), 2);
    // The animation is loaded from a temporary copy of the entry while it lives.
    EXPECT_EQ(TemporaryFiles(), 1);
    vx::FreeAnimation(byName);
    EXPECT_EQ(TemporaryFiles(), 0) << "the by-name loader's file goes with the animation";

    // Flat indices: notes.txt (root), then waves.gif.
    int byIndex = vx::LoadAnimationFromPackIndex(1);
    ASSERT_NE(byIndex, 0);
    vx::UpdateAnimation(byIndex);
    EXPECT_EQ(vx::ReadPixel(0, 0, byIndex), Opaque(kRed));
    vx::FreeAnimation(byIndex);
    EXPECT_EQ(TemporaryFiles(), 1) << "the by-index loader's file stays until shutdown";

    EXPECT_EQ(vx::LoadAnimationFromPack("Anim\\missing.gif"), 0);
    // 2 lies past both entries, and AllEntries names no single entry.
    EXPECT_EQ(vx::LoadAnimationFromPackIndex(0), 0);    // text: neither GIF nor AVI
    EXPECT_EQ(vx::LoadAnimationFromPackIndex(2), 0);
    EXPECT_EQ(vx::LoadAnimationFromPackIndex(vx::AllEntries), 0);
    EXPECT_EQ(TemporaryFiles(), 1) << "failed loads leave no file behind";
    vx::ClosePack();
    // With the pack closed, the name finds nothing.
    EXPECT_EQ(vx::LoadAnimationFromPack("Anim\\waves.gif"), 0);
}

}  // namespace
