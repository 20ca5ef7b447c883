// Opening files that must be plain files. A FIFO or a device where a game keeps its data would
// otherwise block the open (a FIFO waits for a writer) or feed it endless bytes; opened without
// blocking and checked before use, anything but a regular file is simply not there.
// Also what the C streams of plain files lack: a new file under a unique name, the file's length
// and offsets past 2 GiB.
#include "engine/platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

int OpenRegularFile(const std::string& systemPath, int flags)
{
    // O_TRUNC waits until the file is known to be regular: truncating a device is not ours to do.
    const bool truncate = (flags & O_TRUNC) != 0;
    int fd = open(systemPath.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        (truncate && ftruncate(fd, 0) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

FILE* OpenRegularStream(const std::string& systemPath, const char* mode)
{
    int flags;
    if (strcmp(mode, "rb") == 0)
        flags = O_RDONLY;
    else if (strcmp(mode, "rb+") == 0)
        flags = O_RDWR;
    else if (strcmp(mode, "wb") == 0)
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    else if (strcmp(mode, "wb+") == 0)
        flags = O_RDWR | O_CREAT | O_TRUNC;
    else if (strcmp(mode, "ab") == 0)
        flags = O_WRONLY | O_CREAT | O_APPEND;
    else
        return nullptr;
    int fd = OpenRegularFile(systemPath, flags);
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, mode);
    if (!stream)
        close(fd);
    return stream;
}

bool IsRegularFile(const std::string& systemPath)
{
    struct stat info;
    return lstat(systemPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FILE* CreateUniqueStream(std::string* path)
{
    int fd = mkstemp(path->data());
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, "wb+");
    if (!stream) {
        close(fd);
        unlink(path->c_str());
    }
    return stream;
}

bool StreamFileSize(FILE* stream, uint64_t* size)
{
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    *size = uint64_t(info.st_size);
    return true;
}

bool SeekStream(FILE* stream, uint64_t offset)
{
    return fseeko(stream, off_t(offset), SEEK_SET) == 0;
}

}  // namespace plat
