// Locks between programs in a browser: the page is one game with its own copy of the files, so
// there is never another holder, and every lock is had at once.
#include "engine/platform/platform.h"

namespace plat {

int LockFile(const std::string&, bool)
{
    return 0;
}

void UnlockFile(int) {}

}  // namespace plat
