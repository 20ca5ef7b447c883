// The level design rules: each warning, the ball's reach, the shipped levels, and the same
// findings as tools/levels/levels_check.py.
#include "game/editor/level_checks.h"
#include "level_fixture.h"
#include "tools/vxtool/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

// Declared here so the tests can call the tool's levels command directly. RunToolCheck passes it
// {"check", path} and checks its return: 1 when problems are found, 0 when there are none.
int LevelsCommand(const Arguments& args);

namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::pair<int, std::string>>;

// All 30 rows, the ones given at their row numbers.
std::vector<std::string> Grid(const Rows& rows)
{
    // Every row starts as GridColumns dots, and replace overwrites only the first text.size()
    // characters. So {5, "....a"} puts an 'a' at row 5 column 4 and leaves the rest of that row,
    // and every row not given, as dots.
    std::vector<std::string> grid(GridRows, std::string(GridColumns, '.'));
    for (const auto& [row, text] : rows)
        grid[row].replace(0, text.size(), text);
    return grid;
}

// The kinds are kept in the order CheckLevel returned them, so the comparison checks their order
// as well as which ones appear.
std::vector<LevelWarningKind> Kinds(const std::vector<LevelWarning>& warnings)
{
    std::vector<LevelWarningKind> kinds;
    for (const LevelWarning& warning : warnings)
        kinds.push_back(warning.kind);
    return kinds;
}

// Just one brick, at row 5 column 4: the baseline level that raises no warning.
const Rows OneBrick = {{5, "....a"}};

// The shapes the reach rule is about. Strong walls around a brick; a wall with a one-column gap;
// a passage along rows 10 and 11 between walls with gaps at opposite ends, and the same with only
// row 11 open.
const Rows ShutIn = {{4, "..SSS"}, {5, "..SaS"}, {6, "..SSS"}};
// The only gap in the row 10 wall is at column 8, straight below the brick at column 8 of row 5.
// Cell indices are row * 17 + column, so the gap is 10 * 17 + 8.
const Rows OneColumnGap = {{5, "........a"}, {10, "SSSSSSSS.SSSSSSSS"}};
// The row 9 wall is open only at column 16 and the row 12 wall only at column 0. The ball must go
// up at column 0, along rows 10 and 11, and up again at column 16.
const Rows TwoRowPassage = {{5, "........a"}, {9, "SSSSSSSSSSSSSSSS."}, {12, ".SSSSSSSSSSSSSSSS"}};
// The extra row 10 wall, also open only at column 16, leaves row 11 as the only way along. The
// reach test counts this passage as too low.
const Rows OneRowPassage = {{5, "........a"}, {9, "SSSSSSSSSSSSSSSS."}, {10, "SSSSSSSSSSSSSSSS."},
                            {12, ".SSSSSSSSSSSSSSSS"}};

// tweak runs on the drawn cells before CheckLevel. It handles what text rows cannot express, such
// as off-grid positions or a NaN coordinate. kinds is the full expected list, in order.
struct CheckCase {
    const char* name;
    Rows rows;
    std::function<void(Brick*)> tweak;
    std::vector<LevelWarningKind> kinds;
    std::vector<int> cells;    // of the last warning
};

TEST(LevelChecks, EachWarningAsATableOfCases)
{
    using K = LevelWarningKind;
    // Leaves the drawn level exactly as the text gives it.
    auto none = [](Brick*) {};
    // Geometry behind the tweaks: columns are 47 wide and rows 16 high, so row 10 is at y 160 and
    // column 6 at x 282. An 'a' at x 140 overlaps the column 3 brick at 141. A brick at y 176 only
    // touches the row 10 brick above it, since 160 + 16 = 176. A brick at y 336.5 in row 21 (y
    // 336) reaches 352.5, just past row 22's top at 352. In the HUD case, row 2 column 0 is not
    // listed among the cells.
    const std::vector<CheckCase> cases = {
        {"a fine level", OneBrick, none, {}, {}},
        {"nothing at all", {}, none, {K::NothingToClear}, {}},
        {"only Strong bricks and a kind that does not count", {{5, "S.q"}}, none, {K::NothingToClear}, {}},
        {"Cracked and Triple count", {{5, "S23"}}, none, {}, {}},
        {"a brick in row 22", {{5, "a"}, {22, "...b"}}, none, {K::InFreeRows}, {22 * 17 + 3}},
        {"a brick in row 29, a Strong one too", {{5, "a"}, {29, "S...............b"}}, none,
         {K::InFreeRows}, {29 * 17, 29 * 17 + 16}},
        {"an off-grid brick reaching into row 22", OneBrick,
         [](Brick* c) { PlaceBrick(c, 21 * 17 + 6, BrushFor('a'), 282.0f, 336.5f); },
         {K::InFreeRows}, {21 * 17 + 6}},
        {"under the lives, the score and the combo",
         {{0, "...a...b"}, {2, "a.......b.....b"}, {5, "a"}}, none, {K::UnderHud},
         {3, 7, 2 * 17 + 8, 2 * 17 + 14}},
        {"beside the HUD's boxes",
         {{0, "....a..........a."}, {1, "......a......a"}, {2, "a"}, {3, ".......b......aaa"}},
         none, {}, {}},
        {"overlapping bricks", OneBrick,
         [](Brick* c) { PlaceBrick(c, 10 * 17 + 2, BrushFor('a'), 94.0f + 47.0f - 1.0f, 160.0f); PaintCell(c, 10 * 17 + 3, BrushFor('b')); },
         {K::Overlapping}, {10 * 17 + 2, 10 * 17 + 3}},
        {"off-grid but touching only", OneBrick,
         [](Brick* c) { PaintCell(c, 10 * 17 + 2, BrushFor('a')); PlaceBrick(c, 12 * 17 + 2, BrushFor('a'), 94.0f, 176.0f); },
         {}, {}},
        {"outside the playfield", OneBrick,
         [](Brick* c) { PaintCell(c, 10 * 17, BrushFor('a')); c[10 * 17].x = -3.0f; },
         {K::OutsidePlayfield}, {10 * 17}},
        {"a brick at no number at all", OneBrick,
         [](Brick* c) { PaintCell(c, 10 * 17, BrushFor('a')); c[10 * 17].y = std::nanf(""); },
         {K::OutsidePlayfield}, {10 * 17}},
        {"shut in by Strong bricks", ShutIn, none, {K::ShutIn}, {5 * 17 + 3}},
        {"through a one-column gap", OneColumnGap, none, {}, {}},
        {"along a two-row passage", TwoRowPassage, none, {}, {}},
        {"a one-row passage is too low", OneRowPassage, none, {K::ShutIn}, {5 * 17 + 8}},
        {"next to where the ball goes is near enough, one cell further is not",
         {{10, "SSSSSSSSSSSSSSSSS"}, {11, ".aa"}, {12, ".SSSSSSSSSSSSSSSS"}}, none, {K::ShutIn},
         {11 * 17 + 2}},
    };
    // Each case draws a fresh level, so the cases do not affect one another.
    for (const CheckCase& test : cases) {
        SCOPED_TRACE(test.name);
        TextLevel level;
        DrawLevel(level.cells, Grid(test.rows));
        test.tweak(level.cells);
        std::vector<LevelWarning> warnings = CheckLevel(7, level.cells);
        EXPECT_EQ(Kinds(warnings), test.kinds);
        if (!warnings.empty()) {
            // Only the last warning's cells are compared. In the HUD and free-rows cases, every
            // offending cell appears there in cell order.
            EXPECT_EQ(warnings.back().cells, test.cells);
            EXPECT_EQ(warnings.back().level, 7);
            EXPECT_FALSE(warnings.back().text.empty());
        }
    }
}

TEST(LevelChecks, TheBallReachesThroughGapsAndTwoRowPassagesOnly)
{
    struct Case {
        const char* name;
        Rows rows;
        int cell;
        bool reached;
    };
    const std::vector<Case> cases = {
        {"inside the ring", ShutIn, 5 * 17 + 3, false},
        {"beside the ring", ShutIn, 5 * 17 + 5, true},
        {"through the gap", OneColumnGap, 5 * 17 + 8, true},
        {"the gap itself", OneColumnGap, 10 * 17 + 8, true},
        {"the far end of the two-row passage", TwoRowPassage, 11 * 17 + 16, true},
        {"above the two-row passage", TwoRowPassage, 0, true},
        {"the one-row passage, one cell along", OneRowPassage, 11 * 17 + 1, false},
        {"the one-row passage's entrance", OneRowPassage, 11 * 17, true},
        {"a Strong brick", OneColumnGap, 10 * 17, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TextLevel level;
        DrawLevel(level.cells, Grid(test.rows));
        // BallReach fills one flag per cell.
        bool reach[CellCount];
        BallReach(level.cells, reach);
        // Taken together, these cases show the rules. A gap cell and the entrance of the one-row
        // passage count as reached. The cell one step further along that passage does not. A
        // Strong brick is never reached.
        EXPECT_EQ(reach[test.cell], test.reached);
    }
}

TEST(LevelChecks, TheSetNamesTheSameLevelsAndSumsUp)
{
    // One brick per level, at row 5 column level % 200 (which is just the level number here). This
    // keeps every level distinct to begin with.
    auto set = NewSet();
    for (int level = 0; level < LevelCount; ++level) {
        DrawLevel(set->levels[level], {});
        PaintCell(set->levels[level], 5 * 17 + level % 200, BrushFor('a'));
    }
    // Levels 40 and 60 become copies of level 10, and level 70 is emptied, so three levels should
    // draw warnings.
    CopyLevel(set->levels, 10, 40);
    CopyLevel(set->levels, 10, 60);
    ClearLevel(set->levels[70]);
    // The test still expects level 60 to be reported as the same as an earlier level, so the image
    // field is left out of the comparison.
    set->levels[60][3 * 17].image = 99;    // not a difference the player sees
    bool present[LevelCount];
    std::fill(present, present + LevelCount, true);
    std::vector<LevelWarning> warnings = CheckSet(set->levels, present);
    // The expected warnings are level 40 matching 10, level 60 matching 40, and level 70 with
    // nothing to clear.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].kind, LevelWarningKind::SameAsOther);
    EXPECT_EQ(warnings[0].otherLevel, 10);
    // When several earlier levels match, the one reported is the closest earlier level, not the
    // first.
    EXPECT_EQ(warnings[1].otherLevel, 40);    // the nearest before it
    EXPECT_EQ(warnings[2].kind, LevelWarningKind::NothingToClear);
    EXPECT_EQ(LevelsWithWarnings(warnings), (std::vector<int>{40, 60, 70}));
    // A level left out is neither checked nor compared.
    present[40] = present[70] = false;
    // With 40 and 70 absent, level 60's closest present match is level 10, and the empty level 70
    // goes unreported.
    warnings = CheckSet(set->levels, present);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].otherLevel, 10);
}

TEST(LevelChecks, TheShippedLevelsHaveNoWarning)
{
    // Every shipped level should pass. warning.level counts from zero, so the message adds 1 to
    // match the game's numbering.
    auto set = ShippedLevels();
    for (const LevelWarning& warning : CheckSet(set->levels))
        ADD_FAILURE() << "level " << warning.level + 1 << ": " << warning.text;
}

//------------------------------------------------------------------------------------------------
// vxtool levels check, and the same findings as the Python checker
//------------------------------------------------------------------------------------------------

std::string RunPythonCheck(const fs::path& dir)
{
    // The script path is wrapped in single quotes, and stderr is dropped, so only the script's
    // stdout is compared with the tool's.
    std::string command = "python3 '" MARIVOLE_SOURCE_DIR "/tools/levels/levels_check.py' check '" +
                          dir.string() + "' 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, the function returns a text that cannot match the tool's output, so the
    // comparison fails instead of crashing.
    if (!pipe)
        return "cannot run python3";
    char buffer[4096];
    // Reads until fread returns 0. The script's exit status from pclose is not checked.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

int RunToolCheck(const std::string& in, std::string* out)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = LevelsCommand({"check", in});
    *out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return code;
}

void WriteLevelText(const fs::path& dir, int level, const std::vector<std::string>& grid)
{
    // Each level file is a title line followed by one text line per grid row.
    std::string text = "# title: fixture\n";
    for (const std::string& row : grid)
        text += row + "\n";
    char name[16];
    // Files are numbered from 1, so zero-based level 1 is written to 002.txt.
    snprintf(name, sizeof name, "%03d.txt", level + 1);
    WriteText(dir / name, text);
}

TEST(LevelChecks, VxtoolAndThePythonCheckerFindTheSame)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Make("level_checks_"));
    // Distinct fine levels, and among them one of each problem the texts can have.
    for (int level = 0; level < LevelCount; ++level) {
        std::vector<std::string> grid = Grid({});
        // One 'b' per level, at row 3 + level / 17 and column level % 17. This makes all levels
        // distinct, so only the overrides below cause problems.
        grid[3 + level / 17][level % 17] = 'b';
        WriteLevelText(folder.path, level, grid);
    }
    // The overrides map to files as follows. 002 is walled in and 003 has the one-row passage. 004
    // and 005 are reachable and should be clean. 006 fills the HUD rows and 007 has bricks in the
    // free rows. 008 has only steel, and 009 repeats 002. 010 has a brick under the HUD at row 0
    // column 0.
    WriteLevelText(folder.path, 1, Grid(ShutIn));
    WriteLevelText(folder.path, 2, Grid(OneRowPassage));
    WriteLevelText(folder.path, 3, Grid(TwoRowPassage));
    WriteLevelText(folder.path, 4, Grid(OneColumnGap));
    WriteLevelText(folder.path, 5, Grid({{0, "aaaaaaaaaaaaaaaaa"}, {1, "aaaaaaaaaaaaaaaaa"}}));
    WriteLevelText(folder.path, 6, Grid({{21, "S"}, {22, "a"}, {29, ".......3"}}));
    WriteLevelText(folder.path, 7, Grid({{6, "SSS"}}));
    WriteLevelText(folder.path, 8, Grid(ShutIn));
    WriteLevelText(folder.path, 9, Grid({{0, "a"}, {4, "SSSSSSSSSSSSSSSSS"}, {5, "2.3"}}));
    // Deleting 011.txt should produce a "missing" report.
    fs::remove(folder.path / "011.txt");
    // This overwrites 013.txt with a file of just one row.
    WriteText(folder.path / "013.txt", "# title: short\n" + std::string(17, '.') + "\n");
    // 014.txt gets a character that is not a brick symbol. The expected lines show it reported as
    // "not 30 rows".
    WriteLevelText(folder.path, 13, Grid({{3, "...........?"}}));

    std::string tool;
    // The tool returns 1 when it reports any problem.
    EXPECT_EQ(RunToolCheck(folder.path.string(), &tool), 1);
    std::string python = RunPythonCheck(folder.path);
    EXPECT_EQ(tool, python);
    // Every kind of line is there, so the comparison covers each rule.
    for (const char* line : {"002.txt: walled in by steel: row 5 column 3\n", "003.txt: walled in",
                             "006.txt: under the HUD", "007.txt: bricks in rows 22..29",
                             "008.txt: no brick", "009.txt: the same as level 002",
                             "010.txt: under the HUD: row 0 column 0\n", "011.txt: missing",
                             "013.txt: not 30 rows", "014.txt: not 30 rows", "12 problem(s)\n"})
        EXPECT_NE(tool.find(line), std::string::npos) << line;
    // The two-row passage and the one-column gap are reachable, so their files must not be
    // mentioned at all.
    EXPECT_EQ(tool.find("004.txt"), std::string::npos);
    EXPECT_EQ(tool.find("005.txt"), std::string::npos);

    fs::path shipped = fs::path(MARIVOLE_SOURCE_DIR) / "levels";
    // The shipped level texts must be clean for both checkers, with return code 0 and only the
    // summary line.
    EXPECT_EQ(RunToolCheck(shipped.string(), &tool), 0);
    EXPECT_EQ(tool, RunPythonCheck(shipped));
    EXPECT_EQ(tool, "0 problem(s)\n");
}

TEST(LevelChecks, VxtoolChecksALevelFile)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Make("level_checks_"));
    std::string out;
    // The game's packed level set must also check clean.
    EXPECT_EQ(RunToolCheck((GameFolder / "data" / "levels.mv").string(), &out), 0);
    EXPECT_EQ(out, "0 problem(s)\n");

    auto set = ShippedLevels();
    // Level index 2 is reported as "level 3". Its cell at row 10 column 2 gets an off-grid brick
    // at x 100.
    PlaceBrick(set->levels[2], 10 * 17 + 2, BrushFor('a'), 100.0f, 160.0f);
    PaintCell(set->levels[2], 10 * 17 + 3, BrushFor('a'));
    // y 590 puts the 16-high brick below the playfield, which is the problem the expected line
    // names.
    set->levels[2][10 * 17 + 3].y = 590.0f;
    std::string file = folder / "levels.mv";
    // The raw bytes of the in-memory SetBricks are written as the file the tool reads.
    ASSERT_TRUE(WriteBytes(file, std::vector<uint8_t>((uint8_t*)set.get(), (uint8_t*)set.get() + sizeof(SetBricks))));
    EXPECT_EQ(RunToolCheck(file, &out), 1);
    EXPECT_NE(out.find(file + ": level 3: outside the playfield: row 10 column 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("problem(s)\n"), std::string::npos);

    // A 3-byte file cannot be a level set. The tool returns 1 and writes nothing to stdout.
    ASSERT_TRUE(WriteBytes(file, {1, 2, 3}));
    EXPECT_EQ(RunToolCheck(file, &out), 1);
    EXPECT_EQ(out, "");
}

}    // namespace
