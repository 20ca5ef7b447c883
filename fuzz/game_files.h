// What the fuzz targets of the game's data files share: a private working folder for the files
// the readers take from the current folder, and writing an input into one of them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// libFuzzer names its corpus and artifacts relative to the folder it was started in, so each
// input runs inside the private folder (made on first use, with a "data" folder in it, removed
// at exit) and the start folder is current again afterwards.
struct ScratchFolder {
    ScratchFolder()
    {
        home = open(".", O_RDONLY | O_DIRECTORY);
        if (home < 0)
            abort();
        if (Path().empty()) {
            const char* tmp = getenv("TMPDIR");
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/marivole_fuzz_XXXXXX";
            if (!mkdtemp(pattern.data()))
                abort();
            Path() = pattern;
            if (mkdir((pattern + "/data").c_str(), 0700) != 0)
                abort();
            atexit(Remove);
        }
        if (chdir(Path().c_str()) != 0)
            abort();
    }
    ~ScratchFolder()
    {
        if (fchdir(home) != 0)
            abort();
        close(home);
    }

    static std::string& Path()
    {
        static std::string path;
        return path;
    }
    static void Remove()
    {
        for (const char* name : {"/data/levels.mv", "/data/mv.sav", "/highscores.MV"})
            unlink((Path() + name).c_str());
        rmdir((Path() + "/data").c_str());
        rmdir(Path().c_str());
    }

    int home;
};

inline void PutFile(const char* path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0)
        abort();
}
