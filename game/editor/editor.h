// The level editor: the set open for editing and its files (edited_set.cpp), the recovery file
// that keeps unsaved edits (edit_recovery.cpp), playing a level of it on trial (test_play.cpp)
// and the screen (editor_screen.cpp, editor_panel.cpp, editor_tools.cpp).
#pragma once

#include "game/editor/edit_history.h"
#include "game/level_sets.h"

#include <string>

// The palette's brick that breaks at one hit and does not count for clearing: the game plays
// every kind it does not list so.
constexpr int32_t DecorKind = 2;

// The set open in the editor. Its bricks and titles change only through recorded edits (the
// history); the saved copies say what the files hold, so unsaved changes are a comparison. It is
// large (two sets of bricks): there is one, editedSet, never a copy on the stack.
struct EditedSet {
    std::string levelFile;                  // where a save writes; its titles go to the .txt beside it
    std::string name;                       // LevelSetName(levelFile)
    LevelSetInfo info;                      // title, author, level titles, as edited
    SetBricks bricks;                       // as edited
    SetBricks savedBricks;                  // as the level file holds them (a new set: as made)
    LevelSetInfo savedInfo;
    EditHistory history;
    bool isNew = false;                     // no level file yet: the first save makes it
    std::string startNote;                  // what the screen says on opening ("A copy of ...")
};

extern EditedSet editedSet;

//------------------------------------------------------------------------------------------------
// The set and its files (edited_set.cpp)
//------------------------------------------------------------------------------------------------

// Opens a set for editing and resets the history. "" opens the set played now. A file that does
// not exist starts a new set there. The shipped set is never written: opening it starts a copy
// in levels/ of the player's folder, named so as to take no other set's name. False, with a
// sentence in error, for a file that is not a level file.
bool OpenEditedSet(const std::string& file, std::string* error);
bool SetHasUnsavedChanges();
// Writes the level file and its text file, each replaced whole; the recovery file goes. False,
// with the reason in error, when either could not be written (nothing is then counted saved).
bool SaveEditedSet(std::string* error);
// True when opening the file could succeed: a level file, or nothing there yet. Else false, with
// the sentence ("FILE is not a level file (N bytes, ...)") in error.
bool CheckLevelFile(const std::string& file, std::string* error);

//------------------------------------------------------------------------------------------------
// Recovery (edit_recovery.cpp): unsaved edits kept in the player's folder, offered back by the
// next opening of the same set
//------------------------------------------------------------------------------------------------

// Called every frame by the screen: writes the recovery file every few seconds while there are
// unsaved changes it does not hold yet.
void KeepRecoveryFresh();
bool WriteRecovery();                   // now; false when it could not be written
bool RecoveryWaiting(std::string* when);   // a recovery file for this set that differs from it
bool TakeRecovery();                    // its bricks and titles into the set, as one undoable step
void DropRecovery();                    // the recovery file removed
// While on, a close the program may not survive (a browser tab hidden or closed) writes the
// recovery file; off gives the sudden end back to the game.
void KeepEditsOnSuddenEnd(bool on);

//------------------------------------------------------------------------------------------------
// Test-play (test_play.cpp)
//------------------------------------------------------------------------------------------------

// Plays a level of the edited set from its serve with the game's rules, on a copy: it writes
// nothing (no save, no table, no replay, not the set). Returns when the level is cleared or lost
// or left with Escape; false when the window was closed meanwhile.
bool TestPlayLevel(int level, bool unlimitedLives);

//------------------------------------------------------------------------------------------------
// The screen (editor_screen.cpp)
//------------------------------------------------------------------------------------------------

// The editor on editedSet, until the player leaves it (unsaved changes asked about) or the
// window is closed (they go to the recovery file). False when the window was closed.
bool EditorScreen();
