// The editor's tools: what a press, a drag and a release of the mouse on the canvas do to the
// cells, and the selection's keys. Every change goes through level_edits and is recorded by the
// history: a press opens a gesture and its release closes it, so a whole drag is one undo step.
#include "game/editor/editor_screen.h"

#include <algorithm>
#include <cmath>

using namespace vx;

// Reset at every press and cleared at every release, so nothing of one drag is left over for the
// next; a button of -1 means the move and release handlers ignore the pointer.
EditorDrag editorDrag;
// Filled by CopySelection and CutCells and read by PasteAt, which takes zero columns to mean
// nothing has been copied yet.
CellClip editorClip;

namespace {

// Returns -1 left of 0 or at or past PlayfieldWidth. The division gives a first guess, and the two
// loops then step it right or left until the column's GridX is not right of x while the next
// column's is, so unequal column widths still land in the right column.
int ColumnAt(float x)
{
    if (x < 0 || x >= float(PlayfieldWidth))
        return -1;
    // The columns start at 800 * c / 17: the last one whose start is not right of x.
    int column = int(x) * GridColumns / PlayfieldWidth;
    while (column + 1 < GridColumns && GridX(column + 1) <= x)
        column++;
    while (column > 0 && GridX(column) > x)
        column--;
    return column;
}

// One key's edit as one step of its own.
template <typename Edit>
bool Recorded(Edit edit)
{
    // The gesture is closed whether or not the edit changed anything, and only a real change calls
    // NoteEdited to make the caches stale.
    BeginGesture(editedSet.history);
    const bool changed = edit();
    EndGesture(editedSet.history, editedSet.bricks);
    if (changed)
        NoteEdited();
    return changed;
}

// Where a brick placed off the grid goes: centred on the pointer, kept inside the playfield.
void OffGridPosition(float x, float y, float* left, float* top)
{
    *left = std::clamp(std::floor(x) - float(BrickBoxWidth / 2), 0.0f,
                       float(PlayfieldWidth - BrickBoxWidth));
    *top = std::clamp(std::floor(y) - float(BrickBoxHeight / 2), 0.0f,
                      float(PlayfieldHeight - BrickBoxHeight));
}

// The cell a brick placed at the pointer belongs to: the one under it, or the nearest in the grid.
int NearestCell(float x, float y)
{
    // Clamping x into the playfield keeps ColumnAt from returning -1, and the row is clamped too,
    // so a pointer below the grid picks a cell in the bottom row.
    const int column = std::max(ColumnAt(std::clamp(x, 0.0f, float(PlayfieldWidth - 1))), 0);
    const int row = std::clamp(int(y) / BrickBoxHeight, 0, GridRows - 1);
    return CellAt(column, row);
}

bool InSelection(int cell)
{
    // A negative cell, meaning the pointer is off the grid, is never inside the selection.
    if (!editor.hasSelection || cell < 0)
        return false;
    // Cells are row-major: cell = row * GridColumns + column.
    const int column = cell % GridColumns, row = cell / GridColumns;
    return column >= editor.selLeft && column <= editor.selRight && row >= editor.selTop &&
           row <= editor.selBottom;
}

void SelectRect(CellRect rect)
{
    editor.hasSelection = true;
    editor.selLeft = rect.left;
    editor.selTop = rect.top;
    editor.selRight = rect.right;
    editor.selBottom = rect.bottom;
}

bool PaintTo(int cell)
{
    Brick* cells = CurrentCells();
    // The right button always paints with the Eraser, whatever the tool.
    const Brush brush = editorDrag.button == 1 ? Eraser : CurrentBrush();
    // With a previous cell, the whole line from it is painted, so a fast pointer that skips cells
    // between frames leaves no gaps; the first call of a stroke (lastCell -1) paints only the one
    // cell.
    const bool changed = editorDrag.lastCell >= 0 ? PaintLine(cells, editorDrag.lastCell, cell, brush)
                                                  : PaintCell(cells, cell, brush);
    editorDrag.lastCell = cell;
    return changed;
}

}    // namespace

int CellUnder(float x, float y)
{
    // Rows count down from y 0 in steps of BrickBoxHeight, so a point below the last grid row
    // gives -1 even inside the playfield.
    if (y < 0 || y >= float(GridRows * BrickBoxHeight))
        return -1;
    const int column = ColumnAt(x);
    return column < 0 ? -1 : CellAt(column, int(y) / BrickBoxHeight);
}

int BrickUnder(float x, float y)
{
    const Brick* cells = CurrentCells();
    // The last drawn is on top.
    for (int cell = CellCount - 1; cell >= 0; cell--) {
        const Brick& brick = cells[cell];
        if (brick.kind != Empty && x >= brick.x && x < brick.x + float(BrickBoxWidth) && y >= brick.y &&
            y < brick.y + float(BrickBoxHeight))
            return cell;
    }
    return -1;
}

CellRect SelectionRect()
{
    // With no selection, the whole grid is returned, so callers that do not check hasSelection act
    // on the entire level.
    if (!editor.hasSelection)
        return {0, 0, GridColumns - 1, GridRows - 1};
    return {editor.selLeft, editor.selTop, editor.selRight, editor.selBottom};
}

void CanvasPress(int button, float x, float y, bool shift)
{
    editorDrag = EditorDrag();
    editorDrag.button = button;
    const int cell = CellUnder(x, y);
    Brick* cells = CurrentCells();
    // The gesture opened here is closed by CanvasRelease. The brick under the pointer is erased
    // even if it sits off the grid, then the grid cell is erased too; since the drag was just
    // reset, PaintTo paints a single cell.
    if (button == 1) {
        // The right button erases what is under it, a brick off the grid too.
        const int brick = BrickUnder(x, y);
        BeginGesture(editedSet.history);
        editorDrag.changed = brick >= 0 ? EraseCell(cells, brick) : false;
        if (cell >= 0)
            editorDrag.changed |= PaintTo(cell);
        return;
    }
    editorDrag.startCell = editorDrag.lastCell = cell;
    switch (editor.tool) {
    case EditorTool::Paint:
        // Left open until CanvasRelease, so a whole stroke is one undo step.
        BeginGesture(editedSet.history);
        if (shift) {
            float left, top;
            // A shift-press places a brick off the grid, tied to the nearest cell. Later drags
            // re-place it through the same startCell, and nudgeCell lets the arrow keys move it
            // afterwards.
            OffGridPosition(x, y, &left, &top);
            editorDrag.offGrid = true;
            editorDrag.startCell = NearestCell(x, y);
            editorDrag.changed = PlaceBrick(cells, editorDrag.startCell, CurrentBrush(), left, top);
            editor.nudgeCell = editorDrag.startCell;
        } else if (cell >= 0) {
            // With lastCell at -1, PaintTo paints just this cell rather than a line.
            editorDrag.lastCell = -1;
            editorDrag.changed = PaintTo(cell);
        }
        break;
    case EditorTool::Fill:
        // A fill is its own undo step at once. Clearing the drag makes the later moves and the
        // release do nothing.
        if (cell >= 0)
            Recorded([&] { return FloodFill(cells, cell, CurrentBrush()); });
        editorDrag = EditorDrag();
        break;
    case EditorTool::Select:
        // A press inside the selection starts moving it, inside a gesture that the release closes.
        // A press on another cell starts a one-cell selection that dragging grows. A press off the
        // grid drops both the selection and the drag.
        if (InSelection(cell)) {
            BeginGesture(editedSet.history);
            editorDrag.movingSelection = true;
        } else if (cell >= 0) {
            SelectRect(RectBetween(cell, cell));
        } else {
            editor.hasSelection = false;
            editorDrag = EditorDrag();
        }
        break;
    default:
        // Rectangles and lines are drawn on release; until then the panel shows where.
        if (cell < 0)
            editorDrag = EditorDrag();
        break;
    }
}

void CanvasDragTo(float x, float y)
{
    // Does nothing without a live press, including after a fill or an off-grid Select press, both
    // of which clear the drag.
    if (editorDrag.button < 0)
        return;
    Brick* cells = CurrentCells();
    // An off-grid brick follows the pointer wherever it goes, even off the grid, and is placed
    // again at each call.
    if (editorDrag.offGrid) {
        float left, top;
        OffGridPosition(x, y, &left, &top);
        editorDrag.changed |= PlaceBrick(cells, editorDrag.startCell, CurrentBrush(), left, top);
        return;
    }
    const int cell = CellUnder(x, y);
    // Does nothing off the grid or on the same cell, so a still pointer neither repaints nor moves
    // anything.
    if (cell < 0 || cell == editorDrag.lastCell)
        return;
    if (editorDrag.button == 1 || editor.tool == EditorTool::Paint) {
        editorDrag.changed |= PaintTo(cell);
        return;
    }
    if (editor.tool == EditorTool::Select) {
        if (editorDrag.movingSelection) {
            const int last = editorDrag.lastCell;
            // Moves by the step between the last cell and this one. For example, from column 3 row
            // 2 to column 5 row 1 this calls MoveSelection(2, -1). This happens inside the press's
            // open gesture.
            MoveSelection(cell % GridColumns - last % GridColumns, cell / GridColumns - last / GridColumns);
        } else {
            SelectRect(RectBetween(editorDrag.startCell, cell));
        }
    }
    // Shapes only track the end cell here; the release draws them from it.
    editorDrag.lastCell = cell;
}

void CanvasRelease(float x, float y)
{
    if (editorDrag.button < 0)
        return;
    // The release point counts as a last drag step before the drag ends.
    CanvasDragTo(x, y);
    Brick* cells = CurrentCells();
    // The drag is cleared before any edit runs, so even the early return leaves no live drag
    // behind.
    const EditorDrag drag = editorDrag;
    editorDrag = EditorDrag();
    // A shape is drawn only by a left-button drag that is not off the grid. It is skipped if the
    // press was off the grid (startCell -1). If the pointer is released off the grid, the shape
    // ends at the last grid cell reached.
    const bool shape = drag.button == 0 && !drag.offGrid &&
                       (editor.tool == EditorTool::Rectangle || editor.tool == EditorTool::FilledRectangle ||
                        editor.tool == EditorTool::Line);
    if (shape && drag.startCell >= 0 && drag.lastCell >= 0) {
        Recorded([&] {
            if (editor.tool == EditorTool::Line)
                return PaintLine(cells, drag.startCell, drag.lastCell, CurrentBrush());
            return PaintRect(cells, RectBetween(drag.startCell, drag.lastCell), CurrentBrush(),
                             editor.tool == EditorTool::FilledRectangle);
        });
        return;
    }
    // These are the cases in which the press opened a gesture. A Select press that did not start a
    // move opened none, so it has nothing to close.
    if (drag.button == 1 || editor.tool == EditorTool::Paint || drag.movingSelection) {
        if (EndGesture(editedSet.history, editedSet.bricks) || drag.changed)
            NoteEdited();
    }
}

void PickAt(float x, float y)
{
    // The brick under the pointer is preferred, including an off-grid one; the grid cell is the
    // fallback.
    int cell = BrickUnder(x, y);
    if (cell < 0)
        cell = CellUnder(x, y);
    if (cell < 0)
        return;
    const Brush brush = PickBrush(CurrentCells(), cell);
    if (brush.kind == Empty) {
        SayToPlayer("Nothing to pick there: the brush stays as it is.", false, 120);
        return;
    }
    editor.frame = brush.frame;
    editor.kind = brush.kind;
    // The nearest of the palette's strengths.
    int best = 0;
    // The strict < keeps the earlier choice on a tie. For example, strength 0.75 is 0.25 from both
    // 1.0 and 0.5, so index 0 (1.0) is kept.
    for (int i = 1; i < StrengthCount; i++)
        if (std::fabs(StrongStrengths[i] - brush.strength) < std::fabs(StrongStrengths[best] - brush.strength))
            best = i;
    editor.strengthChoice = best;
    // The Select tool is switched to Paint, so the next press paints with the picked brush.
    if (editor.tool == EditorTool::Select)
        editor.tool = EditorTool::Paint;
}

// Within an open gesture (a drag) or as a step of its own (a key).
bool MoveSelection(int columns, int rows)
{
    if (!editor.hasSelection || (columns == 0 && rows == 0))
        return false;
    // The rectangle moves with the cells but is clipped to the grid, so pushing it over an edge
    // shrinks it. For example, left 0 and right 2 moved by -3 gives left 0 and right -1, so the
    // selection is dropped.
    const bool changed = MoveCells(CurrentCells(), SelectionRect(), columns, rows);
    CellRect moved = {editor.selLeft + columns, editor.selTop + rows, editor.selRight + columns,
                      editor.selBottom + rows};
    moved.left = std::max(moved.left, 0);
    moved.top = std::max(moved.top, 0);
    moved.right = std::min(moved.right, GridColumns - 1);
    moved.bottom = std::min(moved.bottom, GridRows - 1);
    if (moved.left > moved.right || moved.top > moved.bottom)
        editor.hasSelection = false;
    else
        SelectRect(moved);
    if (changed)
        NoteEdited();
    return changed;
}

bool NudgeAt(float x, float y, int dx, int dy)
{
    int cell = BrickUnder(x, y);
    // With no brick under the pointer, the brick last placed or nudged is moved.
    if (cell < 0)
        cell = editor.nudgeCell;
    if (cell < 0 || CurrentCells()[cell].kind == Empty) {
        SayToPlayer("Point at a brick to nudge it.", false, 120);
        return false;
    }
    editor.nudgeCell = cell;
    // Each nudge is its own undo step. A false result is reported as the brick leaving the
    // playfield.
    const bool changed = Recorded([&] { return NudgeBrick(CurrentCells(), cell, dx, dy); });
    if (!changed)
        SayToPlayer("The brick would leave the playfield.", false, 120);
    return changed;
}

void CopySelection(bool cut)
{
    if (!editor.hasSelection) {
        SayToPlayer("Select cells first (S, then drag).", false, 120);
        return;
    }
    // A cut is an undoable step. A copy leaves the cells as they are, so it records nothing.
    if (cut)
        Recorded([] { return CutCells(CurrentCells(), SelectionRect(), &editorClip); });
    else
        CopyCells(CurrentCells(), SelectionRect(), &editorClip);
}

void PasteAt(float x, float y)
{
    if (editorClip.columns == 0) {
        SayToPlayer("Nothing copied yet.", false, 120);
        return;
    }
    int cell = CellUnder(x, y);
    // Off the grid, the paste goes to the selection's top-left cell, or to cell 0 when there is no
    // selection.
    if (cell < 0)
        cell = editor.hasSelection ? CellAt(editor.selLeft, editor.selTop) : 0;
    Recorded([&] { return PasteCells(CurrentCells(), editorClip, cell); });
    const int column = cell % GridColumns, row = cell / GridColumns;
    // The selection then covers the pasted block, clipped at the grid's edges. The Select tool is
    // chosen so the block can be dragged straight away.
    SelectRect({column, row, std::min(column + editorClip.columns - 1, GridColumns - 1),
                std::min(row + editorClip.rows - 1, GridRows - 1)});
    editor.tool = EditorTool::Select;
}

void EraseSelection()
{
    // Fills the selection with the Eraser as one step; without a selection it does nothing.
    if (editor.hasSelection)
        Recorded([] { return PaintRect(CurrentCells(), SelectionRect(), Eraser, true); });
}

void MirrorSelection(bool leftRight)
{
    // Without a selection, SelectionRect gives the whole grid, so the whole level is mirrored.
    Recorded([&] { return MirrorCells(CurrentCells(), SelectionRect(), leftRight); });
}
