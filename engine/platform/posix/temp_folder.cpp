// The process's private temporary folder: made with mkdtemp (mode 0700) so that no other user
// can predict or reach the engine's temporary files, and removed with its contents at shutdown.
#include "engine/platform/platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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

static void RemoveAtExit()
{
    RemoveTempFolder();
}

const std::string& TempFolder()
{
    if (!tempFolder.empty())
        return tempFolder;
    const char* base = getenv("TMPDIR");
    std::string pattern = (base && *base) ? base : "/tmp";
    if (pattern.back() != '/')
        pattern += '/';
    pattern += "vantrex-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) {
        tempFolder = std::string(buffer.data()) + "/";
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            atexit(RemoveAtExit);   // a program that never shuts the engine down leaves nothing behind
        }
    }
    return tempFolder;
}

void RemoveTempFolder()
{
    if (tempFolder.empty())
        return;
    RemoveTree(tempFolder.substr(0, tempFolder.size() - 1));
    tempFolder.clear();
}

}  // namespace plat
