// The level editor's operations. Each builds the level it makes in a copy and then compares it
// with the cells, so "changed" means a byte changed.
#include "game/editor/level_edits.h"

#include <cmath>
#include <cstring>

namespace {

// Column and row come from plain division by the grid width, so they hold only for cells
// 0..CellCount-1; callers check with InGrid or get the cell from CellAt first.
int ColumnOf(int cell) { return cell % GridColumns; }
int RowOf(int cell) { return cell / GridColumns; }

bool InGrid(int cell) { return cell >= 0 && cell < CellCount; }

bool SameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Writes the level made in `next` over `cells`, and says whether that changed anything.
bool Commit(Brick* cells, const Brick* next)
{
    // Comparing the whole level first means an edit that rebuilds the same bytes reports false and
    // writes nothing.
    if (SameBytes(cells, next, sizeof(Brick) * CellCount))
        return false;
    std::memcpy(cells, next, sizeof(Brick) * CellCount);
    return true;
}

void Copy(Brick* to, const Brick* from) { std::memcpy(to, from, sizeof(Brick) * CellCount); }

Brick Painted(const Brick& old, int cell, Brush brush)
{
    // Erasing puts the cell back at its grid position with kind Empty, but keeps the image the
    // game gave the old brick.
    if (brush.kind == Empty) {
        Brick empty = EmptyCell(cell);
        empty.image = old.image;
        return empty;
    }
    // A painted brick always goes to its cell's grid position, so painting over an off-grid brick
    // brings it back onto the grid.
    return {old.image, brush.frame, brush.kind, brush.strength, GridX(cell), GridY(cell)};
}

// `brick` (whose x, y hold its offset from its cell) placed in `cell` over `old`; the offset is
// turned round for a mirrored brick.
Brick Placed(const Brick& old, const Brick& brick, int cell, bool flipX, bool flipY)
{
    // An empty source cell erases the target instead of being copied, so the empty cell sits at
    // its own grid position and not at the source's offset.
    if (brick.kind == Empty)
        return Painted(old, cell, Eraser);
    Brick placed = brick;
    placed.image = old.image;
    // Example: a brick 3 pixels right of its cell, mirrored left to right, lands 3 pixels left of
    // its new cell.
    placed.x = GridX(cell) + (flipX ? -brick.x : brick.x);
    placed.y = GridY(cell) + (flipY ? -brick.y : brick.y);
    return placed;
}

// The brick of a cell with its x, y as the offset from the cell's grid position.
Brick Lifted(const Brick& brick, int cell)
{
    Brick lifted = brick;
    lifted.x = brick.x - GridX(cell);
    lifted.y = brick.y - GridY(cell);
    return lifted;
}

bool LooksAlike(const Brick& a, const Brick& b)
{
    // Empty cells match whatever their frame, so a flood over empty space is not split by stale
    // frame values.
    return a.kind == b.kind && (a.kind == Empty || a.frame == b.frame);
}

// The rectangle cut down to the grid; false when nothing of it is left.
bool ClipRect(CellRect* rect)
{
    // Each side is clamped on its own. A rect lying wholly off one side ends up with left > right
    // or top > bottom, and the function returns false. Example: columns 20..25 become 20..16.
    if (rect->left < 0) rect->left = 0;
    if (rect->top < 0) rect->top = 0;
    if (rect->right > GridColumns - 1) rect->right = GridColumns - 1;
    if (rect->bottom > GridRows - 1) rect->bottom = GridRows - 1;
    return rect->left <= rect->right && rect->top <= rect->bottom;
}

void PasteAt(Brick* next, const CellClip& clip, int column, int row)
{
    for (int r = 0; r < clip.rows; ++r) {
        for (int c = 0; c < clip.columns; ++c) {
            // CellAt checks column and row separately, so clip cells past the right edge are
            // dropped and never wrap into the next row.
            int cell = CellAt(column + c, row + r);
            if (cell >= 0)
                next[cell] = Placed(next[cell], clip.cells[r * clip.columns + c], cell, false, false);
        }
    }
}

bool InsidePlayfield(float x, float y)
{
    // isfinite rejects NaN and infinities, which would pass or fail the comparisons unpredictably.
    // The upper bounds are 800 - 47 = 753 and 600 - 16 = 584, so the whole box stays inside.
    return std::isfinite(x) && std::isfinite(y) && x >= 0 && y >= 0 &&
           x <= float(PlayfieldWidth - BrickBoxWidth) && y <= float(PlayfieldHeight - BrickBoxHeight);
}

void MakeEmptyLevel(Brick* cells)
{
    for (int k = 0; k < CellCount; ++k)
        cells[k] = EmptyCell(k);
}

bool SameLevel(const Brick* a, const Brick* b) { return SameBytes(a, b, sizeof(Brick) * CellCount); }

bool LevelInSet(int level) { return level >= 0 && level < LevelCount; }

}    // namespace

float GridX(int cell)
{
    // The multiplication happens before the integer division. Example: column 5 gives 4000 / 17 =
    // 235, not 235.29.
    return float(PlayfieldWidth * ColumnOf(cell) / GridColumns);
}

float GridY(int cell)
{
    return float(BrickBoxHeight * RowOf(cell));
}

int CellAt(int column, int row)
{
    if (column < 0 || column >= GridColumns || row < 0 || row >= GridRows)
        return -1;
    return row * GridColumns + column;
}

Brick EmptyCell(int cell)
{
    return {0, 0, Empty, 1.0f, GridX(cell), GridY(cell)};
}

CellRect RectBetween(int cellA, int cellB)
{
    int ca = ColumnOf(cellA), ra = RowOf(cellA), cb = ColumnOf(cellB), rb = RowOf(cellB);
    // Takes the smaller and larger of each coordinate, so the two corners may be given in any
    // order.
    return {ca < cb ? ca : cb, ra < rb ? ra : rb, ca < cb ? cb : ca, ra < rb ? rb : ra};
}

bool PaintCell(Brick* cells, int cell, Brush brush)
{
    if (!InGrid(cell))
        return false;
    Brick painted = Painted(cells[cell], cell, brush);
    if (SameBytes(&painted, &cells[cell], sizeof painted))
        return false;
    cells[cell] = painted;
    return true;
}

bool EraseCell(Brick* cells, int cell)
{
    return PaintCell(cells, cell, Eraser);
}

Brush PickBrush(const Brick* cells, int cell)
{
    if (!InGrid(cell) || cells[cell].kind == Empty)
        return Eraser;
    return {cells[cell].frame, cells[cell].kind, cells[cell].strength};
}

bool PaintRect(Brick* cells, CellRect rect, Brush brush, bool filled)
{
    CellRect inside = rect;
    if (!ClipRect(&inside))
        return false;
    Brick next[CellCount];
    Copy(next, cells);
    for (int r = inside.top; r <= inside.bottom; ++r) {
        for (int c = inside.left; c <= inside.right; ++c) {
            // The edge test uses the unclipped rect. Where the rect reaches past the grid, that
            // side gets no outline drawn along the grid's border.
            bool edge = c == rect.left || c == rect.right || r == rect.top || r == rect.bottom;
            if (filled || edge) {
                int cell = CellAt(c, r);
                next[cell] = Painted(next[cell], cell, brush);
            }
        }
    }
    return Commit(cells, next);
}

bool PaintLine(Brick* cells, int from, int to, Brush brush)
{
    if (!InGrid(from) || !InGrid(to))
        return false;
    Brick next[CellCount];
    Copy(next, cells);
    int c = ColumnOf(from), r = RowOf(from), c1 = ColumnOf(to), r1 = RowOf(to);
    // dr is kept negative so that one error term serves both axes. Example from (0,0) to (3,1): dc
    // 3, dr -1, error 2. The cells painted are (0,0), (1,0), (2,1) and (3,1).
    int dc = std::abs(c1 - c), dr = -std::abs(r1 - r);
    int sc = c < c1 ? 1 : -1, sr = r < r1 ? 1 : -1;
    int error = dc + dr;
    for (;;) {
        int cell = CellAt(c, r);
        next[cell] = Painted(next[cell], cell, brush);
        if (c == c1 && r == r1)
            break;
        int twice = 2 * error;
        if (twice >= dr) { error += dr; c += sc; }
        if (twice <= dc) { error += dc; r += sr; }
    }
    return Commit(cells, next);
}

bool FloodFill(Brick* cells, int cell, Brush brush)
{
    if (!InGrid(cell))
        return false;
    Brick next[CellCount];
    Copy(next, cells);
    // Neighbours are compared with the untouched `cells` and `start`, not with `next`. A brush
    // that still looks like the start therefore cannot make the fill spread further or loop.
    const Brick start = cells[cell];
    bool seen[CellCount] = {};
    int todo[CellCount];
    int count = 0;
    todo[count++] = cell;
    seen[cell] = true;
    while (count > 0) {
        int k = todo[--count];
        next[k] = Painted(next[k], k, brush);
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            int n = CellAt(ColumnOf(k) + step[0], RowOf(k) + step[1]);
            if (n >= 0 && !seen[n] && LooksAlike(cells[n], start)) {
                seen[n] = true;
                todo[count++] = n;
            }
        }
    }
    return Commit(cells, next);
}

bool ClearLevel(Brick* cells)
{
    // Erasing every cell also puts off-grid bricks back at their grid positions. It returns false
    // only if every cell already holds the Eraser's empty cell.
    return PaintRect(cells, {0, 0, GridColumns - 1, GridRows - 1}, Eraser, true);
}

void CopyCells(const Brick* cells, CellRect rect, CellClip* clip)
{
    // The clip is emptied first, so a rect that misses the grid leaves a 0 x 0 clip rather than
    // stale cells.
    clip->columns = clip->rows = 0;
    if (!ClipRect(&rect))
        return;
    clip->columns = rect.right - rect.left + 1;
    clip->rows = rect.bottom - rect.top + 1;
    for (int r = 0; r < clip->rows; ++r) {
        for (int c = 0; c < clip->columns; ++c) {
            int cell = CellAt(rect.left + c, rect.top + r);
            clip->cells[r * clip->columns + c] = Lifted(cells[cell], cell);
        }
    }
}

bool CutCells(Brick* cells, CellRect rect, CellClip* clip)
{
    CopyCells(cells, rect, clip);
    // The copy and the erase clip the same rect the same way, so what is cut is exactly what is
    // copied.
    return PaintRect(cells, rect, Eraser, true);
}

bool PasteCells(Brick* cells, const CellClip& clip, int cell)
{
    if (!InGrid(cell))
        return false;
    Brick next[CellCount];
    Copy(next, cells);
    PasteAt(next, clip, ColumnOf(cell), RowOf(cell));
    return Commit(cells, next);
}

bool MoveCells(Brick* cells, CellRect rect, int columns, int rows)
{
    if (!ClipRect(&rect))
        return false;
    CellClip clip;
    CopyCells(cells, rect, &clip);
    Brick next[CellCount];
    Copy(next, cells);
    // Erasing before pasting lets the source and destination overlap: moved bricks land on the
    // cleared area without being wiped. This PaintRect result is ignored, because only the final
    // Commit decides whether anything changed.
    PaintRect(next, rect, Eraser, true);
    PasteAt(next, clip, rect.left + columns, rect.top + rows);
    return Commit(cells, next);
}

bool MirrorCells(Brick* cells, CellRect rect, bool leftRight)
{
    if (!ClipRect(&rect))
        return false;
    Brick next[CellCount];
    Copy(next, cells);
    for (int r = rect.top; r <= rect.bottom; ++r) {
        for (int c = rect.left; c <= rect.right; ++c) {
            // Sources are read from the original `cells`, so cells already mirrored in `next` are
            // never read back. Example: columns 2..6 left to right, column 2 takes column 6.
            int from = leftRight ? CellAt(rect.left + rect.right - c, r)
                                 : CellAt(c, rect.top + rect.bottom - r);
            int to = CellAt(c, r);
            // The target keeps its own image, while the source's offset is mirrored along the
            // chosen axis only.
            next[to] = Placed(cells[to], Lifted(cells[from], from), to, leftRight, !leftRight);
        }
    }
    return Commit(cells, next);
}

bool ShiftLevel(Brick* cells, int columns, int rows)
{
    // Only single steps are allowed, which is all the wrapping formula below is written for.
    if (columns < -1 || columns > 1 || rows < -1 || rows > 1)
        return false;
    Brick next[CellCount];
    for (int from = 0; from < CellCount; ++from) {
        // Adding the grid size before the modulo keeps -1 from giving a negative result. Example:
        // column 0 shifted -1 gives (0 - 1 + 17) % 17 = 16.
        int to = CellAt((ColumnOf(from) + columns + GridColumns) % GridColumns,
                        (RowOf(from) + rows + GridRows) % GridRows);
        // The mapping is one to one, so every cell of `next` is written even though it starts
        // uninitialised.
        next[to] = Placed(cells[to], Lifted(cells[from], from), to, false, false);
    }
    return Commit(cells, next);
}

bool PlaceBrick(Brick* cells, int cell, Brush brush, float x, float y)
{
    if (!InGrid(cell) || brush.kind == Empty || !InsidePlayfield(x, y))
        return false;
    Brick placed = Painted(cells[cell], cell, brush);
    // Painted puts the brick on the grid; the given x, y then replace that position.
    placed.x = x;
    placed.y = y;
    if (SameBytes(&placed, &cells[cell], sizeof placed))
        return false;
    cells[cell] = placed;
    return true;
}

bool NudgeBrick(Brick* cells, int cell, int dx, int dy)
{
    if (!InGrid(cell) || cells[cell].kind == Empty || (dx == 0 && dy == 0))
        return false;
    // The brick moves only when the moved box still fits, so a nudge at the edge changes nothing
    // and returns false.
    float x = cells[cell].x + float(dx), y = cells[cell].y + float(dy);
    if (!InsidePlayfield(x, y))
        return false;
    cells[cell].x = x;
    cells[cell].y = y;
    return true;
}

bool CopyLevel(SetBricks& set, int from, int to)
{
    // Identical levels, including from == to, count as no change.
    if (!LevelInSet(from) || !LevelInSet(to) || SameLevel(set[from], set[to]))
        return false;
    Copy(set[to], set[from]);
    return true;
}

bool SwapLevels(SetBricks& set, int a, int b)
{
    if (!LevelInSet(a) || !LevelInSet(b) || SameLevel(set[a], set[b]))
        return false;
    Brick keep[CellCount];
    Copy(keep, set[a]);
    Copy(set[a], set[b]);
    Copy(set[b], keep);
    return true;
}

bool InsertLevel(SetBricks& set, int at)
{
    if (!LevelInSet(at))
        return false;
    Brick empty[CellCount];
    MakeEmptyLevel(empty);
    // Inserting changes nothing only if the target level and every later one already equal the
    // empty level. In that case every level from `at` on is already empty, and shifting them in
    // would produce the same bytes.
    bool changed = !SameLevel(set[at], empty);
    for (int level = at + 1; level < LevelCount && !changed; ++level)
        changed = !SameLevel(set[level], set[level - 1]);
    if (!changed)
        return false;
    // The source and destination overlap, so memmove is needed. LevelCount - 1 - at levels move
    // down and the last level's bytes are overwritten. For the last level the size is zero and
    // only the empty level is written.
    std::memmove(set[at + 1], set[at], sizeof(Brick) * CellCount * size_t(LevelCount - 1 - at));
    Copy(set[at], empty);
    return true;
}

bool DeleteLevel(SetBricks& set, int at)
{
    if (!LevelInSet(at))
        return false;
    Brick empty[CellCount];
    MakeEmptyLevel(empty);
    // Deleting changes nothing only if the last level is empty and every level from `at` on equals
    // the next one.
    bool changed = !SameLevel(set[LevelCount - 1], empty);
    for (int level = at; level < LevelCount - 1 && !changed; ++level)
        changed = !SameLevel(set[level], set[level + 1]);
    if (!changed)
        return false;
    std::memmove(set[at], set[at + 1], sizeof(Brick) * CellCount * size_t(LevelCount - 1 - at));
    Copy(set[LevelCount - 1], empty);
    return true;
}
