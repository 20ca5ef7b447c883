// vxtool levels: building the level file from text, dumping it back, and the errors for bad text.
#include "tools/vxtool/commands.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

// The command is called in-process, so its standard error can be captured and its return value
// read as the exit code.
int LevelsCommand(const Arguments& args);

namespace {

namespace fs = std::filesystem;

// One row of a level: 17 columns, all empty.
const std::string EmptyRow(17, '.');

// Reads a little-endian 32-bit value at byte offset at.
int32_t Int(const std::vector<uint8_t>& bytes, size_t at)
{
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                   uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24);
}

// The same four bytes reinterpreted as a float.
float Float(const std::vector<uint8_t>& bytes, size_t at)
{
    return std::bit_cast<float>(Int(bytes, at));
}

// A level holds 510 cells, 30 rows of 17, each 24 bytes long. Both indices start at 0, so level 1,
// cell 18 lies at (510 + 18) * 24 = 12672.
size_t CellOffset(int level, int cell)
{
    return (size_t(level) * 510 + cell) * 24;
}

class LevelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The scratch folder is made but not entered, so every path is built from dir.
        ASSERT_TRUE(scratch.Make("vxtool_levels_"));
        dir = scratch.path;
        fs::create_directories(dir / "in");
        // Level n holds a varied pattern so that every level differs and every legend
        // character appears somewhere.
        const std::string symbols = ".abcdefghijklABCDEFGHIJKLpowxST32";
        for (int level = 0; level < 100; ++level) {
            std::string text = "# title: test level\n";
            for (int row = 0; row < 30; ++row) {
                // The symbol index is (level * 7 + row * 17 + column) mod 33, the length of the
                // symbols string. For example, level 1, row 0, column 0 gives 7, which is 'g'.
                for (int column = 0; column < 17; ++column)
                    text += symbols[(level * 7 + row * 17 + column) % symbols.size()];
                text += '\n';
            }
            char name[16];
            // "%03d" gives 001.txt to 100.txt, the names the build reads in order.
            snprintf(name, sizeof name, "%03d.txt", level + 1);
            WriteText(dir / "in" / name, text);
        }
    }

    // Runs the command and returns its exit code; its error output lands in *errors.
    int Run(const Arguments& args, std::string* errors)
    {
        // This is a gtest-internal hook that collects everything the command writes to standard
        // error.
        testing::internal::CaptureStderr();
        int code = LevelsCommand(args);
        *errors = testing::internal::GetCapturedStderr();
        return code;
    }

    TestFolder scratch;
    fs::path dir;
};

TEST_F(LevelsTest, BuildPlacesCellsForAn800By600Screen)
{
    std::string errors;
    ASSERT_EQ(Run({"build", (dir / "in").string(), (dir / "a.mv").string()}, &errors), 0) << errors;
    std::vector<uint8_t> bytes = ReadBytes(dir / "a.mv");
    // 100 levels * 510 cells * 24 bytes = 1,224,000, so the file is nothing but cells.
    ASSERT_EQ(bytes.size(), 1224000u);

    // Cell 18 of level 2 is row 1, column 1; the last cell is row 29, column 16.
    size_t at = CellOffset(1, 18);
    // Cell 18 is 17 + 1: row 1, column 1. Field +12 is the strength, +16 is x and +20 is y.
    EXPECT_EQ(Int(bytes, at), 0);
    EXPECT_EQ(Float(bytes, at + 12), 1.0f);
    // x for column 1 is 800 * 1 / 17 = 47.06, truncated to 47. Rows are 16 pixels apart, so row 1
    // is at 16.
    EXPECT_EQ(Float(bytes, at + 16), 47.0f);
    EXPECT_EQ(Float(bytes, at + 20), 16.0f);
    // Column 16 gives 800 * 16 / 17 = 752.9, so 752. Row 29 gives 29 * 16 = 464.
    at = CellOffset(99, 509);
    EXPECT_EQ(Float(bytes, at + 16), 752.0f);
    EXPECT_EQ(Float(bytes, at + 20), 464.0f);
    EXPECT_EQ(Float(bytes, CellOffset(0, 8) + 16), 376.0f);    // 800 * 8 / 17 = 376.47

    // Kinds and frames follow the legend: a text with one brick of each sort in row 0.
    std::string text = "aLpwxST32cd......\n";
    for (int row = 1; row < 30; ++row)
        text += EmptyRow + "\n";
    // Only level 1 changes; the other 99 texts from SetUp stay as they are.
    WriteText(dir / "in" / "001.txt", text);
    ASSERT_EQ(Run({"build", (dir / "in").string(), (dir / "a.mv").string()}, &errors), 0) << errors;
    bytes = ReadBytes(dir / "a.mv");
    // Each pair is {field +4, field +8}, that is {frame, kind}, for cells 0 to 11 of row 0. The
    // empty cell '.' gives {0, 0}.
    const int expected[][2] = {{0, 1}, {23, 1}, {24, 1}, {26, 1}, {29, 1},
                               {27, 31}, {28, 31}, {31, 17}, {30, 30}, {2, 1}, {3, 1}, {0, 0}};
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(Int(bytes, CellOffset(0, k) + 4), expected[k][0]) << "cell " << k;
        EXPECT_EQ(Int(bytes, CellOffset(0, k) + 8), expected[k][1]) << "cell " << k;
    }
}

TEST_F(LevelsTest, DumpAndBuildAgainGiveTheSameBytes)
{
    std::string errors;
    // The first build uses the varied texts from SetUp, so every legend character passes through
    // the dump.
    ASSERT_EQ(Run({"build", (dir / "in").string(), (dir / "a.mv").string()}, &errors), 0) << errors;
    ASSERT_EQ(Run({"dump", (dir / "a.mv").string(), (dir / "out").string()}, &errors), 0) << errors;
    ASSERT_EQ(Run({"build", (dir / "out").string(), (dir / "b.mv").string()}, &errors), 0) << errors;
    EXPECT_EQ(ReadBytes(dir / "a.mv"), ReadBytes(dir / "b.mv"));
}

TEST_F(LevelsTest, DumpRefusesCellsTheLegendCannotWrite)
{
    std::string errors;
    ASSERT_EQ(Run({"build", (dir / "in").string(), (dir / "a.mv").string()}, &errors), 0) << errors;
    std::vector<uint8_t> good = ReadBytes(dir / "a.mv");
    // Each case overwrites one 4-byte field of level 5 (index 4), cell 20. Since 20 = 17 + 3, that
    // is row 1, column 3, which the error reports from 1 as row 2, column 4.
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"unknown kind", CellOffset(4, 20) + 8, 5},
        {"frame out of range", CellOffset(4, 20) + 4, 40},
        {"strength not 1", CellOffset(4, 20) + 12, std::bit_cast<uint32_t>(0.0f)},
        {"moved cell", CellOffset(4, 20) + 16, std::bit_cast<uint32_t>(3.0f)},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        // The value is written little-endian, the way Int reads it.
        for (int i = 0; i < 4; ++i)
            bad[c.offset + i] = uint8_t(c.value >> (8 * i));
        ASSERT_TRUE(WriteBytes(dir / "bad.mv", bad));
        EXPECT_EQ(Run({"dump", (dir / "bad.mv").string(), (dir / "bad").string()}, &errors), 1)
            << c.what;
        EXPECT_NE(errors.find("level 5, row 2, column 4"), std::string::npos) << c.what << ": " << errors;
    }
    // A short file is not a level file.
    good.resize(1000);
    // 1000 bytes is less than one level's 12240, so dump must refuse the file.
    ASSERT_TRUE(WriteBytes(dir / "short.mv", good));
    EXPECT_EQ(Run({"dump", (dir / "short.mv").string(), (dir / "bad").string()}, &errors), 1);
}

TEST_F(LevelsTest, BadTextNamesTheFileAndLine)
{
    std::string rows;
    for (int i = 0; i < 30; ++i)
        rows += EmptyRow + "\n";
    struct Case {
        std::string text;
        std::string message;    // expected in the error after "<file>:"
    } cases[] = {
        {"# title: short row\n" + EmptyRow + "\n" + "....\n" + rows, "3: row of 4 characters"},
        {"\n\n" + std::string(16, '.') + "?\n" + rows, "3: unknown character '?' in column 17"},
        {rows + EmptyRow + "\n", "31: more than 30 rows"},
        {"# comment\n" + rows.substr(0, 18 * 29), "30: only 29 rows"},
    };
    // Only 042.txt is bad in each case; the other 99 levels stay valid, so the error comes from
    // this file alone.
    fs::path path = dir / "in" / "042.txt";
    for (const Case& c : cases) {
        WriteText(path, c.text);
        std::string errors;
        EXPECT_EQ(Run({"build", (dir / "in").string(), (dir / "a.mv").string()}, &errors), 1);
        EXPECT_NE(errors.find(path.string() + ":" + c.message), std::string::npos) << errors;
    }
    // With level 42 missing, the build fails and names the missing file.
    fs::remove(path);
    std::string errors;
    EXPECT_EQ(Run({"build", (dir / "in").string(), (dir / "a.mv").string()}, &errors), 1);
    EXPECT_NE(errors.find("042.txt"), std::string::npos) << errors;
}

TEST_F(LevelsTest, WrongArgumentsGiveExitCode2)
{
    std::string errors;
    // Exit code 2 covers no arguments, a missing output path and an unknown subcommand.
    EXPECT_EQ(Run({}, &errors), 2);
    EXPECT_EQ(Run({"build", "x"}, &errors), 2);
    EXPECT_EQ(Run({"squash", "x", "y"}, &errors), 2);
}

}    // namespace
