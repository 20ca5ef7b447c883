// Whole-file replacement for the player's files: the new bytes never overwrite the old ones in
// place, so an interrupted write cannot leave a half-written highscore, save or level file.
// A process killed while writing leaves its new file behind; the next start removes it, and the
// lock each writer holds on its new file keeps a running program's write from being taken.
#include "engine/platform/platform.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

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

static bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int MakeReplaceTemporary(const std::string& target, std::string* temporary)
{
    for (int attempt = 0; attempt < 3; attempt++) {
        *temporary = target + ".XXXXXX";
        int fd = mkstemp(temporary->data());
        if (fd < 0)
            return -1;
        // A cleaner that locked the new name first has removed it by the time the lock is ours:
        // the name must still be this file.
        struct stat mine, named;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &mine) == 0 &&
            lstat(temporary->c_str(), &named) == 0 && SameFile(mine, named))
            return fd;
        close(fd);
    }
    return -1;
}

// The six characters mkstemp puts in place of "XXXXXX".
static bool TemporarySuffix(const std::string& name, size_t at)
{
    if (name.size() != at + 6)
        return false;
    for (size_t i = at; i < name.size(); i++)
        if (!isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

void RemoveStaleReplaceTemporaries(const std::string& target)
{
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
    if (prefix.size() < 2)
        return;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0 || !TemporarySuffix(name, prefix.size()))
            continue;
        std::string path = slash == std::string::npos ? name : folder + name;
        int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info, named;
        // Removed under the lock, and only if the name still is the file that was locked.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
            SameFile(info, named))
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

// The written bytes on the disk before the rename makes them the file, and the rename on the
// disk before the write counts as done: until its folder is flushed, a power cut can bring back
// the old name. In a browser the files are in memory and the page copies them to IndexedDB after
// the rename (web/pre.js). There fsync would start that copy too and wait for it by handing the
// browser its turn in the middle of the write, which corrupts the waiting game loop when the
// write comes from an event handler (the page being closed) rather than from the loop.
static bool Flush(int fd)
{
#ifdef __EMSCRIPTEN__
    (void)fd;
    return true;
#else
    return fsync(fd) == 0;
#endif
}

static void FlushFolderOf(const std::string& path)
{
#ifdef __EMSCRIPTEN__
    (void)path;
#else
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Not every file system can flush a folder; the new file is in place all the same.
    fsync(fd);
    close(fd);
#endif
}

// Writes the bytes into the new file fd beside systemPath, named temporary, and renames it over
// systemPath; the new file gets the permission bits mode. The new file is gone on failure.
static bool Replace(const std::string& systemPath, int fd, const std::string& temporary,
                    mode_t mode, const void* bytes, size_t count)
{
    fchmod(fd, mode);
    bool ok = WriteAll(fd, bytes, count) && Flush(fd);
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temporary.c_str(), systemPath.c_str()) == 0) {
        FlushFolderOf(systemPath);
        return true;
    }
    unlink(temporary.c_str());
    return false;
}

bool ReplaceFile(const std::string& systemPath, const void* bytes, size_t count)
{
    std::string temporary;
    int fd = MakeReplaceTemporary(systemPath, &temporary);
    if (fd < 0)
        return false;
    // mkstemp makes the file private; a replaced file keeps the permissions the old one had, and
    // a new one gets the usual mode for files the user makes.
    mode_t mode;
    struct stat old;
    if (stat(systemPath.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return Replace(systemPath, fd, temporary, mode, bytes, count);
}

bool CopyFile(const std::string& source, const std::string& target)
{
    FILE* from = OpenRegularStream(source, "rb");
    if (!from)
        return false;
    struct stat info;
    bool ok = fstat(fileno(from), &info) == 0;
    std::vector<char> bytes;
    char block[16384];
    size_t got;
    while (ok && (got = fread(block, 1, sizeof block, from)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    if (ferror(from))
        ok = false;
    fclose(from);
    if (!ok)
        return false;
    std::string temporary;
    int fd = MakeReplaceTemporary(target, &temporary);
    if (fd < 0)
        return false;
    return Replace(target, fd, temporary, info.st_mode & 0777, bytes.data(), bytes.size());
}

}  // namespace plat
