// The level editor's operations on the brick cells: one level (the game's `Brick cells[510]`)
// and a whole set of levels. Plain procedures over plain records, with no drawing and no input:
// each returns whether it changed any byte of the cells.
//
// A cell's brick keeps the image field it had (the game sets it on reading), and sits at its
// cell's grid position unless placed off-grid; moved, pasted and mirrored bricks keep their
// offset from their cell's grid position (mirrored, the offset too).
#pragma once

#include "game/game_state.h"

constexpr int PlayfieldWidth = 800;
constexpr int PlayfieldHeight = 600;
constexpr int BrickBoxWidth = 47;     // a cell of the grid, and the box of a brick for the checks
constexpr int BrickBoxHeight = 16;

using SetBricks = Brick[LevelCount][CellCount];

// What painting puts in a cell. A brush of kind Empty erases.
struct Brush {
    int32_t frame;
    int32_t kind;
    float strength;
};

constexpr Brush Eraser = {0, Empty, 1.0f};

// A rectangle of cells, columns left..right and rows top..bottom inclusive.
struct CellRect {
    int left, top, right, bottom;
};

// Cells copied out of a level: `columns` x `rows` of them, row by row, each brick's x, y being
// its offset from its cell's grid position.
struct CellClip {
    int columns = 0, rows = 0;
    Brick cells[CellCount];
};

float GridX(int cell);                       // 800 * column / 17, integer division
float GridY(int cell);                       // 16 * row
int CellAt(int column, int row);             // -1 outside the grid
Brick EmptyCell(int cell);                   // what a level file holds for an empty cell
CellRect RectBetween(int cellA, int cellB);  // the rectangle with these two corners

// One level.
bool PaintCell(Brick* cells, int cell, Brush brush);
bool EraseCell(Brick* cells, int cell);
Brush PickBrush(const Brick* cells, int cell);          // Eraser for an empty cell
bool PaintRect(Brick* cells, CellRect rect, Brush brush, bool filled);
bool PaintLine(Brick* cells, int from, int to, Brush brush);   // Bresenham over columns and rows
// The 4-connected cells that look like `cell` (the same kind and frame; every empty cell looks
// alike) painted with the brush.
bool FloodFill(Brick* cells, int cell, Brush brush);
bool ClearLevel(Brick* cells);

// The selection. Paste writes the whole clip, its empty cells too, with its top-left cell at
// `cell`; what falls outside the grid is dropped. Move takes the selection along by whole
// cells, leaving empty cells behind; what it pushes off the grid is lost.
void CopyCells(const Brick* cells, CellRect rect, CellClip* clip);
bool CutCells(Brick* cells, CellRect rect, CellClip* clip);
bool PasteCells(Brick* cells, const CellClip& clip, int cell);
bool MoveCells(Brick* cells, CellRect rect, int columns, int rows);
bool MirrorCells(Brick* cells, CellRect rect, bool leftRight);   // else top to bottom

// The whole level one cell along (columns and rows each -1, 0 or 1). It wraps: what leaves one
// edge comes in at the other, so shifting back gives the level as it was.
bool ShiftLevel(Brick* cells, int columns, int rows);

// Off the grid: a brick of the cell at any x, y that keeps its 47 x 16 box inside the 800 x 600
// playfield; a nudge moves a cell's brick by pixels. Both refuse (false, nothing changed) what
// would leave the playfield, and a nudge refuses an empty cell.
bool PlaceBrick(Brick* cells, int cell, Brush brush, float x, float y);
bool NudgeBrick(Brick* cells, int cell, int dx, int dy);

// The set. Insert puts an empty level at `at`, the following ones move down one and the last
// level is lost; delete moves the following ones up one and leaves an empty level at the end.
bool CopyLevel(SetBricks& set, int from, int to);
bool SwapLevels(SetBricks& set, int a, int b);
bool InsertLevel(SetBricks& set, int at);
bool DeleteLevel(SetBricks& set, int at);
