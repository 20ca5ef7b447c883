// The editor's operations on a level and a set, and the undo history over them.
#include "game/editor/edit_history.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Every non-empty cell at its grid position and every empty one the file's empty cell.
void ExpectOnGrid(const Brick* cells)
{
    // Empty cells are compared byte for byte with EmptyCell(k), so an edit that leaves any stale
    // field in an emptied cell fails. Bricks must sit exactly on their grid position.
    for (int k = 0; k < CellCount; ++k) {
        // Non-empty cells are checked only for position, since their other fields depend on the
        // brush used.
        if (cells[k].kind == Empty) {
            Brick empty = EmptyCell(k);
            EXPECT_EQ(std::memcmp(&cells[k], &empty, sizeof empty), 0) << "cell " << k;
        } else {
            EXPECT_EQ(cells[k].x, GridX(k)) << "cell " << k;
            EXPECT_EQ(cells[k].y, GridY(k)) << "cell " << k;
        }
    }
}

// before and after are text rows starting at row 0. Each after row is padded with dots to full
// width, and only that many rows are compared.
struct ToolCase {
    const char* name;
    std::vector<std::string> before;
    std::function<bool(Brick*)> tool;
    std::vector<std::string> after;
};

// Takes column first, then row, so At(2, 0) is column 2 of the top row.
int At(int column, int row) { return CellAt(column, row); }

TEST(LevelEdits, EachToolAsATableOfCases)
{
    // Captured by reference by the cut and paste cases. The paste case fills it again itself with
    // CopyCells, so it does not depend on the cut case running first.
    CellClip clip;
    // Rectangles are {left, top, right, bottom}, inclusive. {15, 0, 20, 1} is clipped to columns
    // 15 and 16, so its outline fills both rows there. The shallow line from (0, 0) to (5, 1)
    // splits as columns 0–2 on row 0 and 3–5 on row 1. A cell index of CellCount is off the grid:
    // painting there returns false and changes nothing.
    const std::vector<ToolCase> cases = {
        {"paint", {"....."}, [](Brick* c) { return PaintCell(c, At(2, 0), BrushFor('a')); },
         {"..a.."}},
        {"paint over the same brick changes nothing", {"..a.."},
         [](Brick* c) { return PaintCell(c, At(2, 0), BrushFor('a')); }, {"..a.."}},
        {"paint with another frame", {"..a.."},
         [](Brick* c) { return PaintCell(c, At(2, 0), BrushFor('b')); }, {"..b.."}},
        {"erase", {"..a.."}, [](Brick* c) { return EraseCell(c, At(2, 0)); }, {"....."}},
        {"erase an empty cell", {"....."}, [](Brick* c) { return EraseCell(c, At(2, 0)); }, {"....."}},
        {"paint outside the grid", {"....."}, [](Brick* c) { return PaintCell(c, CellCount, BrushFor('a')); },
         {"....."}},
        {"filled rectangle from any two corners", {".....", ".....", "....."},
         [](Brick* c) { return PaintRect(c, RectBetween(At(3, 2), At(1, 0)), BrushFor('a'), true); },
         {".aaa.", ".aaa.", ".aaa."}},
        {"outline rectangle", {"......", "......", "......", "......"},
         [](Brick* c) { return PaintRect(c, RectBetween(At(0, 0), At(3, 3)), BrushFor('b'), false); },
         {"bbbb..", "b..b..", "b..b..", "bbbb.."}},
        {"outline rectangle clipped by the grid", {"..............aaa", "................."},
         [](Brick* c) { return PaintRect(c, {15, 0, 20, 1}, BrushFor('b'), false); },
         {"..............abb", "...............bb"}},
        {"line, shallow", {"......", "......"},
         [](Brick* c) { return PaintLine(c, At(0, 0), At(5, 1), BrushFor('a')); },
         {"aaa...", "...aaa"}},
        {"line, steep and backwards", {"...", "...", "...", "..."},
         [](Brick* c) { return PaintLine(c, At(1, 3), At(0, 0), BrushFor('a')); },
         {"a..", "a..", ".a.", ".a."}},
        {"line of one cell", {"..."}, [](Brick* c) { return PaintLine(c, At(1, 0), At(1, 0), BrushFor('a')); },
         {".a."}},
        {"flood fill takes the 4-connected look-alikes only", {"aab.a", "a.bba", "aaaba"},
         [](Brick* c) { return FloodFill(c, At(0, 0), BrushFor('S')); },
         {"SSb.a", "S.bba", "SSSba"}},
        {"flood fill of empty cells stops at bricks", {"..a..", ".a.a.", "..a.."},
         [](Brick* c) { return FloodFill(c, At(2, 1), BrushFor('b')); },
         {"..a..", ".aba.", "..a.."}},
        {"flood fill with what is there changes nothing", {"aab"},
         [](Brick* c) { return FloodFill(c, At(0, 0), BrushFor('a')); }, {"aab"}},
        {"cut empties the selection", {"abab", "baba"},
         [&clip](Brick* c) { return CutCells(c, {1, 0, 2, 1}, &clip); }, {"a..b", "b..a"}},
        {"paste writes the whole clip, clipped at the grid's edge", {"ab", "ba"},
         [&clip](Brick* c) {
             // The clip is the 2 x 2 block "ab"/"ba". At column 16 only its left column fits. At
             // (1, 1) it covers columns 1–2 of rows 1–2.
             CopyCells(c, {0, 0, 1, 1}, &clip);
             // A bitwise | rather than || makes the second paste run even when the first reports a
             // change.
             return PasteCells(c, clip, At(16, 0)) | PasteCells(c, clip, At(1, 1));
         },
         {"ab..............a", "bab.............b", ".ba.............."}},
        {"move by cells leaves empty cells behind", {"ab...", "3S..."},
         [](Brick* c) { return MoveCells(c, {0, 0, 1, 1}, 2, 1); }, {".....", "..ab.", "..3S."}},
        {"move off the grid loses what falls off", {"ab...", "....."},
         [](Brick* c) { return MoveCells(c, {0, 0, 1, 0}, -1, 0); }, {"b....", "....."}},
        {"mirror left to right", {"ab3..", "S...."},
         [](Brick* c) { return MirrorCells(c, {0, 0, 2, 1}, true); }, {"3ba..", "..S.."}},
        {"mirror top to bottom", {"ab.", "3..", "..S"},
         [](Brick* c) { return MirrorCells(c, {0, 0, 2, 2}, false); }, {"..S", "3..", "ab."}},
        {"mirror of a symmetric selection changes nothing", {"aba"},
         [](Brick* c) { return MirrorCells(c, {0, 0, 2, 0}, true); }, {"aba"}},
        {"shift right wraps the last column round", {"a...............b", "S................"},
         [](Brick* c) { return ShiftLevel(c, 1, 0); }, {"ba...............", ".S..............."}},
        {"shift up wraps the top row to the bottom", {"a..", ".b."},
         [](Brick* c) { return ShiftLevel(c, 0, -1); }, {".b.", "..."}},
        {"clear", {"ab3S", "S3ba"}, [](Brick* c) { return ClearLevel(c); }, {"....", "...."}},
        {"clear an empty level", {"...."}, [](Brick* c) { return ClearLevel(c); }, {"...."}},
    };
    // Each case starts from a freshly drawn level and is compared with an untouched copy.
    for (const ToolCase& test : cases) {
        SCOPED_TRACE(test.name);
        TextLevel level;
        DrawLevel(level.cells, test.before);
        TextLevel original = level;
        bool changed = test.tool(level.cells);
        // Only the first after.size() rows are compared. For "shift up", the top row wraps to row
        // 29, which lies outside those two rows.
        EXPECT_EQ(LevelRows(level.cells, int(test.after.size())), [&] {
            std::vector<std::string> rows;
            for (const std::string& row : test.after)
                rows.push_back(row + std::string(GridColumns - row.size(), '.'));
            return rows;
        }());
        // A tool's return value must be true exactly when any byte of the level changed, so no-op
        // cases must return false.
        EXPECT_EQ(changed, std::memcmp(&level, &original, sizeof level) != 0);
        ExpectOnGrid(level.cells);
    }
}

TEST(LevelEdits, ShiftUpFromTheTopRowLandsInTheBottomRowAndShiftingBackRestores)
{
    TextLevel level;
    DrawLevel(level.cells, {"a.b", ".S."});
    TextLevel original = level;
    // Shifting up moves row 0 to row 29 and row 1 to row 0. The next two checks follow the 'a' and
    // the 'S'.
    ASSERT_TRUE(ShiftLevel(level.cells, 0, -1));
    EXPECT_EQ(SymbolFor(level.cells[At(0, 29)]), 'a');
    EXPECT_EQ(SymbolFor(level.cells[At(1, 0)]), 'S');
    // Shifting back down restores every byte, so a shift loses nothing.
    ASSERT_TRUE(ShiftLevel(level.cells, 0, 1));
    EXPECT_EQ(std::memcmp(&level, &original, sizeof level), 0);
    // The test expects a shift of two columns to return false.
    EXPECT_FALSE(ShiftLevel(level.cells, 2, 0));
}

TEST(LevelEdits, PickGivesTheBrushOfACell)
{
    TextLevel level;
    DrawLevel(level.cells, {".3"});
    // The non-default strength must carry over into the picked brush.
    level.cells[1].strength = 2.5f;
    Brush picked = PickBrush(level.cells, 1);
    // Symbol '3' is expected to give frame 31 and kind Triple. An empty cell picks an Empty brush.
    EXPECT_EQ(picked.frame, 31);
    EXPECT_EQ(picked.kind, Triple);
    EXPECT_EQ(picked.strength, 2.5f);
    EXPECT_EQ(PickBrush(level.cells, 0).kind, Empty);
    PaintCell(level.cells, 5, picked);
    // Painting with the picked brush must reproduce the 12 bytes of the source cell starting at
    // its frame field.
    EXPECT_EQ(std::memcmp(&level.cells[5].frame, &level.cells[1].frame, 12), 0);
}

TEST(LevelEdits, PaintingKeepsTheImageFieldTheGameSets)
{
    TextLevel level;
    DrawLevel(level.cells, {});
    // Paint and erase must both leave this field exactly as they found it.
    level.cells[3].image = 77;
    PaintCell(level.cells, 3, BrushFor('a'));
    EXPECT_EQ(level.cells[3].image, 77);
    EraseCell(level.cells, 3);
    EXPECT_EQ(level.cells[3].image, 77);
}

TEST(LevelEdits, OffGridBricksArePlacedNudgedAndKeepTheirOffset)
{
    TextLevel level;
    DrawLevel(level.cells, {});
    // Column 2, row 3, whose grid point is (94, 48).
    const int cell = At(2, 3);
    // Inside the playfield only, the 47 x 16 box included.
    EXPECT_FALSE(PlaceBrick(level.cells, cell, BrushFor('a'), -1.0f, 10.0f));
    EXPECT_FALSE(PlaceBrick(level.cells, cell, BrushFor('a'), 754.0f, 10.0f));
    EXPECT_FALSE(PlaceBrick(level.cells, cell, BrushFor('a'), 10.0f, 585.0f));
    EXPECT_FALSE(PlaceBrick(level.cells, cell, BrushFor('a'), std::nanf(""), 10.0f));
    EXPECT_FALSE(PlaceBrick(level.cells, cell, Eraser, 10.0f, 10.0f));
    EXPECT_EQ(level.cells[cell].kind, Empty);
    ASSERT_TRUE(PlaceBrick(level.cells, cell, BrushFor('a'), 753.0f, 584.0f));
    // At (753, 584) the brick already touches the right and bottom edges, so a nudge of 1 either
    // way is refused.
    EXPECT_FALSE(NudgeBrick(level.cells, cell, 1, 0));
    EXPECT_FALSE(NudgeBrick(level.cells, cell, 0, 1));
    EXPECT_FALSE(NudgeBrick(level.cells, cell + 1, -1, 0));   // an empty cell
    // Placed 6.5 right of and 2 below its grid point. The nudge then makes the offset 5.5 and 3.
    ASSERT_TRUE(PlaceBrick(level.cells, cell, BrushFor('a'), 100.5f, 50.0f));
    EXPECT_TRUE(NudgeBrick(level.cells, cell, -1, 1));
    EXPECT_EQ(level.cells[cell].x, 99.5f);
    EXPECT_EQ(level.cells[cell].y, 51.0f);
    // 5.5 right of and 3 below its cell (94, 48): moved and mirrored it keeps that offset, turned.
    ASSERT_TRUE(MoveCells(level.cells, {2, 3, 2, 3}, 1, 0));
    EXPECT_EQ(level.cells[cell + 1].x, 141.0f + 5.5f);
    EXPECT_EQ(level.cells[cell + 1].y, 51.0f);
    // Mirroring columns 0–3 sends column 3 to column 0 (x 0), and the offset turns to -5.5.
    ASSERT_TRUE(MirrorCells(level.cells, {0, 3, 3, 3}, true));
    EXPECT_EQ(level.cells[At(0, 3)].x, -5.5f);
    // Mirroring rows 2–4 keeps row 3 in place but flips the offset of 3 to -3, so y becomes 48 - 3
    // = 45.
    ASSERT_TRUE(MirrorCells(level.cells, {0, 2, 0, 4}, false));
    EXPECT_EQ(level.cells[At(0, 3)].y, 48.0f - 3.0f);
    // Painting puts it back on the grid.
    ASSERT_TRUE(PaintCell(level.cells, At(0, 3), BrushFor('a')));
    ExpectOnGrid(level.cells);
}

// Level n of the set has one brick, in cell n.
std::unique_ptr<SetHolder> MarkedSet()
{
    // Because each level's single brick sits at its own index, Marks reads 0, 1, 2, … and shows
    // where every level ended up.
    auto set = NewSet();
    for (int level = 0; level < LevelCount; ++level) {
        DrawLevel(set->levels[level], {});
        PaintCell(set->levels[level], level, BrushFor('a'));
    }
    return set;
}

// The mark of every level: the cell of its first brick, -1 for an empty level.
std::vector<int> Marks(const SetBricks& set)
{
    std::vector<int> marks;
    for (int level = 0; level < LevelCount; ++level) {
        int mark = -1;
        // The loop scans backwards, so the last assignment is the lowest-numbered non-empty cell.
        for (int k = CellCount - 1; k >= 0; --k)
            if (set[level][k].kind != Empty)
                mark = k;
        marks.push_back(mark);
    }
    return marks;
}

TEST(LevelEdits, LevelOperationsOnTheSet)
{
    struct Case {
        const char* name;
        std::function<bool(SetBricks&)> operation;
        std::function<void(std::vector<int>&)> expect;
        bool changes;
    };
    // Each expect function applies the same operation to the list of marks, as a model of where
    // each level should end up. The out-of-set case uses ||, so each operation runs only if the
    // one before it returned false, and all of them must return false.
    const std::vector<Case> cases = {
        {"copy", [](SetBricks& s) { return CopyLevel(s, 3, 5); }, [](std::vector<int>& m) { m[5] = 3; }, true},
        {"copy onto itself", [](SetBricks& s) { return CopyLevel(s, 3, 3); }, [](std::vector<int>&) {}, false},
        {"swap", [](SetBricks& s) { return SwapLevels(s, 0, 99); },
         [](std::vector<int>& m) { std::swap(m[0], m[99]); }, true},
        {"insert: the following move down, the last is lost",
         [](SetBricks& s) { return InsertLevel(s, 2); },
         [](std::vector<int>& m) { m.insert(m.begin() + 2, -1); m.pop_back(); }, true},
        {"insert at the end", [](SetBricks& s) { return InsertLevel(s, 99); },
         [](std::vector<int>& m) { m[99] = -1; }, true},
        {"delete: the following move up, an empty level at the end",
         [](SetBricks& s) { return DeleteLevel(s, 2); },
         [](std::vector<int>& m) { m.erase(m.begin() + 2); m.push_back(-1); }, true},
        {"out of the set", [](SetBricks& s) { return DeleteLevel(s, 100) || InsertLevel(s, -1) || SwapLevels(s, 0, 100); },
         [](std::vector<int>&) {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto set = MarkedSet();
        std::vector<int> expected = Marks(set->levels);
        test.expect(expected);
        EXPECT_EQ(test.operation(set->levels), test.changes);
        EXPECT_EQ(Marks(set->levels), expected);
        for (int level = 0; level < LevelCount; ++level)
            ExpectOnGrid(set->levels[level]);
    }
    // Deleting from a set whose tail is already empty levels changes nothing there.
    auto set = NewSet();
    for (int level = 0; level < LevelCount; ++level)
        DrawLevel(set->levels[level], {});
    EXPECT_FALSE(DeleteLevel(set->levels, 50));
    EXPECT_FALSE(InsertLevel(set->levels, 50));
    EXPECT_FALSE(SwapLevels(set->levels, 1, 2));
}

//------------------------------------------------------------------------------------------------
// Undo and redo
//------------------------------------------------------------------------------------------------

bool SameSet(const SetBricks& a, const SetBricks& b)
{
    // Compares the whole set byte for byte, so image fields and fractional offsets must also come
    // back exactly.
    return std::memcmp(&a, &b, sizeof(SetBricks)) == 0;
}

TEST(EditHistory, EveryEditThenItsUndoRestoresTheBytesAndRedoReapplies)
{
    auto set = ShippedLevels();
    // Odd bytes the edits must give back as they were: an image field, an off-grid brick.
    set->levels[4][40].image = 1234;
    set->levels[4][41].x += 0.25f;
    CellClip clip;
    // The clip is copied from level 7, columns 2–9 and rows 4–12. The paste case puts it down at
    // cell 100 of level 4.
    CopyCells(set->levels[7], {2, 4, 9, 12}, &clip);
    struct Case {
        const char* name;
        std::function<bool(SetBricks&, EditHistory&)> edit;
    };
    // Runs a cell tool on level 4 without the history. The history learns of the change only from
    // the set passed to EndGesture. Level operations instead go through EditLevels, which is given
    // the history.
    auto onLevel = [](std::function<bool(Brick*)> tool) {
        return [tool](SetBricks& s, EditHistory&) { return tool(s[4]); };
    };
    const std::vector<Case> cases = {
        {"paint", onLevel([](Brick* c) { return PaintCell(c, 40, BrushFor('S')); })},
        {"erase", onLevel([](Brick* c) { return EraseCell(c, 41); })},
        {"rectangle", onLevel([](Brick* c) { return PaintRect(c, {0, 0, 16, 29}, BrushFor('b'), false); })},
        {"line", onLevel([](Brick* c) { return PaintLine(c, 0, CellCount - 1, BrushFor('3')); })},
        {"flood fill", onLevel([](Brick* c) { return FloodFill(c, CellCount - 1, BrushFor('a')); })},
        {"cut", onLevel([](Brick* c) { CellClip cut; return CutCells(c, {0, 0, 8, 8}, &cut); })},
        {"paste", onLevel([&clip](Brick* c) { return PasteCells(c, clip, 100); })},
        {"move", onLevel([](Brick* c) { return MoveCells(c, {1, 1, 10, 10}, 3, -2); })},
        {"mirror", onLevel([](Brick* c) { return MirrorCells(c, {0, 0, 16, 21}, true); })},
        {"shift", onLevel([](Brick* c) { return ShiftLevel(c, -1, 1); })},
        {"place off the grid", onLevel([](Brick* c) { return PlaceBrick(c, 300, BrushFor('a'), 3.5f, 400.0f); })},
        {"nudge", onLevel([](Brick* c) {
             // Finds the first brick on level 4 to nudge. This relies on level 4 still having a
             // brick at this point.
             int k = 0;
             while (c[k].kind == Empty)
                 ++k;
             return NudgeBrick(c, k, 1, 1);
         })},
        {"clear", onLevel([](Brick* c) { return ClearLevel(c); })},
        {"copy a level", [](SetBricks& s, EditHistory& h) { return EditLevels(h, s, LevelOperation::Copy, 9, 4); }},
        {"swap levels", [](SetBricks& s, EditHistory& h) { return EditLevels(h, s, LevelOperation::Swap, 4, 80); }},
        {"insert a level", [](SetBricks& s, EditHistory& h) { return EditLevels(h, s, LevelOperation::Insert, 4); }},
        {"delete a level", [](SetBricks& s, EditHistory& h) { return EditLevels(h, s, LevelOperation::Delete, 4); }},
        {"two levels in one gesture", [](SetBricks& s, EditHistory&) {
             // One gesture changes levels 0 and 99, so a single step must cover both.
             return ClearLevel(s[0]) && PaintCell(s[99], 5, BrushFor('a'));
         }},
    };
    auto before = NewSet();
    auto after = NewSet();
    EditHistory history;
    ResetHistory(history, set->levels);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A snapshot of the state before the edit. The case ends with a second undo, so every case
        // starts from this same state.
        std::memcpy(before.get(), set.get(), sizeof(SetHolder));
        BeginGesture(history);
        ASSERT_TRUE(test.edit(set->levels, history));
        EndGesture(history, set->levels);
        std::memcpy(after.get(), set.get(), sizeof(SetHolder));
        // Undo, redo, then undo again: this checks that each direction restores the right bytes
        // and that a redone step can be undone again.
        ASSERT_TRUE(Undo(history, set->levels));
        EXPECT_TRUE(SameSet(set->levels, before->levels));
        ASSERT_TRUE(Redo(history, set->levels));
        EXPECT_TRUE(SameSet(set->levels, after->levels));
        ASSERT_TRUE(Undo(history, set->levels));
        EXPECT_TRUE(SameSet(set->levels, before->levels));
    }
    // And the whole run undone and redone in one go.
    auto start = ShippedLevels();
    start->levels[4][40].image = 1234;
    start->levels[4][41].x += 0.25f;
    // Each case above ended undone, and the first edit here drops that redo branch. The history
    // then holds only this run's steps, one per gesture, applied one on top of another.
    for (const Case& test : cases) {
        BeginGesture(history);
        test.edit(set->levels, history);
        EndGesture(history, set->levels);
    }
    std::memcpy(after.get(), set.get(), sizeof(SetHolder));
    // Undo returns false once nothing is left to undo, which should bring the set back to start.
    while (Undo(history, set->levels)) {
    }
    EXPECT_TRUE(SameSet(set->levels, start->levels));
    while (Redo(history, set->levels)) {
    }
    EXPECT_TRUE(SameSet(set->levels, after->levels));
}

TEST(EditHistory, ADragIsOneStepAndAGestureThatChangesNothingIsNone)
{
    auto set = MarkedSet();
    auto start = MarkedSet();
    EditHistory history;
    ResetHistory(history, set->levels);
    BeginGesture(history);
    // Forty paints inside one gesture should become a single step.
    for (int k = 100; k < 140; ++k)
        PaintCell(set->levels[0], k, BrushFor('b'));
    // A gesture inside the drag (a tool that opens its own) closes nothing.
    BeginGesture(history);
    PaintCell(set->levels[1], 100, BrushFor('b'));
    EXPECT_FALSE(EndGesture(history, set->levels));
    EXPECT_EQ(history.steps.size(), 0u);
    EXPECT_TRUE(EndGesture(history, set->levels));
    EXPECT_EQ(history.steps.size(), 1u);
    ASSERT_TRUE(Undo(history, set->levels));
    EXPECT_TRUE(SameSet(set->levels, start->levels));
    // There was only one step, so a second undo has nothing to do.
    EXPECT_FALSE(Undo(history, set->levels));

    BeginGesture(history);
    PaintCell(set->levels[0], 0, BrushFor('a'));   // what is there already
    // A gesture that leaves every byte the same is not recorded, and neither is a copy of a level
    // onto itself.
    EXPECT_FALSE(EndGesture(history, set->levels));
    EXPECT_FALSE(EditLevels(history, set->levels, LevelOperation::Copy, 3, 3));
    // The step undone above still counts in steps and can still be redone.
    EXPECT_EQ(history.steps.size(), 1u);
    EXPECT_TRUE(CanRedo(history));
}

TEST(EditHistory, AFullHistoryDropsTheOldestSteps)
{
    auto set = MarkedSet();
    EditHistory history;
    ResetHistory(history, set->levels);
    std::vector<std::unique_ptr<SetHolder>> states;
    // Cell 200 + step / LevelCount of level step % LevelCount: each step paints a cell that no
    // earlier step painted, so every EndGesture has a change to record.
    for (int step = 0; step < HistorySteps + 5; ++step) {
        // The state after the first five steps, which are the ones the full history will drop.
        if (step == 5)
            states.push_back(std::make_unique<SetHolder>(*set));
        BeginGesture(history);
        PaintCell(set->levels[step % LevelCount], 200 + step / LevelCount, BrushFor('b'));
        ASSERT_TRUE(EndGesture(history, set->levels));
    }
    auto last = std::make_unique<SetHolder>(*set);
    // Steps beyond capacity push out the oldest, so exactly HistorySteps remain to undo.
    EXPECT_EQ(history.steps.size(), size_t(HistorySteps));
    int undone = 0;
    while (Undo(history, set->levels))
        ++undone;
    EXPECT_EQ(undone, HistorySteps);
    // The five oldest are gone: undoing everything reaches the state after them.
    EXPECT_TRUE(SameSet(set->levels, states[0]->levels));
    while (Redo(history, set->levels)) {
    }
    EXPECT_TRUE(SameSet(set->levels, last->levels));
}

TEST(EditHistory, ANewEditAfterUndoDropsTheRedoBranch)
{
    auto set = MarkedSet();
    EditHistory history;
    ResetHistory(history, set->levels);
    // With no BeginGesture, EndGesture still closes the change made since the last step, so this
    // records three steps.
    for (int k : {200, 201, 202}) {
        PaintCell(set->levels[0], k, BrushFor('b'));
        EndGesture(history, set->levels);
    }
    ASSERT_TRUE(Undo(history, set->levels));
    ASSERT_TRUE(Undo(history, set->levels));
    EXPECT_TRUE(CanRedo(history));
    // Painting after two undos starts a new branch. Cell 201's redo is lost and the cell stays
    // empty.
    PaintCell(set->levels[0], 300, BrushFor('a'));
    EndGesture(history, set->levels);
    EXPECT_FALSE(CanRedo(history));
    EXPECT_FALSE(Redo(history, set->levels));
    EXPECT_EQ(SymbolFor(set->levels[0][201]), '.');
    EXPECT_EQ(SymbolFor(set->levels[0][300]), 'a');
    // A change not yet closed as a step is a new edit too: redo leaves it be.
    ASSERT_TRUE(Undo(history, set->levels));
    // This change is left open. Redo refuses, so it cannot be overwritten by the undone step for
    // cell 300.
    PaintCell(set->levels[1], 300, BrushFor('a'));
    EXPECT_FALSE(Redo(history, set->levels));
    EXPECT_EQ(SymbolFor(set->levels[0][300]), '.');
    EXPECT_EQ(SymbolFor(set->levels[1][300]), 'a');
    // Undo closes it as a step of its own first.
    ASSERT_TRUE(Undo(history, set->levels));
    EXPECT_EQ(SymbolFor(set->levels[1][300]), '.');
}

TEST(EditHistory, FiveHundredStepsOfWholeSetOperationsStaySmall)
{
    auto set = ShippedLevels();
    EditHistory history;
    ResetHistory(history, set->levels);
    for (int step = 0; step < HistorySteps; ++step) {
        // Deletes and inserts alternate at levels 0–49, each moving many whole levels. The history
        // must still stay below 16 MiB (16 << 20 bytes).
        ASSERT_TRUE(EditLevels(history, set->levels, step % 2 ? LevelOperation::Insert : LevelOperation::Delete,
                               step % 50));
    }
    size_t levelSteps = HistoryBytes(history);
    EXPECT_LT(levelSteps, size_t(16) << 20);
    // The biggest step of cells: every cell of a full level changed.
    ResetHistory(history, set->levels);
    for (int step = 0; step < HistorySteps; ++step) {
        // The brush switches between 'b' and 'a' each time step wraps past LevelCount. A level
        // painted again therefore changes every cell once more, and EndGesture always has a step
        // to record.
        PaintRect(set->levels[step % LevelCount], {0, 0, 16, 29}, BrushFor(step / LevelCount % 2 ? 'a' : 'b'), true);
        ASSERT_TRUE(EndGesture(history, set->levels));
    }
    EXPECT_LT(HistoryBytes(history), size_t(20) << 20);
}

//------------------------------------------------------------------------------------------------
// The titles in the history
//------------------------------------------------------------------------------------------------

// Each level of the marked set titled by its mark, so a title that did not follow its level shows.
LevelSetInfo TitlesByMark(const SetBricks& set)
{
    // Each level's title is "L" followed by its mark, or empty for an empty level. Recomputing
    // this from the set after an operation shows whether the titles moved with their levels.
    LevelSetInfo titles;
    titles.title = "Harbour";
    titles.author = "Ann";
    std::vector<int> marks = Marks(set);
    for (int level = 0; level < LevelCount; ++level)
        titles.levelTitles[size_t(level)] = marks[size_t(level)] < 0 ? "" : "L" + std::to_string(marks[size_t(level)]);
    return titles;
}

void ExpectTitles(const LevelSetInfo& a, const LevelSetInfo& b)
{
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.author, b.author);
    EXPECT_EQ(a.levelTitles, b.levelTitles);
}

TEST(EditHistory, LevelTitlesMoveWithTheirLevelsAndUndoPutsBothBack)
{
    struct Case {
        const char* name;
        LevelOperation operation;
        int a, b;
    };
    // b is only used by copy and swap. Insert and delete pass 0 there.
    const Case cases[] = {
        {"copy", LevelOperation::Copy, 3, 5},
        {"swap", LevelOperation::Swap, 0, 99},
        {"insert", LevelOperation::Insert, 2, 0},
        {"insert at the end", LevelOperation::Insert, 99, 0},
        {"delete", LevelOperation::Delete, 2, 0},
        {"delete the first", LevelOperation::Delete, 0, 0},
    };
    auto set = MarkedSet();
    auto before = NewSet();
    auto after = NewSet();
    LevelSetInfo titles = TitlesByMark(set->levels);
    const LevelSetInfo start = titles;
    EditHistory history;
    ResetHistory(history, set->levels, titles);
    // The cases build on one another: each starts from the state the previous case redid. The run
    // of undos at the end therefore goes back through all of them.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::memcpy(before.get(), set.get(), sizeof(SetHolder));
        const LevelSetInfo titlesBefore = titles;
        // This overload moves the level titles together with the levels and records both in one
        // step.
        ASSERT_TRUE(EditLevels(history, set->levels, titles, test.operation, test.a, test.b));
        ExpectTitles(titles, TitlesByMark(set->levels));
        std::memcpy(after.get(), set.get(), sizeof(SetHolder));
        const LevelSetInfo titlesAfter = titles;
        ASSERT_TRUE(Undo(history, set->levels, titles));
        EXPECT_TRUE(SameSet(set->levels, before->levels));
        ExpectTitles(titles, titlesBefore);
        ASSERT_TRUE(Redo(history, set->levels, titles));
        EXPECT_TRUE(SameSet(set->levels, after->levels));
        ExpectTitles(titles, titlesAfter);
    }
    // A level operation refused leaves the titles as they were.
    EXPECT_FALSE(EditLevels(history, set->levels, titles, LevelOperation::Copy, 4, 4));
    EXPECT_FALSE(EditLevels(history, set->levels, titles, LevelOperation::Delete, 100));
    ExpectTitles(titles, TitlesByMark(set->levels));

    // Retitling is a step of its own among the others, and the whole run undoes to the start.
    LevelSetInfo changed = titles;
    changed.title = "The Harbour";
    changed.levelTitles[7] = "Seven";
    // Retitling is recorded as its own step, separate from the level operations.
    ASSERT_TRUE(RetitleSet(history, titles, changed));
    ExpectTitles(titles, changed);
    // An identical retitle returns false.
    EXPECT_FALSE(RetitleSet(history, titles, changed)) << "a retitle that changes nothing is a step";
    PaintCell(set->levels[1], 300, BrushFor('b'));
    EndGesture(history, set->levels);
    // The first undo only takes back the paint on level 1. The retitle stays until the second
    // undo.
    ASSERT_TRUE(Undo(history, set->levels, titles));
    ExpectTitles(titles, changed);
    ASSERT_TRUE(Undo(history, set->levels, titles));
    EXPECT_EQ(titles.title, "Harbour");
    EXPECT_EQ(titles.levelTitles[7], TitlesByMark(set->levels).levelTitles[7]);
    // Undoing everything should give back both the freshly marked set and the starting titles.
    while (Undo(history, set->levels, titles)) {
    }
    EXPECT_TRUE(SameSet(set->levels, MarkedSet()->levels));
    ExpectTitles(titles, start);
    while (Redo(history, set->levels, titles)) {
    }
    ExpectTitles(titles, changed);
    EXPECT_EQ(SymbolFor(set->levels[1][300]), 'b');
}

TEST(EditHistory, AFullHistoryDropsTheOldestRetitles)
{
    auto set = MarkedSet();
    LevelSetInfo titles;
    EditHistory history;
    // Set before ResetHistory, it limits the history to three steps.
    history.capacity = 3;
    ResetHistory(history, set->levels, titles);
    // Five retitles into three slots drop the first two. Undoing everything stops at "two", the
    // title left by the second retitle.
    for (const char* title : {"one", "two", "three", "four", "five"}) {
        LevelSetInfo changed = titles;
        changed.title = title;
        ASSERT_TRUE(RetitleSet(history, titles, changed));
    }
    EXPECT_EQ(history.steps.size(), 3u);
    while (Undo(history, set->levels, titles)) {
    }
    EXPECT_EQ(titles.title, "two");
    while (Redo(history, set->levels, titles)) {
    }
    EXPECT_EQ(titles.title, "five");
}

}    // namespace
