// Locks that programs sharing a folder take around what must not interleave: the game's handles
// (1..16) over the platform's tokens, so that a stray handle never lets go of anything else.
// A lock lasts until FileUnlock or the end of the program.

#include "engine/vantrex.h"
#include "engine/platform/platform.h"

namespace vx {

namespace {

constexpr int kLockSlots = 16;
constexpr int kFree = -1;

int g_tokens[kLockSlots] = {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree,
                            kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree};

}  // namespace

int FileLock(const VString& path, int wait)
{
    int slot = 0;
    while (slot < kLockSlots && g_tokens[slot] != kFree) slot++;
    if (slot == kLockSlots) return -1;
    int token = plat::LockFile(plat::ResolvePath(path.c_str()), wait != 0);
    if (token == plat::LockBusy) return 0;
    if (token < 0) return -1;
    g_tokens[slot] = token;
    return slot + 1;
}

void FileUnlock(int lock)
{
    if (lock < 1 || lock > kLockSlots || g_tokens[lock - 1] == kFree) return;
    plat::UnlockFile(g_tokens[lock - 1]);
    g_tokens[lock - 1] = kFree;
}

}  // namespace vx
