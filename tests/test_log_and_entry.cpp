// The debug log, fatal errors and the shared process entry.
#include "engine/vantrex.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Each test runs in a fresh folder of its own and leaves the engine shut down.
class LogAndEntry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.MakeAndEnter("vxlogtest-")); }
    void TearDown() override
    {
        vx::ShutdownEngine();
        scratch.Remove();
    }
    TestFolder scratch;
};

TEST_F(LogAndEntry, LogKeepsLinesVerbatimAndOnDiskAtOnce)
{
    vx::DebugLog("loaded 100% of %s %d");
    vx::DebugLog("");
    vx::DebugLog("second");
    // No shutdown yet: every line is flushed as it is written.
    EXPECT_EQ(ReadText("debug.log"), "loaded 100% of %s %d\n\nsecond\n");
}

TEST_F(LogAndEntry, EachRunStartsANewLog)
{
    vx::DebugLog("first run");
    vx::ShutdownEngine();
    vx::DebugLog("second run");
    EXPECT_EQ(ReadText("debug.log"), "second run\n");
}

TEST_F(LogAndEntry, RuntimeErrorShowsTheMessageAndExitsWithOne)
{
    EXPECT_EXIT(vx::RuntimeError("Could not set graphic mode"), ::testing::ExitedWithCode(1),
                "Runtime Error: Could not set graphic mode");
}

TEST_F(LogAndEntry, RuntimeErrorShutsTheEngineDownFirst)
{
    std::string tempFolder = vx::SpecialFolder("tempdir").c_str();
    ASSERT_FALSE(tempFolder.empty());
    ASSERT_NE(vx::FileCreateTemp("leftover.bin"), 0);
    EXPECT_EXIT(
        {
            vx::DebugLog("before the error");
            vx::RuntimeError("boom");
        },
        ::testing::ExitedWithCode(1), "boom");
    // The dying process deleted the temporary file with its private folder and closed the log.
    struct stat st;
    EXPECT_NE(stat(tempFolder.c_str(), &st), 0) << "temporary folder outlived the error";
    EXPECT_EQ(ReadText("debug.log"), "before the error\n");
}

std::string seenCommandLine;
std::string seenTempFolder;

void RecordingMain()
{
    seenCommandLine = vx::AppCommandLine().c_str();
    seenTempFolder = vx::SpecialFolder("tempdir").c_str();
    int file = vx::FileCreateTempUnique();
    vx::FileWriteInt(file, 42);
    vx::FileClose(file);
}

TEST_F(LogAndEntry, ProgramEntryKeepsTheCommandLineAndCleansUp)
{
    char program[] = "marivole";
    char first[] = "-x";
    char second[] = "level 3";
    char* argv[] = {program, first, second, nullptr};
    EXPECT_EQ(vx::RunProgram(3, argv, RecordingMain), 0);
    EXPECT_EQ(seenCommandLine, "-x level 3");
    ASSERT_FALSE(seenTempFolder.empty());
    EXPECT_EQ(seenTempFolder.back(), '/');
    struct stat st;
    EXPECT_NE(stat(seenTempFolder.c_str(), &st), 0) << "temporary folder left behind";
}

}  // namespace
