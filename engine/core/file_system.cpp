// The file system by path: what a path names, file sizes, copies and whole-file replacements,
// removing files, making, removing and entering folders, and the paths of a few special folders.
// The numbered file handles are in file_handles.cpp.
//
// Every path goes through plat::ResolvePath first, so "Data\MV.sav" finds "data/mv.sav".

#include "engine/vantrex.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace vx {

static std::string Resolve(const VString& path)
{
    return plat::ResolvePath(path.c_str());
}

int FileType(const VString& path)
{
    return plat::PathKind(Resolve(path));
}

int FileIsRegular(const VString& path)
{
    return plat::IsRegularFile(Resolve(path)) ? 1 : 0;
}

// Lengths beyond 32 bits are capped.
int FileSize(const VString& path)
{
    FILE* stream = plat::OpenRegularStream(Resolve(path), "rb");
    if (!stream) return 0;
    uint64_t size = 0;
    if (!plat::StreamFileSize(stream, &size)) size = 0;
    fclose(stream);
    return size > INT32_MAX ? INT32_MAX : static_cast<int>(size);
}

// The copy replaces the destination in one rename, so a failed copy never leaves a half-written
// destination (nor truncates a source copied onto itself).
void FileCopy(const VString& source, const VString& destination)
{
    plat::CopyFile(Resolve(source), Resolve(destination));
}

int FileReplace(const VString& path, const void* bytes, int count)
{
    if (count < 0 || (count > 0 && !bytes)) return 0;
    return plat::ReplaceFile(Resolve(path), bytes, size_t(count)) ? 1 : 0;
}

void RemoveStaleTemporaries(const VString& path)
{
    plat::RemoveStaleReplaceTemporaries(Resolve(path));
}

void FileDelete(const VString& path)
{
    plat::RemoveFile(Resolve(path));
}

void CreateFolder(const VString& path)
{
    plat::MakeFolder(Resolve(path), 0777);
}

void CreatePrivateFolder(const VString& path)
{
    std::string full = Resolve(path);
    // Each missing parent too, as mkdir -p would; a component that exists is left as it is.
    for (size_t slash = full.find('/', 1); slash != std::string::npos;
         slash = full.find('/', slash + 1))
        plat::MakeFolder(full.substr(0, slash), 0700);
    plat::MakeFolder(full, 0700);
}

int FolderCreateError(const VString& path)
{
    return plat::MakeFolder(Resolve(path), 0700);
}

int FolderWriteError(const VString& path)
{
    return plat::WriteAccess(Resolve(path));
}

void DeleteFolder(const VString& path)
{
    plat::RemoveFolder(Resolve(path));
}

VString CurrentFolder()
{
    // Like a fixed buffer of 260 bytes: 259 characters and the zero byte, no more.
    std::string folder = plat::CurrentFolder();
    if (folder.size() > 259) return VString();
    return VString(folder.c_str());
}

int ChangeFolder(const VString& path)
{
    return plat::ChangeFolder(Resolve(path)) ? 1 : 0;
}

VString FullPath(const VString& path)
{
    return VString(plat::FullPath(Resolve(path)).c_str());
}

VString ProgramFolder()
{
    std::string program = plat::ProgramPath();
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) return VString();
    return VString(program.substr(0, slash + 1).c_str());
}

void ExecFile(const VString& path)
{
    plat::ExecProgram(Resolve(path), path.c_str());
}

VString SpecialFolder(const VString& name)
{
    const char* which = name.c_str();
    if (strcmp(which, "tempdir") == 0) return VString(plat::TempFolder().c_str());
    if (strcmp(which, "appdir") == 0) return CurrentFolder();
    if (strcmp(which, "systemdir") == 0) return VString("/usr/lib");
    if (strcmp(which, "windowsdir") == 0) return VString("/usr");
    return VString();
}

VString ScratchFolder()
{
    return VString(plat::ScratchFolder().c_str());
}

}  // namespace vx
