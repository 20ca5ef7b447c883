// Path translation: the engine receives Windows-style paths ("Data\mv.sav") from games written
// for a case-insensitive file system; here they become POSIX paths that name what exists.
#include "engine/platform/platform.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <strings.h>

namespace plat {

static bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder that equals name without regard to letter case; the smallest such name
// when several differ only in case, so the choice does not depend on the folder's order.
static bool FindCaseless(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (struct dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0)
            continue;
        if (!any || found > entry->d_name)
            found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

bool NameTaken(const std::string& systemPath)
{
    return Exists(systemPath);
}

int PathKind(const std::string& systemPath)
{
    struct stat st;
    if (stat(systemPath.c_str(), &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

std::string FullPath(const std::string& systemPath)
{
    char* full = realpath(systemPath.c_str(), nullptr);
    if (!full)
        return "";
    std::string path = full;
    free(full);
    return path;
}

std::string ResolvePath(const char* path)
{
    std::string in = path ? path : "";
    for (char& c : in)
        if (c == '\\')
            c = '/';

    std::string out;
    size_t pos = 0;
    if (!in.empty() && in[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool parentExists = true;   // once a component is missing, nothing below it can match
    while (pos <= in.size()) {
        size_t end = in.find('/', pos);
        if (end == std::string::npos)
            end = in.size();
        std::string part = in.substr(pos, end - pos);
        if (!part.empty()) {
            std::string folder = out.empty() ? "" : out;
            std::string candidate = folder + part;
            if (parentExists && part != "." && part != ".." && !Exists(candidate)) {
                std::string found;
                if (FindCaseless(folder, part, found))
                    candidate = folder + found;
                else
                    parentExists = false;
            }
            out = candidate;
            if (end < in.size())
                out += '/';
        } else if (end < in.size() && !out.empty() && out.back() != '/') {
            out += '/';
        }
        pos = end + 1;
    }
    return out;
}

}  // namespace plat
