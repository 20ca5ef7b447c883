// Folders and the names in them: making and removing folders, removing a file's name, listing a
// folder, and the process's current folder.
#include "engine/platform/platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace plat {

bool RemoveFile(const std::string& systemPath)
{
    return unlink(systemPath.c_str()) == 0;
}

int MakeFolder(const std::string& systemPath, int mode)
{
    // 0 on success, else mkdir's errno, so EEXIST can be told from other failures; the process
    // umask narrows mode.
    return mkdir(systemPath.c_str(), mode_t(mode)) == 0 ? 0 : errno;
}

bool RemoveFolder(const std::string& systemPath)
{
    return rmdir(systemPath.c_str()) == 0;
}

std::string CurrentFolder()
{
    char folder[PATH_MAX];
    // An empty string means failure, for instance a path longer than PATH_MAX bytes.
    return getcwd(folder, sizeof folder) ? folder : "";
}

bool ChangeFolder(const std::string& systemPath)
{
    return chdir(systemPath.c_str()) == 0;
}

int WriteAccess(const std::string& systemPath)
{
    // 0 when this process may write there, else access's errno, such as ENOENT for a missing path.
    return access(systemPath.c_str(), W_OK) == 0 ? 0 : errno;
}

struct FolderListing {
    DIR* dir;
};

FolderListing* OpenFolderListing(const std::string& systemPath)
{
    DIR* dir = opendir(systemPath.c_str());
    // Null when the folder cannot be opened; every listing must end with CloseFolderListing, which
    // closes the DIR and frees the wrapper.
    return dir ? new FolderListing{dir} : nullptr;
}

bool NextFolderName(FolderListing* listing, std::string* name)
{
    // False at the end; names come in the folder's own order, '.' and '..' included.
    struct dirent* entry = readdir(listing->dir);
    if (!entry)
        return false;
    *name = entry->d_name;
    return true;
}

void CloseFolderListing(FolderListing* listing)
{
    // Accepts the null that OpenFolderListing returns on failure.
    if (!listing)
        return;
    closedir(listing->dir);
    delete listing;
}

}  // namespace plat
