// What the replay reader's neighbours would do, so it links alone: the journal's reader walks a
// journal without applying it, the start snapshot is read into a record of the reader's own, and
// neither images, the random generator nor the save (its lock, the log) are asked for.
#include "engine/internal.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/key_bindings.h"
#include "game/player_files.h"

#include <cstdlib>

GameState game;

namespace vx {

void ApplyKey(bool, int) {}
void ApplyPointer(int, int) {}
void ApplyMouseReading(int, int, int, int) {}
void SaveInputState(InputState*) {}
void RestoreInputState(const InputState&) {}
bool ProgramEnding() { return false; }
bool WindowCloseRequested() { return false; }
int ImageWidth(int) { abort(); }
int ImageHeight(int) { abort(); }
void ResizeImage(int, int, int) { abort(); }
void RndPosition(uint32_t*, uint64_t*) { abort(); }
// The save's lock and log: the reader never writes the save.
int FileLock(const VString&, int) { abort(); }
void FileUnlock(int) { abort(); }
void DebugLog(const VString&) { abort(); }

}  // namespace vx

int PaddleWidth() { abort(); }
std::string DataPath(const char*) { abort(); }
void SetPaddleWidth(int32_t) { abort(); }
bool MakePlayerFolder(const std::string&) { abort(); }
void SayPlayerFilesNotKept(const std::string&) { abort(); }
// The key table is not linked: here no key is one the game keeps, and the checks still refuse
// codes out of range and two actions on one key.
bool KeyReserved(int) { return false; }
