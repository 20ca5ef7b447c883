// The level design rules. BallReach is the reach rule of tools/levels/levels_check.py, step for
// step; the tests run both checkers on the same levels and compare what they find.
#include "game/editor/level_checks.h"

#include "game/hud_area.h"

#include <cstring>

namespace {

bool IsEmpty(const Brick& brick) { return brick.kind == Empty; }

// The comparisons are strict, so boxes that only touch do not meet. For example, ax 0 and bx
// BrickBoxWidth fail the test bx < ax + BrickBoxWidth.
bool BoxesMeet(float ax, float ay, float bx, float by)
{
    return ax < bx + BrickBoxWidth && bx < ax + BrickBoxWidth && ay < by + BrickBoxHeight &&
           by < ay + BrickBoxHeight;
}

// True for any overlap with any HUD box; shared edges alone do not count.
bool UnderHud(const Brick& brick)
{
    for (const HudBox& box : HudArea) {
        if (brick.x < float(box.right) && float(box.left) < brick.x + BrickBoxWidth &&
            brick.y < float(box.bottom) && float(box.top) < brick.y + BrickBoxHeight)
            return true;
    }
    return false;
}

bool InFreeRows(const Brick& brick)
{
    // Any part reaching below the first free row counts, so an off-grid brick that dips in by one
    // pixel is caught.
    return brick.y + BrickBoxHeight > float(FreeRowsFrom * BrickBoxHeight);
}

bool Outside(const Brick& brick)
{
    // Only a brick wholly inside passes; a brick whose right edge sits exactly on PlayfieldWidth
    // is still inside.
    return !(brick.x >= 0 && brick.y >= 0 && brick.x + BrickBoxWidth <= float(PlayfieldWidth) &&
             brick.y + BrickBoxHeight <= float(PlayfieldHeight));
}

// Same bricks in the same places: empty cells are alike whatever else they hold.
bool SameBricks(const Brick* a, const Brick* b)
{
    // The kind is compared for every cell; the other fields are compared only where the brick is
    // not Empty.
    for (int k = 0; k < CellCount; ++k) {
        if (a[k].kind != b[k].kind)
            return false;
        if (!IsEmpty(a[k]) && (a[k].frame != b[k].frame || a[k].strength != b[k].strength ||
                               a[k].x != b[k].x || a[k].y != b[k].y))
            return false;
    }
    return true;
}

// A cell the ball can pass: below the grid, or a cell without a Strong brick.
bool OpenCell(const Brick* cells, int row, int column)
{
    // A row above the grid (row < 0) is closed, and every row below it is open.
    return row >= GridRows || (row >= 0 && cells[row * GridColumns + column].kind != Strong);
}

std::string Bricks(size_t count)
{
    // Starts the warning's sentence, e.g. "One brick" or "3 bricks".
    return count == 1 ? "One brick" : std::to_string(count) + " bricks";
}

template <typename Rule>
std::vector<int> CellsWhere(const Brick* cells, Rule rule)
{
    std::vector<int> found;
    // Cells are collected in ascending order.
    for (int k = 0; k < CellCount; ++k) {
        if (rule(cells[k], k))
            found.push_back(k);
    }
    return found;
}

void Warn(std::vector<LevelWarning>& warnings, int level, LevelWarningKind kind,
          std::vector<int> cells, const std::string& text, int otherLevel = -1)
{
    warnings.push_back({level, kind, std::move(cells), otherLevel, text});
}

}    // namespace

bool CountsForClearing(const Brick& brick)
{
    // Only these three kinds must be cleared, so Strong and decor bricks never hold a level open.
    return brick.kind == Plain || brick.kind == Cracked || brick.kind == Triple;
}

void BallReach(const Brick* cells, bool reach[CellCount])
{
    std::memset(reach, 0, CellCount);
    // A cell is marked before it is pushed, so each cell is pushed at most once and CellCount
    // entries are enough.
    int todo[CellCount];
    int count = 0;
    for (int c = 0; c < GridColumns; ++c) {
        // The ball comes in from below the grid, so every open cell of the bottom row is reached
        // from the start.
        if (OpenCell(cells, GridRows - 1, c)) {
            reach[(GridRows - 1) * GridColumns + c] = true;
            todo[count++] = (GridRows - 1) * GridColumns + c;
        }
    }
    while (count > 0) {
        int k = todo[--count];
        int r = k / GridColumns, c = k % GridColumns;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            int rr = r + step[0], cc = c + step[1];
            if (rr < 0 || rr >= GridRows || cc < 0 || cc >= GridColumns)
                continue;
            int n = rr * GridColumns + cc;
            if (reach[n] || !OpenCell(cells, rr, cc))
                continue;
            // Sideways needs the row above or the row below open on both sides.
            if (rr == r && !((OpenCell(cells, r - 1, c) && OpenCell(cells, r - 1, cc)) ||
                             (OpenCell(cells, r + 1, c) && OpenCell(cells, r + 1, cc))))
                continue;
            reach[n] = true;
            todo[count++] = n;
        }
    }
}

std::vector<LevelWarning> CheckLevel(int level, const Brick* cells)
{
    std::vector<LevelWarning> warnings;
    std::vector<int> countable = CellsWhere(cells, [](const Brick& b, int) { return CountsForClearing(b); });
    // An empty level, or one with only Strong and decor bricks, gets this warning.
    if (countable.empty())
        Warn(warnings, level, LevelWarningKind::NothingToClear, {},
             "No brick here counts for clearing: the level would end as soon as it starts.");

    std::vector<int> low = CellsWhere(cells, [](const Brick& b, int) { return !IsEmpty(b) && InFreeRows(b); });
    if (!low.empty())
        Warn(warnings, level, LevelWarningKind::InFreeRows, low,
             Bricks(low.size()) + " in the bottom eight rows, which are kept free for the ball "
             "and the boat.");

    std::vector<int> hidden = CellsWhere(cells, [](const Brick& b, int) { return !IsEmpty(b) && UnderHud(b); });
    if (!hidden.empty())
        Warn(warnings, level, LevelWarningKind::UnderHud, hidden,
             Bricks(hidden.size()) + " under the lives, the score or the combo, where the "
             "player cannot see them.");

    // Each brick is compared with every other, so both bricks of an overlapping pair are listed.
    std::vector<int> overlapping = CellsWhere(cells, [cells](const Brick& b, int k) {
        if (IsEmpty(b))
            return false;
        for (int other = 0; other < CellCount; ++other) {
            if (other != k && !IsEmpty(cells[other]) &&
                BoxesMeet(b.x, b.y, cells[other].x, cells[other].y))
                return true;
        }
        return false;
    });
    if (!overlapping.empty())
        Warn(warnings, level, LevelWarningKind::Overlapping, overlapping,
             Bricks(overlapping.size()) + " overlapping other bricks.");

    std::vector<int> outside = CellsWhere(cells, [](const Brick& b, int) { return !IsEmpty(b) && Outside(b); });
    if (!outside.empty())
        Warn(warnings, level, LevelWarningKind::OutsidePlayfield, outside,
             Bricks(outside.size()) + " not wholly inside the playfield.");

    bool reach[CellCount];
    BallReach(cells, reach);
    std::vector<int> shut;
    for (int k : countable) {
        int r = k / GridColumns, c = k % GridColumns;
        // Reaching a brick's own cell or any of its four neighbours counts as the ball getting at
        // it.
        bool touched = reach[k] || (r + 1 < GridRows && reach[k + GridColumns]) ||
                       (r > 0 && reach[k - GridColumns]) ||
                       (c + 1 < GridColumns && reach[k + 1]) || (c > 0 && reach[k - 1]);
        if (!touched)
            shut.push_back(k);
    }
    if (!shut.empty())
        Warn(warnings, level, LevelWarningKind::ShutIn, shut,
             Bricks(shut.size()) + " to clear shut in by Strong bricks, where no ball can get "
             "at them: the level cannot be finished.");
    return warnings;
}

std::vector<LevelWarning> CheckSet(const SetBricks& set, const bool* present)
{
    std::vector<LevelWarning> warnings;
    for (int level = 0; level < LevelCount; ++level) {
        // A null present checks all levels; skipped levels are passed over both as checked levels
        // and as earlier matches.
        if (present && !present[level])
            continue;
        std::vector<LevelWarning> found = CheckLevel(level, set[level]);
        warnings.insert(warnings.end(), found.begin(), found.end());
        // The latest earlier level with the same bricks, as the Python checker names it.
        for (int earlier = level - 1; earlier >= 0; --earlier) {
            if ((!present || present[earlier]) && SameBricks(set[earlier], set[level])) {
                Warn(warnings, level, LevelWarningKind::SameAsOther, {},
                     "The same bricks as level " + std::to_string(earlier + 1) + ".", earlier);
                break;
            }
        }
    }
    return warnings;
}

std::vector<int> LevelsWithWarnings(const std::vector<LevelWarning>& warnings)
{
    std::vector<int> levels;
    for (const LevelWarning& warning : warnings) {
        // Each run of the same level adds it once. With CheckSet's ascending, grouped output, this
        // means each level once.
        if (levels.empty() || levels.back() != warning.level)
            levels.push_back(warning.level);
    }
    return levels;
}
