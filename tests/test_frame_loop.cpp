// The window, frame step, timer, input and device start-up, driven through the headless backend.
#include "engine/internal.h"
#include "engine/platform/codecs.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

namespace {

// Each test starts a headless window through Start, and TearDown stops the engine after it. Tests
// that start more than one window call TearDown themselves between runs.
class FrameLoop : public ::testing::Test {
protected:
    // Starts the headless backend with a script and sets the game's graphic mode. A script
    // without its own end line runs long enough for any test.
    void Start(std::string script, int displayMode = vx::FullScreenMode)
    {
        // Any " end" in the script counts as its own end line. So "4 close\n" gets "100000 end"
        // appended, but "3 end\n" is kept as it is. The leading newline keeps the added line apart
        // from a last line that has no newline of its own.
        if (script.find(" end") == std::string::npos)
            script += "\n100000 end\n";
        StartHeadlessWindow(script, displayMode);
    }
    void TearDown() override { StopHeadlessEngine(); }
    // One frame of a game loop: step, work, flip, then the 1/60 s pacing wait.
    static int PacedFrame(int workMilliseconds)
    {
        // When the loop has ended, it returns 0 at once, with no work, flip or wait.
        if (!vx::FrameStep())
            return 0;
        vx::Delay(workMilliseconds);
        vx::Flip();
        float sum = 0;
        // The wait adds up ElapsedSeconds until a sixtieth of a second has gone by. The pacing
        // test expects 60 frames per second for 5 ms of work, and 40 for 25 ms, which is 1000 /
        // 25.
        while (sum < 0.016666668f)
            sum += float(vx::ElapsedSeconds());
        return 1;
    }
    static uint32_t Pixel(int x, int y)
    {
        int width, height;
        const std::vector<uint32_t>& frame = plat::HeadlessLastFrame(&width, &height);
        // The last presented frame is row-major with a stride of width. At 800 wide, (400, 300) is
        // element 300 * 800 + 400 = 240400. It returns 0 before any frame has been presented.
        return frame.empty() ? 0 : frame[size_t(y) * width + x];
    }
};

TEST_F(FrameLoop, PacingHoldsSixtyFramesUnlessTheWorkIsSlower)
{
    struct Case {
        int workMilliseconds;
        int framesPerSecond;
    } cases[] = {{5, 60}, {25, 40}};
    // Each case gets a fresh window and 150 paced frames, so one case's frame rate cannot carry
    // into the next.
    for (const Case& c : cases) {
        Start("");
        for (int i = 0; i < 150; i++)
            ASSERT_EQ(PacedFrame(c.workMilliseconds), 1);
        EXPECT_NEAR(vx::FramesPerSecond(), c.framesPerSecond, 1) << c.workMilliseconds << " ms";
        // The engine is stopped here so that the next case's Start begins from nothing.
        TearDown();
    }
}

TEST_F(FrameLoop, TimerStopStartAndAdvance)
{
    Start("");
    vx::ResetTimer();
    vx::Delay(100);
    vx::FrameTimer(2);                       // stop
    // Code 5 reads the app time. Once the timer is stopped, that value must hold through the
    // following half-second delay.
    double stoppedAt = vx::FrameTimer(5);
    vx::Delay(500);
    EXPECT_EQ(vx::FrameTimer(5), stoppedAt) << "app time moved while stopped";
    EXPECT_EQ(vx::FrameTimer(6), 0.0) << "elapsed time while stopped reads the stop time";
    vx::FrameTimer(2);                       // a second stop keeps the first stop time
    vx::FrameTimer(3);                       // advance by a tenth of a second
    EXPECT_NEAR(vx::FrameTimer(5), stoppedAt + 0.1, 1e-6);
    vx::FrameTimer(1);   // start: the stopped half second is not counted, the advance is
    EXPECT_NEAR(vx::FrameTimer(5), stoppedAt + 0.1, 0.001);
    vx::Delay(200);
    EXPECT_NEAR(vx::FrameTimer(5), stoppedAt + 0.3, 0.001);
    // A code the timer does not know reads -1.
    EXPECT_EQ(vx::FrameTimer(7), -1.0);
}

TEST_F(FrameLoop, AHitIsConsumedAndClearsTheTableEntry)
{
    // Start-up takes step 1, so the two FrameSteps below reach steps 2 and 3, and step 3 brings
    // the key down.
    Start("3 key down 66\n");
    vx::FrameStep();
    vx::FrameStep();
    EXPECT_EQ(vx::KeyDown(66), 1);
    EXPECT_EQ(vx::KeyHit(66), 1);
    EXPECT_EQ(vx::KeyHit(66), 0) << "a hit is consumed";
    EXPECT_EQ(vx::KeyDown(66), 0) << "and clears the table entry";
}

TEST_F(FrameLoop, KeyQueueKeepsTheLast256Codes)
{
    Start("");
    for (int i = 0; i < 300; i++)
        vx::KeyMessage(true, 65 + i % 26);
    // 300 downs wrapped the queue: the write position passed the read position and the 44
    // oldest codes are gone, so reading starts at the 257th code.
    EXPECT_EQ(vx::GetChar(), 'a' + 256 % 26);
    // After the first read, 43 codes are left, indices 257 to 299. Reading all of them empties the
    // queue.
    for (int i = 0; i < 43; i++)
        vx::GetChar();
    EXPECT_EQ(vx::GetChar(), 0) << "queue read to its write position";
}

TEST_F(FrameLoop, GetCharKeyboardTable)
{
    Start("");
    struct Case {
        bool shift, alt;
        int code, expected;
    } cases[] = {
        {false, false, 32, ' '},  {false, false, 65, 'a'},  {true, false, 65, 'A'},
        {true, false, 51, 163},   {false, false, 222, 224}, {true, false, 222, 176},
        {false, true, 222, '#'},  {true, true, 186, '{'},   {false, true, 186, '['},
        {true, false, 186, 232},  {false, false, 100, '4'}, {false, false, 107, '+'},
        {false, false, 8, 8},     {false, false, 13, 13},   {true, false, 13, 13},
        {true, true, 192, 231},   {false, false, 191, 249}, {true, false, 49, '!'},
    };
    for (const Case& c : cases) {
        // Each case begins with the queue flushed, so no modifier or code from the case before it
        // remains.
        vx::FlushKeys();
        if (c.shift)
            vx::KeyMessage(true, 16);
        if (c.alt)
            vx::KeyMessage(true, 18);
        // Whatever the modifier downs put in the queue is drained. The next read then sees only
        // the character for c.code.
        while (vx::GetChar() != 0) {
        }
        vx::KeyMessage(true, c.code);
        EXPECT_EQ(vx::GetChar(), c.expected)
            << "code " << c.code << (c.shift ? " shift" : "") << (c.alt ? " alt" : "");
    }
    vx::FlushKeys();
    EXPECT_EQ(vx::GetChar(), 0);
}

TEST_F(FrameLoop, MouseReleasedLatchIsSharedByEveryMask)
{
    // Step 2 holds the left button and moves the mouse by (5, -3) with wheel 120. Step 4 lets go
    // of the button. The FrameSteps below reach steps 2, 3 and 4.
    Start("2 button 0 down\n2 mouse 5 -3 120\n4 button 0 up\n");
    vx::FrameStep();
    EXPECT_EQ(vx::MouseButtons(), 1);
    EXPECT_EQ(vx::MouseXSpeed(), 5);
    EXPECT_EQ(vx::MouseYSpeed(), -3);
    EXPECT_EQ(vx::MouseZ(), 120);
    EXPECT_EQ(vx::MouseReleased(1), 0) << "held: sets the latch";
    EXPECT_EQ(vx::MouseReleased(2), 1) << "right not held: clears the shared latch";
    EXPECT_EQ(vx::MouseReleased(1), 0) << "held again: sets it again";
    vx::FrameStep();
    // Step 3 has no motion, so the speed from step 2 drops back to 0.
    EXPECT_EQ(vx::MouseXSpeed(), 0);
    EXPECT_EQ(vx::MouseReleased(1), 0) << "still held";
    vx::FrameStep();
    EXPECT_EQ(vx::MouseButtons(), 0);
    EXPECT_EQ(vx::MouseReleased(1), 1) << "the frame after the button came up";
    EXPECT_EQ(vx::MouseReleased(1), 0);
}

TEST_F(FrameLoop, TextureFilterReachesTheDeviceOnlyWhenItChanges)
{
    Start("");
    plat::Device* device = vx::TheDevice();
    // The write counters start from zero here, so start-up's own state writes do not count.
    plat::ResetStateWriteCounts(device);
    vx::SetTextureFilter(2);
    vx::SetTextureFilter(2);
    // The second call with the same filter value must not write again, so only one write is
    // counted.
    EXPECT_EQ(plat::SamplerStateWrites(device, 0, plat::SAMP_MIPFILTER), 1u);
    EXPECT_EQ(plat::GetSamplerState(device, 1, plat::SAMP_MINFILTER), uint32_t(plat::TEXF_LINEAR));
    vx::SetBlend(plat::BLEND_SRCALPHA, plat::BLEND_INVSRCALPHA);   // what the 2D view already set
    EXPECT_EQ(plat::RenderStateWrites(device, plat::RS_SRCBLEND), 0u);
}

TEST_F(FrameLoop, MinimiseAndRestoreResetTheDeviceAndReplayTheStates)
{
    // The minimise comes at step 3 and the restore at step 6.
    Start("3 minimise\n6 restore\n");
    plat::Device* device = vx::TheDevice();
    plat::Texture* videoMemory = nullptr;
    // The texture is a render target in the default pool, so it is one the device reset marks
    // lost.
    ASSERT_EQ(plat::CreateTexture(device, 8, 8, plat::USAGE_RENDERTARGET, plat::FMT_A8R8G8B8,
                                  plat::POOL_DEFAULT, &videoMemory), plat::DEV_OK);
    vx::SetTextureFilter(1);
    vx::SetClearRGB(10, 20, 30);
    // Step 3 meets the minimise, waits in the minimised loop until the restore, and resets the
    // device before it returns.
    for (int step = 2; step <= 4; step++) {
        ASSERT_EQ(vx::FrameStep(), 1) << "step " << step;
        EXPECT_EQ(plat::IsTextureLost(videoMemory), step >= 3) << "step " << step;
        vx::Flip();
    }
    // The lost texture is released before the device's cooperative level is checked.
    plat::ReleaseTexture(videoMemory);
    EXPECT_EQ(plat::TestCooperativeLevel(device), plat::DEV_OK);
    EXPECT_EQ(vx::RestoreFlag(), 0);
    // These states were set before the minimise and must be back after the reset.
    EXPECT_EQ(plat::GetRenderState(device, plat::RS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(plat::GetRenderState(device, plat::RS_DESTBLEND), uint32_t(plat::BLEND_INVSRCALPHA));
    EXPECT_EQ(plat::GetSamplerState(device, 0, plat::SAMP_MAGFILTER), uint32_t(plat::TEXF_LINEAR));
    EXPECT_EQ(plat::GetSamplerState(device, 1, plat::SAMP_ADDRESSU), uint32_t(plat::TADDRESS_CLAMP));
    ASSERT_EQ(vx::FrameStep(), 1);
    vx::ClearScreen();
    EXPECT_EQ(vx::Flip(), 0) << "present result";
    // The clear colour (10, 20, 30) reads back as 0xFF0A141E: an opaque alpha of 0xFF, then 0x0A,
    // 0x14 and 0x1E.
    EXPECT_EQ(Pixel(400, 300), 0xFF0A141Eu);
}

// The backend keeps only the device's pointer to a presented frame until it is read: the frame
// must still be there to read after the device resized its buffers and after the device is gone.
TEST_F(FrameLoop, TheLastFrameOutlivesTheDeviceResetAndItsEnd)
{
    Start("");
    ASSERT_EQ(vx::FrameStep(), 1);
    vx::SetClearRGB(10, 20, 30);
    vx::ClearScreen();
    vx::Flip();
    // The output now doubles to 1600x1200. The frame already presented was 800x600.
    plat::SetHeadlessOutputSize(1600, 1200);
    ASSERT_EQ(vx::FrameStep(), 1);   // resets the device to the new output
    int width, height;
    // The reset has not presented anything yet, so the last frame is still the 800x600 one.
    EXPECT_EQ(plat::HeadlessLastFrame(&width, &height).size(), 800u * 600u);
    EXPECT_EQ(Pixel(799, 599), 0xFF0A141Eu);

    vx::SetClearRGB(40, 50, 60);
    vx::ClearScreen();
    vx::Flip();
    vx::ShutdownEngine();
    // The frame presented just before shutdown, cleared to (40, 50, 60) = 0xFF28323C, can still be
    // read after the engine is gone.
    EXPECT_EQ(plat::HeadlessLastFrame(&width, &height).size(), 1600u * 1200u);
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(Pixel(1599, 1199), 0xFF28323Cu);
}

// A close is the player asking the program to stop: the loop that runs ends, and so does every
// loop after it, until a new window is made.
TEST_F(FrameLoop, CloseEndsEveryLoopFromThenOn)
{
    Start("4 close\n");
    int firstLoop = 0;
    // The loop runs steps 2 and 3, then stops at step 4's close.
    while (vx::FrameStep())
        firstLoop++;
    EXPECT_EQ(firstLoop, 2) << "steps 2 and 3 ran, step 4 took the quit";
    EXPECT_TRUE(vx::CloseRequested());
    EXPECT_TRUE(vx::ProgramEnding());
    EXPECT_EQ(vx::FrameStep(), 0) << "the next loop ends at once";
    EXPECT_EQ(vx::FrameStep(), 0);
    EXPECT_EQ(vx::WaitKey(), 0);

    // Only after the engine is shut down and the window destroyed does the next Start begin
    // without the close.
    vx::ShutdownEngine();
    vx::DestroyDXWindow();
    Start("");
    EXPECT_FALSE(vx::CloseRequested());
    EXPECT_EQ(vx::FrameStep(), 1);
}

// SIGTERM and SIGINT reach the program as the window's close, at its next frame step. The
// signal is left at its default action afterwards: a second one ends a program that hangs.
TEST_F(FrameLoop, StopSignalsCloseTheWindow)
{
    bool first = true;
    // Both signals run through the same steps, each with its own window.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // From the second pass on, the engine and window from the pass before are shut down first.
        if (!first) {
            vx::ShutdownEngine();
            vx::DestroyDXWindow();
        }
        first = false;
        Start("");
        // Watching begins after Start, on the new window.
        plat::WatchStopSignals();
        ASSERT_EQ(vx::FrameStep(), 1);
        EXPECT_FALSE(vx::CloseRequested());
        // In a single thread, raise runs the handler before it returns. The following FrameStep
        // then sees the close.
        raise(signal);
        EXPECT_EQ(vx::FrameStep(), 0);
        EXPECT_TRUE(vx::CloseRequested());
        EXPECT_EQ(vx::FrameStep(), 0);
        struct sigaction now = {};
        // A null new action only reads the current one; it changes nothing.
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

TEST_F(FrameLoop, ScriptEndClosesEveryLoopAndWaitsReturn)
{
    Start("3 end\n");
    EXPECT_EQ(vx::FrameStep(), 1);
    // Step 3 is the script's end, so this step and every one after it returns 0.
    EXPECT_EQ(vx::FrameStep(), 0);
    EXPECT_EQ(vx::FrameStep(), 0);
    EXPECT_EQ(vx::WaitKey(), 0);
    EXPECT_EQ(vx::WaitMouse(), 0);
}

TEST_F(FrameLoop, ModeListMergesRepeatedSizesKeepingTheHighestRate)
{
    std::string error;
    // Only the backend is started, not a window. The mode list set next is then what
    // SetGraphicMode enumerates.
    ASSERT_TRUE(plat::StartHeadless("100000 end\n", &error));
    plat::SetHeadlessDisplayModes({
        {800, 600, 60, plat::FMT_X8R8G8B8}, {800, 600, 75, plat::FMT_X8R8G8B8},
        {800, 600, 85, plat::FMT_A8R8G8B8}, {800, 600, 70, plat::FMT_X8R8G8B8},
        {640, 480, 60, plat::FMT_R5G6B5},   {640, 480, 72, plat::FMT_X1R5G5B5},
        {1024, 768, 60, plat::FMT_X8R8G8B8},
    });
    // The four 800x600 entries merge into one at 85 Hz, even though that entry's format differs.
    // The two 640x480 entries merge into one at 72 Hz, so three modes are left.
    vx::SetGraphicMode(800, 600, 24, vx::WindowedMode, vx::WindowBoxes);
    ASSERT_EQ(vx::GraphicModeCount(), 3);
    EXPECT_EQ(vx::GraphicModeWidth(0), 800);
    EXPECT_EQ(vx::GraphicModeRefresh(0), 85);
    EXPECT_EQ(vx::GraphicModeWidth(1), 1024);
    EXPECT_EQ(vx::GraphicModeHeight(2), 480);
    EXPECT_EQ(vx::GraphicModeRefresh(2), 72);
    // Index 3 is past the three merged modes and reads 0.
    EXPECT_EQ(vx::GraphicModeWidth(3), 0);
    EXPECT_EQ(vx::GraphicModeExists(800, 600, 32), 1);
    EXPECT_EQ(vx::GraphicModeExists(640, 480, 16), 1);
    // 640x480 was listed only in 16-bit formats, so it has no 32-bit mode.
    EXPECT_EQ(vx::GraphicModeExists(640, 480, 32), 0);
    EXPECT_EQ(vx::ScreenDepth(), 16) << "depth 24 is stored as 16";
    EXPECT_EQ(vx::ScreenWidth(), 800);
    EXPECT_EQ(vx::ScreenHeight(), 600);
}

TEST_F(FrameLoop, GraphicModeStartsBlackWithTheSpriteStatesAndAnOpenScene)
{
    Start("");
    plat::Device* device = vx::TheDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(plat::HeadlessWindowOpen());
    // Start-up presents at least one frame, and that frame is black.
    EXPECT_GE(plat::HeadlessFramesPresented(), 1);
    EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(plat::GetTextureStageState(device, 0, plat::TSS_COLOROP), uint32_t(plat::TOP_MODULATE));
    EXPECT_EQ(plat::GetRenderState(device, plat::RS_SRCBLEND), uint32_t(plat::BLEND_SRCALPHA));
    EXPECT_FALSE(vx::SceneOpen()) << "the 2D view closes the start-up's scene";
    // The pointer starts at the centre of the 800x600 screen.
    EXPECT_EQ(vx::MouseX(), 400);
    EXPECT_EQ(vx::MouseY(), 300);
    ASSERT_EQ(vx::FrameStep(), 1);
    EXPECT_TRUE(vx::SceneOpen());
    vx::SetClearColor(0);
    vx::ClearScreen();
    vx::Flip();
    EXPECT_EQ(Pixel(0, 0), 0xFF000000u) << "the back buffer shows opaque";
    EXPECT_EQ(vx::Flip(), 0) << "no scene open";
}

TEST_F(FrameLoop, WindowTitlePointerAndDate)
{
    Start("");
    std::string longTitle(120, 'x');
    vx::SetWindowTitle(longTitle.c_str());
    // A 120-character title is cut to its first 79 characters.
    EXPECT_EQ(plat::HeadlessTitle(), std::string(79, 'x'));
    vx::HidePointer();
    EXPECT_FALSE(plat::HeadlessPointerShown());
    vx::ShowPointer();
    EXPECT_TRUE(plat::HeadlessPointerShown());
    // With TZ set to UTC, local time equals UTC. The date and hour expected below come from the
    // headless clock.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_STREQ(vx::CurrentDate().c_str(), "07 MAR 2005");
    EXPECT_EQ(std::string(vx::CurrentTime().c_str()).substr(0, 3), "12:");
}

TEST_F(FrameLoop, WindowIconComesFromTheEmbeddedPictures)
{
    Start("");
    std::vector<uint8_t> small, large;
    std::vector<uint32_t> pixels(64 * 64, 0xFF3080C0u);
    // The 16x16 picture is taken from the top-left of the 64x64 buffer, read with that buffer's
    // stride of 64 * 4 bytes.
    ASSERT_TRUE(plat::EncodePicture(plat::PICTURE_PNG, pixels.data(), 16, 16, 64 * 4, &small));
    ASSERT_TRUE(plat::EncodePicture(plat::PICTURE_PNG, pixels.data(), 64, 64, 64 * 4, &large));
    const char garbage[] = "not a picture";
    vx::AddIconResource(7101, small.data(), int(small.size()));
    vx::AddIconResource(7101, large.data(), int(large.size()));
    // Bytes that are not a picture are stored under the same id as the two PNGs.
    vx::AddIconResource(7101, garbage, int(sizeof garbage));
    vx::SetWindowIcon(7102);
    EXPECT_EQ(plat::HeadlessIconWidth(), 0) << "no such resource: nothing changes";
    vx::SetWindowIcon(7101);
    EXPECT_EQ(plat::HeadlessIconWidth(), 64) << "the largest size serves the desktop best";
}

TEST_F(FrameLoop, AnUnknownDisplayModeIsFatal)
{
    std::string error;
    ASSERT_TRUE(plat::StartHeadless("100000 end\n", &error));
    // Display mode 3 is not a mode SetGraphicMode accepts. The call must end the process with code
    // 1 and this message, and EXPECT_EXIT runs it in a child process.
    EXPECT_EXIT(vx::SetGraphicMode(800, 600, 32, 3, 0), ::testing::ExitedWithCode(1),
                "Runtime Error: Could not set graphic mode\n");
}

TEST_F(FrameLoop, ScriptErrorsNameTheLine)
{
    std::string error;
    EXPECT_FALSE(plat::StartHeadless("1 key down 65\n2 jump\n", &error));
    // The error names the line and the command the parser did not know.
    EXPECT_EQ(error, "line 2: unknown command 'jump'");
    // Steps that go backwards, 5 then 3, and a key code of 300 must also be refused; for these
    // only the failure is checked.
    EXPECT_FALSE(plat::StartHeadless("5 close\n3 close\n", &error));
    EXPECT_FALSE(plat::StartHeadless("1 key down 300\n", &error));
}

}  // namespace
