// Undo and redo over the level set: steps of changed cells found by comparing the set with the
// history's copy, and level operations kept as themselves.
#include "game/editor/edit_history.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

// One level's bricks as raw bytes; the memcmp, memcpy and memmove calls below all size their work
// with it.
constexpr size_t LevelBytes = sizeof(Brick) * CellCount;

// `recorded` holds the whole set flat, one level after another, so level n begins at n ×
// CellCount.
Brick* RecordedLevel(EditHistory& history, int level)
{
    return history.recorded.data() + size_t(level) * CellCount;
}

// Copies the set as one run of LevelCount × CellCount bricks, beginning at its first cell.
void TakeSet(EditHistory& history, const SetBricks& set)
{
    history.recorded.assign(&set[0][0], &set[0][0] + size_t(LevelCount) * CellCount);
}

// Pushing discards every step past `done`, then drops the oldest steps until the capacity is met.
// For example, with capacity 3 and three steps done, a push makes four, pops the first, and leaves
// done at 3.
void Push(EditHistory& history, EditStep step)
{
    // Shrinking the vectors keeps memory close to their size, which is what HistoryBytes counts.
    step.cells.shrink_to_fit();
    step.level.shrink_to_fit();
    history.steps.erase(history.steps.begin() + std::ptrdiff_t(history.done), history.steps.end());
    history.steps.push_back(std::move(step));
    // A capacity of zero or less is treated as 1, so the step just pushed always survives.
    int capacity = history.capacity > 0 ? history.capacity : 1;
    while (history.steps.size() > size_t(capacity))
        history.steps.pop_front();
    history.done = history.steps.size();
}

// Everything changed since the last step, as a step; false when nothing changed.
bool CloseStep(EditHistory& history, const SetBricks& set)
{
    // Without a recorded copy there is nothing to compare against, so the first call only records
    // the set and makes no step.
    if (history.recorded.empty()) {
        TakeSet(history, set);
        return false;
    }
    EditStep step;
    for (int level = 0; level < LevelCount; ++level) {
        Brick* before = RecordedLevel(history, level);
        // Comparing whole levels first skips the unchanged ones without walking their cells.
        if (std::memcmp(before, set[level], LevelBytes) == 0)
            continue;
        for (int cell = 0; cell < CellCount; ++cell) {
            if (std::memcmp(&before[cell], &set[level][cell], sizeof(Brick)) != 0) {
                // Each change keeps its before and after values, and the record is brought up to
                // date so the same change is not found again.
                step.cells.push_back({int16_t(level), int16_t(cell), before[cell], set[level][cell]});
                before[cell] = set[level][cell];
            }
        }
    }
    if (step.cells.empty())
        return false;
    Push(history, std::move(step));
    return true;
}

// Runs the operation and returns its result; None does nothing and returns false.
bool ApplyLevelOperation(SetBricks& set, LevelOperation operation, int a, int b)
{
    switch (operation) {
    case LevelOperation::Copy: return CopyLevel(set, a, b);
    case LevelOperation::Swap: return SwapLevels(set, a, b);
    case LevelOperation::Insert: return InsertLevel(set, a);
    case LevelOperation::Delete: return DeleteLevel(set, a);
    case LevelOperation::None: break;
    }
    return false;
}

// Moves levels at…LevelCount−2 one place later, losing the last level; set[at] keeps its old
// contents until it is overwritten. For example, with 100 levels and at 5, levels 5–98 move to
// 6–99.
void ShiftDown(SetBricks& set, int at)
{
    std::memmove(set[at + 1], set[at], LevelBytes * size_t(LevelCount - 1 - at));
}

// Moves levels at+1…LevelCount−1 one place earlier; the last slot keeps its old contents until it
// is overwritten.
void ShiftUp(SetBricks& set, int at)
{
    std::memmove(set[at], set[at + 1], LevelBytes * size_t(LevelCount - 1 - at));
}

// `level` must hold at least CellCount bricks.
void PutLevel(Brick* to, const std::vector<Brick>& level)
{
    std::memcpy(to, level.data(), LevelBytes);
}

// Undoes an operation using the level saved for it: Copy puts b's old level back, Swap swaps
// again, Insert shifts back and restores the last level it pushed off, and Delete shifts down and
// puts the deleted level back at a.
void ReverseLevelOperation(SetBricks& set, const EditStep& step)
{
    switch (step.operation) {
    case LevelOperation::Copy:
        PutLevel(set[step.b], step.level);
        break;
    case LevelOperation::Swap:
        SwapLevels(set, step.a, step.b);
        break;
    case LevelOperation::Insert:
        ShiftUp(set, step.a);
        PutLevel(set[LevelCount - 1], step.level);
        break;
    case LevelOperation::Delete:
        ShiftDown(set, step.a);
        PutLevel(set[step.a], step.level);
        break;
    case LevelOperation::None:
        break;
    }
}

bool LevelInSet(int level) { return level >= 0 && level < LevelCount; }

}    // namespace

// Clears the steps, any open gestures and the redo tail, and takes the current set as the new
// baseline.
void ResetHistory(EditHistory& history, const SetBricks& set)
{
    history.steps.clear();
    history.done = 0;
    history.gestures = 0;
    TakeSet(history, set);
}

// Gestures nest: cell changes made while any gesture is open are gathered into a single step when
// the outermost one ends.
void BeginGesture(EditHistory& history)
{
    ++history.gestures;
}

// An extra EndGesture at zero does not go negative; it simply closes whatever has changed.
bool EndGesture(EditHistory& history, const SetBricks& set)
{
    if (history.gestures > 0)
        --history.gestures;
    if (history.gestures > 0)
        return false;
    return CloseStep(history, set);
}

// a must be a level in the set, and b must be one too for Copy and Swap. Pending cell edits become
// their own step first, so they can be undone apart from the operation.
bool EditLevels(EditHistory& history, SetBricks& set, LevelOperation operation, int a, int b)
{
    if (!LevelInSet(a) || ((operation == LevelOperation::Copy || operation == LevelOperation::Swap) &&
                           !LevelInSet(b)))
        return false;
    CloseStep(history, set);
    EditStep step;
    step.operation = operation;
    step.a = a;
    step.b = b;
    if (operation == LevelOperation::Copy)
        step.level.assign(set[b], set[b] + CellCount);
    else if (operation == LevelOperation::Insert)
        step.level.assign(set[LevelCount - 1], set[LevelCount - 1] + CellCount);
    else if (operation == LevelOperation::Delete)
        step.level.assign(set[a], set[a] + CellCount);
    // On failure the operation's step is dropped, but a step closed just above stays in the
    // history.
    if (!ApplyLevelOperation(set, operation, a, b))
        return false;
    // Recording after the operation keeps its changes from turning up again as cell changes in the
    // next CloseStep.
    TakeSet(history, set);
    Push(history, std::move(step));
    return true;
}

// Undo ends any open gestures and closes pending changes into a step, so those are the first to be
// undone.
bool Undo(EditHistory& history, SetBricks& set)
{
    history.gestures = 0;
    CloseStep(history, set);
    if (history.done == 0)
        return false;
    const EditStep& step = history.steps[--history.done];
    // Cells are restored from last to first, then any level operation is reversed.
    for (size_t i = step.cells.size(); i-- > 0;)
        set[step.cells[i].level][step.cells[i].cell] = step.cells[i].before;
    ReverseLevelOperation(set, step);
    // The set as undone becomes the baseline, so the undo itself is not later seen as an edit.
    TakeSet(history, set);
    return true;
}

bool Redo(EditHistory& history, SetBricks& set)
{
    // A change not yet in a step is a new edit: it drops what could have been redone.
    if (CloseStep(history, set) || history.done == history.steps.size())
        return false;
    const EditStep& step = history.steps[history.done++];
    for (const CellChange& change : step.cells)
        set[change.level][change.cell] = change.after;
    ApplyLevelOperation(set, step.operation, step.a, step.b);
    TakeSet(history, set);
    return true;
}

bool CanUndo(const EditHistory& history)
{
    return history.done > 0;
}

bool CanRedo(const EditHistory& history)
{
    return history.done < history.steps.size();
}

// Estimates memory from the vectors' and strings' capacities rather than their sizes.
size_t HistoryBytes(const EditHistory& history)
{
    size_t bytes = sizeof history + history.recorded.capacity() * sizeof(Brick);
    for (const EditStep& step : history.steps) {
        bytes += sizeof step + step.cells.capacity() * sizeof(CellChange) +
                 step.level.capacity() * sizeof(Brick);
        for (const LevelSetInfo& titles : step.info) {
            bytes += sizeof titles + titles.title.capacity() + titles.author.capacity();
            for (const std::string& title : titles.levelTitles)
                bytes += sizeof title + title.capacity();
        }
    }
    return bytes;
}

//------------------------------------------------------------------------------------------------
// The titles. A step that changed them keeps them whole, before and after: a hundred short
// lines are nothing beside the cells.
//------------------------------------------------------------------------------------------------

namespace {

bool SameTitles(const LevelSetInfo& a, const LevelSetInfo& b)
{
    return a.title == b.title && a.author == b.author && a.levelTitles == b.levelTitles;
}

// The level titles after the level operation, each following its level.
void MoveTitles(std::vector<std::string>& titles, LevelOperation operation, int a, int b)
{
    // Resizing first keeps a and b in range even when fewer titles were given.
    titles.resize(LevelCount);
    switch (operation) {
    case LevelOperation::Copy:
        titles[size_t(b)] = titles[size_t(a)];
        break;
    case LevelOperation::Swap:
        std::swap(titles[size_t(a)], titles[size_t(b)]);
        break;
    case LevelOperation::Insert:
        // Insert and Delete shift the titles the same way the levels shift, dropping or adding an
        // empty title at the end.
        titles.insert(titles.begin() + a, std::string());
        titles.pop_back();
        break;
    case LevelOperation::Delete:
        titles.erase(titles.begin() + a);
        titles.emplace_back();
        break;
    case LevelOperation::None:
        break;
    }
}

}    // namespace

void ResetHistory(EditHistory& history, const SetBricks& set, const LevelSetInfo&)
{
    // The titles need no copy of their own: every step that changes them holds them whole.
    ResetHistory(history, set);
}

// The titles are attached only when they actually moved; back() is the step EditLevels has just
// pushed.
bool EditLevels(EditHistory& history, SetBricks& set, LevelSetInfo& titles, LevelOperation operation, int a, int b)
{
    const LevelSetInfo before = titles;
    if (!EditLevels(history, set, operation, a, b))
        return false;
    MoveTitles(titles.levelTitles, operation, a, b);
    if (!SameTitles(before, titles))
        history.steps.back().info = {before, titles};
    return true;
}

// Pending cell edits are not closed here: they stay as a difference from the record and become a
// later step.
bool RetitleSet(EditHistory& history, LevelSetInfo& titles, const LevelSetInfo& changed)
{
    if (SameTitles(titles, changed))
        return false;
    EditStep step;
    step.info = {titles, changed};
    // The new titles are padded to one per level.
    step.info[1].levelTitles.resize(LevelCount);
    titles = step.info[1];
    Push(history, std::move(step));
    return true;
}

bool Undo(EditHistory& history, SetBricks& set, LevelSetInfo& titles)
{
    if (!Undo(history, set))
        return false;
    // Undo has already decremented done, so the undone step sits at index done.
    const EditStep& step = history.steps[history.done];
    if (!step.info.empty())
        titles = step.info[0];
    return true;
}

bool Redo(EditHistory& history, SetBricks& set, LevelSetInfo& titles)
{
    if (!Redo(history, set))
        return false;
    // Redo has already incremented done, so the redone step sits at done − 1.
    const EditStep& step = history.steps[history.done - 1];
    if (!step.info.empty())
        titles = step.info[1];
    return true;
}
