// Render targets, their survival of a lost device, image files and screenshots.
#include "engine/platform/codecs.h"
#include "graphics_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opaque ARGB words with alpha in the top byte; every check below compares them exactly with what
// the screen or a decoded picture gives back.
const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, black = 0xFF000000;

// Runs in a scratch folder of its own, for the files the saver writes.
class Targets : public Graphics {
protected:
    void SetUp() override
    {
        // A failed assertion here returns from SetUp before Graphics::SetUp, so no engine is
        // started outside the scratch folder.
        ASSERT_TRUE(scratch.MakeAndEnter("vxtargets-"));
        Graphics::SetUp();
    }
    void TearDown() override
    {
        // The engine is stopped before its folder is removed, the reverse of SetUp's order.
        Graphics::TearDown();
        scratch.Remove();
    }
    static bool Exists(const char* path)
    {
        // stat follows links, so a link that leads nowhere counts as absent here; the link checks
        // below use lstat instead.
        struct stat st;
        return stat(path, &st) == 0;
    }
    static plat::Picture ReadPicture(const char* path)
    {
        std::vector<uint8_t> bytes;
        plat::Picture picture;
        // At most 1 << 26 bytes are read. Both checks report a failure without stopping the test,
        // so the caller's own checks on the picture still run.
        EXPECT_TRUE(plat::ReadWholeFile(path, &bytes, 1 << 26)) << path;
        EXPECT_TRUE(plat::DecodePicture(bytes.data(), bytes.size(), &picture)) << path;
        return picture;
    }
    TestFolder scratch;
};

TEST_F(Targets, DrawingIntoATargetMidFrameKeepsTheBackBufferGoing)
{
    // Drawn at (100, 100), the 40 x 30 target covers x 100..139 and y 100..129. That is why (139,
    // 129) is red and (140, 100) shows the screen's blue. The sprite at (5, 5) lands on 105..114,
    // which holds (106, 106).
    int target = vx::CreateTargetImage(40, 30);
    int sprite = SolidImage(10, 10, green);
    vx::SetClearColor(blue);
    vx::ClearScreen();
    vx::SetDrawTarget(vx::SelectImageFrame(target, 0));
    vx::SetClearColor(red);
    vx::ClearScreen();
    vx::DrawImage(sprite, 5, 5, 0);
    // The draw target leaves the back buffer mid-frame and comes back to it. The blue clear made
    // before the switch must still be on screen.
    vx::SetDrawTarget(vx::BackBufferTarget());
    EXPECT_EQ(vx::CurrentTarget(), vx::BACK_BUFFER);
    vx::DrawImage(target, 100, 100, 0);
    Present();
    EXPECT_EQ(Shown(0, 0), blue) << "the screen's own clear";
    EXPECT_EQ(Shown(100, 100), red);
    EXPECT_EQ(Shown(106, 106), green);
    EXPECT_EQ(Shown(139, 129), red);
    EXPECT_EQ(Shown(140, 100), blue);
}

TEST_F(Targets, AnOrdinaryImageIsNoTarget)
{
    int plain = SolidImage(8, 8, red);
    // Neither a plain image nor an unknown handle can become the draw target; the back buffer
    // stays selected.
    vx::SetDrawTarget(plain);
    EXPECT_EQ(vx::CurrentTarget(), vx::BACK_BUFFER);
    EXPECT_FALSE(vx::DrawingToImage());
    vx::SetDrawTarget(12345);   // neither an image nor the screen
    EXPECT_EQ(vx::CurrentTarget(), vx::BACK_BUFFER);
}

TEST_F(Targets, ATargetShowsItsLastFinishedDrawingAfterADeviceLoss)
{
    Graphics::TearDown();
    // The engine is restarted under a script that minimises and restores the window. This loses
    // the device that holds the target's pixels.
    Start("4 minimise\n5 restore\n100000 end\n");   // steps 1 and 2 are done
    int target = vx::CreateTargetImage(16, 16);
    vx::SetDrawTarget(target);
    vx::SetClearColor(green);
    vx::ClearScreen();
    vx::SetDrawTarget(vx::BACK_BUFFER);
    // Pixels copied into the surface after the drawing ended are not in the backup.
    vx::SetClearColor(red);
    vx::ClearScreen();
    // Red is copied into the target's 16 x 16 surface after its green drawing ended. It shows
    // before the loss but is gone after the reset.
    vx::CopyRectangle(0u, 0u, 16u, 16u, 0u, 0u, vx::BACK_BUFFER, target);
    vx::DrawImage(target, 0, 0, 0);
    Present();                        // step 3
    EXPECT_EQ(Shown(8, 8), red);
    ASSERT_EQ(vx::FrameStep(), 1);    // step 4: minimised, restored, device reset
    EXPECT_EQ(vx::RestoreFlag(), 0);
    vx::DrawImage(target, 0, 0, 0);
    Present();
    EXPECT_EQ(Shown(8, 8), green);
}

TEST_F(Targets, SavedFilesAreUpperCasedAndTypedByTheFirstKnownExtension)
{
    int image = SolidImage(6, 4, red);
    struct Case {
        const char* path;
        const char* written;
        const char* magic;
    } cases[] = {
        {"pic.png", "PIC.PNG", "\x89PNG"},
        {"two.bmp.png", "TWO.BMP.PNG", "BM"},
        {"surface.dds", "SURFACE.DDS", "DDS "},
        {"photo.jpg", "PHOTO.JPG", "\xFF\xD8"},
    };
    for (const Case& c : cases) {
        vx::SaveImageFile(image, c.path);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(plat::ReadWholeFile(c.written, &bytes, 1 << 20)) << c.path;
        // Only the first strlen(magic) bytes are compared, for example 4 for the PNG signature.
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + strlen(c.magic)), c.magic) << c.path;
    }
    vx::SaveImageFile(image, "anim.gif");
    // A .gif is not written at all.
    EXPECT_FALSE(Exists("ANIM.GIF"));
    plat::Picture picture = ReadPicture("PIC.PNG");
    EXPECT_EQ(picture.width, 6);
    EXPECT_EQ(picture.argb[0], red);
}

TEST_F(Targets, ScreenshotsTakeTheFirstFreeNumber)
{
    // The taken names are in mixed case. The saver still counts them, so the next free number is
    // 0002.
    ASSERT_EQ(system("touch MVshot0000.jpg MVshot0001.jpg"), 0);
    vx::SetClearColor(green);
    vx::ClearScreen();
    vx::SaveScreenshot("MVshot.jpg");
    EXPECT_TRUE(Exists("MVSHOT0002.JPG"));
    vx::SaveScreenshot("MVshot.jpg");
    EXPECT_TRUE(Exists("MVSHOT0003.JPG")) << "the upper-cased file counts as taken";
    vx::SaveScreenshot("shot");
    // A name without an extension is saved as a BMP.
    EXPECT_TRUE(Exists("SHOT0000.BMP"));
    vx::SaveScreenshot("a.b.png");
    // The number goes before the first dot, not before the last.
    plat::Picture picture = ReadPicture("A0000.B.PNG");
    EXPECT_EQ(picture.width, 800);
    // Index 800 * 300 + 400 is pixel (400, 300), the middle of the 800 x 600 screen.
    EXPECT_EQ(picture.argb[800 * 300 + 400], green);
}

// A name held in any form is skipped, however it is spelt; the picture is written beside its
// name and renamed into it, so a link is replaced, never written through, wherever it points.
TEST_F(Targets, ScreenshotsNeverWriteThroughALink)
{
    ASSERT_EQ(mkdir("elsewhere", 0700), 0);
    ASSERT_EQ(system("echo kept > elsewhere/kept.jpg"), 0);
    // A dangling link still holds its name, so number 0000 is skipped rather than written through.
    ASSERT_EQ(symlink("elsewhere/made.jpg", "MVSHOT0000.JPG"), 0);   // leads nowhere
    ASSERT_EQ(symlink("elsewhere/kept.jpg", "MVSHOT0001.JPG"), 0);
    ASSERT_EQ(mkdir("MVSHOT0002.JPG", 0700), 0);
    // A lower-case link takes number 0003 as well, because names are matched in any case.
    ASSERT_EQ(symlink("elsewhere/made.jpg", "mvshot0003.jpg"), 0);
    // What a write killed half-way left beside the next free name.
    ASSERT_EQ(system("echo half > MVSHOT0004.JPG.k1Ll3d"), 0);
    vx::SaveScreenshot("MVshot.jpg");

    struct stat st;
    // lstat is used so that a link at the name would show as a link, not as its target.
    ASSERT_EQ(lstat("MVSHOT0004.JPG", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadPicture("MVSHOT0004.JPG").width, 800);
    EXPECT_FALSE(Exists("MVSHOT0004.JPG.k1Ll3d"));
    EXPECT_FALSE(Exists("elsewhere/made.jpg"));
    std::vector<uint8_t> kept;
    ASSERT_TRUE(plat::ReadWholeFile("elsewhere/kept.jpg", &kept, 100));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept\n");
    for (const char* link : {"MVSHOT0000.JPG", "MVSHOT0001.JPG", "mvshot0003.jpg"}) {
        ASSERT_EQ(lstat(link, &st), 0) << link;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    ASSERT_EQ(lstat("MVSHOT0002.JPG", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // A link that turns up at the chosen name is replaced by the picture.
    ASSERT_EQ(symlink("elsewhere/through.png", "LINK.PNG"), 0);
    vx::SaveImageFile(vx::BACK_BUFFER, "link.png");
    ASSERT_EQ(lstat("LINK.PNG", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_FALSE(Exists("elsewhere/through.png"));
}

TEST_F(Targets, ScaledScreenshotFreesItsImagesAndComesBackToTheScreen)
{
    vx::SetClearColor(black);
    vx::ClearScreen();
    // A 400 x 300 picture covers the top-left quarter of the 800 x 600 screen.
    vx::DrawImage(SolidImage(400, 300, red), 0, 0, 0);   // the top-left quarter
    int target = vx::CreateTargetImage(8, 8);
    vx::SetDrawTarget(target);
    mkdir("ss", 0700);
    // The backslash in the name works as a folder separator, so the file lands in ss/.
    vx::SaveScaledScreenshot("ss\\MV.jpg", 320, 240);
    EXPECT_EQ(vx::CurrentTarget(), vx::BACK_BUFFER);
    EXPECT_EQ(vx::CreateBlankImage(2, 2, 1), 3) << "the temporary images' slots are free again";
    plat::Picture picture = ReadPicture("ss/MV0000.JPG");
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);
    // The index is 60 * 320 + 60, pixel (60, 60). It lies well inside the scaled quarter (0..159,
    // 0..119). The red channel is only required to exceed 200, which allows for JPEG loss.
    uint32_t topLeft = picture.argb[240 / 4 * 320 + 320 / 4 - 20];
    EXPECT_GT((topLeft >> 16) & 255, 200u) << std::hex << topLeft;
    vx::SaveScaledScreenshot("missing\\MV.jpg", 320, 240);   // no such folder: nothing written
    EXPECT_FALSE(Exists("missing"));
}

TEST_F(Targets, FrontBufferIsWhatWasLastPresented)
{
    vx::SetClearColor(red);
    vx::ClearScreen();
    Present();
    vx::SetClearColor(green);
    vx::ClearScreen();
    // The front buffer keeps the red of the last Present; the green clear after it reaches only
    // the back buffer.
    EXPECT_EQ(vx::ReadPixel(10, 10, vx::FRONT_BUFFER), red);
    EXPECT_EQ(vx::ReadPixel(10, 10, vx::BACK_BUFFER), green);
}

TEST_F(Targets, LoadingAFileIntoTargets)
{
    std::vector<uint32_t> pixels(4 * 4, blue);
    std::vector<uint8_t> png;
    // A stride of 16 bytes is one row of four 32-bit pixels.
    ASSERT_TRUE(plat::EncodePicture(plat::PICTURE_PNG, pixels.data(), 4, 4, 16, &png));
    ASSERT_TRUE(WriteBytes("blue.png", png));

    int plain = SolidImage(20, 10, red);
    vx::LoadFileIntoImage(plain, "blue.png");
    EXPECT_EQ(vx::ImageWidth(plain), 20) << "the old size stays: the picture stretches";
    int target = vx::CreateTargetImage(30, 30);
    // The name is given in another case and still loads.
    vx::LoadFileIntoImage(target, "Blue.PNG");
    vx::LoadFileIntoImage(vx::BACK_BUFFER, "blue.png");
    vx::DrawImage(plain, 0, 0, 0);
    vx::DrawImage(target, 100, 0, 0);
    Present();
    // These are the far corners of the 20 x 10 image at (0, 0), the 30 x 30 target at (100, 0) and
    // the whole 800 x 600 back buffer.
    EXPECT_EQ(Shown(19, 9), blue);
    EXPECT_EQ(Shown(129, 29), blue);
    EXPECT_EQ(Shown(799, 599), blue);
}

}  // namespace
