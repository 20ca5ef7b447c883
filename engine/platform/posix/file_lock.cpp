// Advisory locks between programs that share a folder, with flock on a lock file beside what they
// guard. The lock file is never removed: a program that removed it could leave a second one
// holding the lock of a name that a third has made again.
#include "engine/platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

int LockFile(const std::string& systemPath, bool wait)
{
    // A FIFO in its place must not hold the open up, nor a link lead the new file elsewhere; a
    // lock file that only its owner may write is locked just the same, read-only.
    int fd = open(systemPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    int result;
    do
        result = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return fd;
    int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? LockBusy : -1;
}

void UnlockFile(int token)
{
    if (token >= 0)
        close(token);
}

}  // namespace plat
