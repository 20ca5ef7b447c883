// The design rules of a level, as warnings that never stop anything: the editor shows them,
// `vxtool levels check` prints them and the shipped levels' test requires none. The rules are
// those of tools/levels/levels_check.py, which the tests hold this code to; the editor adds two
// that only off-grid bricks can break (overlapping bricks, a brick outside the playfield).
//
// A brick's box is its 47 x 16 cell at its x, y. The rows rule, the HUD rule and the two
// off-grid rules look at where a brick is; clearing and the ball's reach look at cells and kinds.
#pragma once

#include "game/editor/level_edits.h"

#include <string>
#include <vector>

constexpr int FreeRowsFrom = 22;     // rows 22..29 are kept for the ball and the boat

enum class LevelWarningKind {
    NothingToClear,       // no Plain, Cracked or Triple brick: cleared at its first frame
    InFreeRows,           // a brick reaching into rows 22..29
    UnderHud,             // a brick under one of the HUD's boxes
    Overlapping,          // bricks whose boxes overlap
    OutsidePlayfield,     // a brick not wholly inside the 800 x 600 playfield
    ShutIn,               // countable bricks that no ball can get at through the Strong ones
    SameAsOther,          // the same bricks as an earlier level
};

struct LevelWarning {
    int level;                  // 0..99
    LevelWarningKind kind;
    std::vector<int> cells;     // the cells concerned, in cell order (none for the level-wide ones)
    int otherLevel;             // SameAsOther: the earlier level; otherwise -1
    std::string text;           // a sentence for the player
};

bool CountsForClearing(const Brick& brick);   // Plain, Cracked, Triple

// The cells a ball can get to from below, breaking what it can on the way (Strong bricks are
// walls; a ball climbs a one-column gap but needs two open rows to go sideways).
void BallReach(const Brick* cells, bool reach[CellCount]);

std::vector<LevelWarning> CheckLevel(int level, const Brick* cells);

// Every level's warnings in level order, then the rule order above. `present`, when given, says
// which levels to look at (the others are neither checked nor compared).
std::vector<LevelWarning> CheckSet(const SetBricks& set, const bool* present = nullptr);

// The levels that have any warning, in order.
std::vector<int> LevelsWithWarnings(const std::vector<LevelWarning>& warnings);
