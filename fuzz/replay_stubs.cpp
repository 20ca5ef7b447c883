// What the replay reader's neighbours would do, so it links alone: the journal's reader walks a
// journal without applying it, and the file digests are not asked for.
#include "engine/internal.h"
#include "game/game_state.h"

#include <cstdlib>

namespace vx {

void ApplyKey(bool, int) {}
void ApplyPointer(int, int) {}
void ApplyMouseReading(int, int, int, int) {}
void SaveInputState(InputState*) {}
void RestoreInputState(const InputState&) {}
bool ProgramEnding() { return false; }

}  // namespace vx

uint64_t DigestBytes(uint64_t, const void*, size_t) { abort(); }
