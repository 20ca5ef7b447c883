// The process's private folders under the system's temporary folder: the engine's temporary
// folder, removed with its contents at every shutdown of the engine, and the scratch folder, which
// lasts until the process exits. Both are made with mkdtemp (mode 0700) so that no other user
// can predict or reach what is in them. Their names carry the owner's process id
// ("vantrex-<pid>-XXXXXX"): a process that was killed cannot remove its folders, so the next one
// to make a folder removes those whose owner is gone.
#include "engine/platform/platform.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace plat {

static std::string tempFolder;

static void RemoveTree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            std::vector<std::string> names;
            while (struct dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(dir);
            for (const std::string& name : names)
                RemoveTree(path + "/" + name);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// The owner's process id of a name "vantrex-<pid>-XXXXXX", or 0 when the name is not one.
static pid_t FolderOwner(const std::string& name)
{
    const std::string prefix = "vantrex-";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    size_t at = prefix.size();
    size_t digits = 0;
    long long pid = 0;
    while (at < name.size() && isdigit(static_cast<unsigned char>(name[at])) && digits < 10) {
        pid = pid * 10 + (name[at] - '0');
        at++;
        digits++;
    }
    if (digits == 0 || name[prefix.size()] == '0' || at >= name.size() || name[at] != '-' ||
        name.size() != at + 7 || pid > 0x7FFFFFFF)
        return 0;
    for (size_t i = at + 1; i < name.size(); i++)
        if (!isalnum(static_cast<unsigned char>(name[i])))
            return 0;
    return pid_t(pid);
}

static bool ProcessGone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Folders of this user only, and never a link: what is removed is exactly what a dead engine made.
static void RemoveStaleFolders(const std::string& base)
{
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        pid_t owner = FolderOwner(name);
        if (owner == 0 || owner == getpid() || !ProcessGone(owner))
            continue;
        struct stat st;
        if (lstat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            stale.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : stale)
        RemoveTree(base + name);
}

static std::string scratchFolder;

static void RemoveAtExit()
{
    RemoveTempFolder();
    if (!scratchFolder.empty())
        RemoveTree(scratchFolder.substr(0, scratchFolder.size() - 1));
}

// Where the folders are made: $TMPDIR or /tmp, ending with '/'.
static std::string TempBase()
{
    const char* base = getenv("TMPDIR");
    std::string folder = (base && *base) ? base : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

void RemoveStaleTempFolders()
{
    RemoveStaleFolders(TempBase());
}

// A new private folder, its path ending with '/'; empty when none can be made.
static std::string MakeOwnFolder()
{
    std::string pattern = TempBase();
    RemoveStaleFolders(pattern);
    pattern += "vantrex-" + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return "";
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        atexit(RemoveAtExit);   // a program that never shuts the engine down leaves nothing behind
    }
    return std::string(buffer.data()) + "/";
}

const std::string& TempFolder()
{
    if (tempFolder.empty())
        tempFolder = MakeOwnFolder();
    return tempFolder;
}

const std::string& ScratchFolder()
{
    if (scratchFolder.empty())
        scratchFolder = MakeOwnFolder();
    return scratchFolder;
}

void RemoveTempFolder()
{
    if (tempFolder.empty())
        return;
    RemoveTree(tempFolder.substr(0, tempFolder.size() - 1));
    tempFolder.clear();
}

}  // namespace plat
