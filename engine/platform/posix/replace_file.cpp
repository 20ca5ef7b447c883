// Whole-file replacement for the player's files: the new bytes never overwrite the old ones in
// place, so an interrupted write cannot leave a half-written highscore, save or level file.
#include "engine/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

static bool WriteAll(int fd, const void* bytes, size_t count)
{
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t written = write(fd, p, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += written;
        count -= size_t(written);
    }
    return true;
}

bool ReplaceFile(const std::string& systemPath, const void* bytes, size_t count)
{
    std::string temporary = systemPath + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0)
        return false;
    // mkstemp makes the file private; a replaced file keeps the permissions the old one had, and
    // a new one gets the usual mode for files the user makes.
    struct stat old;
    if (stat(systemPath.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    bool ok = WriteAll(fd, bytes, count) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temporary.c_str(), systemPath.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

}  // namespace plat
