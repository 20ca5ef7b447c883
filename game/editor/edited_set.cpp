// The set open in the editor and its files. (Placeholder bodies: the real opening, copying of
// the shipped set and saving come with this file's own work.)
#include "game/editor/editor.h"

EditedSet editedSet;

bool OpenEditedSet(const std::string& file, std::string* error)
{
    editedSet.levelFile = file;
    editedSet.name = LevelSetName(file);
    editedSet.info = editedSet.savedInfo = LevelSetInfo();
    for (int level = 0; level < LevelCount; level++)
        for (int cell = 0; cell < CellCount; cell++)
            editedSet.bricks[level][cell] = editedSet.savedBricks[level][cell] = EmptyCell(cell);
    editedSet.isNew = true;
    ResetHistory(editedSet.history, editedSet.bricks, editedSet.info);
    (void)error;
    return true;
}

bool SetHasUnsavedChanges()
{
    return false;
}

bool SaveEditedSet(std::string* error)
{
    if (error)
        *error = "saving is not built yet";
    return false;
}
