// Advisory locks between programs that share a folder, with flock on a lock file beside what they
// guard. The lock file is never removed: a program that removed it could leave a second one
// holding the lock of a name that a third has made again.
#include "engine/platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat {

int LockFile(const std::string& systemPath, bool wait)
{
    // Only a plain file is locked (a FIFO in its place never holds the open up), and a link is not
    // followed to make one elsewhere. Read-only: a lock file the program may not write locks all
    // the same.
    int fd = OpenRegularFile(systemPath, O_RDONLY | O_CREAT | O_NOFOLLOW);
    if (fd < 0)
        return -1;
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
