// The editor's undo and redo. A step is one gesture (a click, or a whole drag between
// BeginGesture and EndGesture): the cells it changed, before and after, found by comparing the
// set with the history's own copy of it; or one level operation on the set (copy, swap, insert,
// delete), kept as the operation and at most the one level it overwrote or pushed out.
//
// The history is plain data over level and cell numbers: nothing ties it to a screen, and it
// lasts as long as the set it records. The set must change only through recorded edits between
// ResetHistory and the next reset (a test play works on a copy).
#pragma once

#include "game/editor/level_edits.h"
#include "game/level_sets.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

constexpr int HistorySteps = 500;

struct CellChange {
    int16_t level;
    int16_t cell;
    Brick before, after;
};

enum class LevelOperation : int8_t { None, Copy, Swap, Insert, Delete };

struct EditStep {
    std::vector<CellChange> cells;
    LevelOperation operation = LevelOperation::None;
    int a = 0, b = 0;               // Copy: from, to; Swap: the two; Insert, Delete: at
    std::vector<Brick> level;       // Copy: what `to` held; Insert: the last level, pushed out;
                                    // Delete: the level deleted
    std::vector<LevelSetInfo> info; // a step that changed the titles: them before, then after
};

struct EditHistory {
    int capacity = HistorySteps;    // when full, the oldest step goes
    std::deque<EditStep> steps;
    size_t done = 0;                // steps[0, done) are applied; the rest can be redone
    int gestures = 0;               // open gestures: no step is closed while one is open
    std::vector<Brick> recorded;    // the set as the applied steps leave it
};

// Forgets every step and takes the set as it is now.
void ResetHistory(EditHistory& history, const SetBricks& set);

// With the set's titles: level operations move each level's title with it (and undo puts them
// back), and a change of the set's title, its author or a level's title is a step of its own.
// Undo and Redo given the titles put back those of the step they undo or redo.
void ResetHistory(EditHistory& history, const SetBricks& set, const LevelSetInfo& titles);
bool EditLevels(EditHistory& history, SetBricks& set, LevelSetInfo& titles, LevelOperation operation,
                int a, int b = 0);
bool RetitleSet(EditHistory& history, LevelSetInfo& titles, const LevelSetInfo& changed);
bool Undo(EditHistory& history, SetBricks& set, LevelSetInfo& titles);
bool Redo(EditHistory& history, SetBricks& set, LevelSetInfo& titles);

// Every change made to the set while a gesture is open becomes one step when it ends. A change
// made outside a gesture joins the next step; EndGesture alone closes it as a step of its own.
// EndGesture says whether it recorded a step (a gesture that changed nothing leaves none).
void BeginGesture(EditHistory& history);
bool EndGesture(EditHistory& history, const SetBricks& set);

// A level operation on the set as a step of its own (level_edits.h says what each does).
bool EditLevels(EditHistory& history, SetBricks& set, LevelOperation operation, int a, int b = 0);

// Undo first closes any open gesture as a step. Both say whether they changed the set.
bool Undo(EditHistory& history, SetBricks& set);
bool Redo(EditHistory& history, SetBricks& set);
bool CanUndo(const EditHistory& history);
bool CanRedo(const EditHistory& history);

// The memory the history holds, its copy of the set included.
size_t HistoryBytes(const EditHistory& history);
