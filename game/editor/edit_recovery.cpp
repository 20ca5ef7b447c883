// Unsaved edits kept in the player's folder and offered back. (Placeholder bodies.)
#include "game/editor/editor.h"

void KeepRecoveryFresh() {}
bool WriteRecovery() { return false; }
bool RecoveryWaiting(std::string*) { return false; }
bool TakeRecovery() { return false; }
void DropRecovery() {}
void KeepEditsOnSuddenEnd(bool) {}
