// The process itself: where its executable is, replacing it with another program, and the
// memory the machine has free for it.
#include "engine/platform/platform.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

namespace plat {

std::string ProgramPath()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    return std::string(path, size_t(length));
}

void ExecProgram(const std::string& systemPath, const char* name)
{
    fflush(nullptr);
    char* argv[] = {const_cast<char*>(name), nullptr};
    execv(systemPath.c_str(), argv);
}

uint64_t FreeMemory()
{
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return uint64_t(pages) * uint64_t(pageSize);
}

}  // namespace plat
