// What the test files share: a scratch folder of a test's own, whole files read and written,
// what a folder holds, the build's game folder and its data linked in, and the headless engine
// started and stopped.
#pragma once

#include "engine/internal.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// A private folder of the temporary folder for a test's files, removed with all it holds when it
// is done (its folders given back their owner's rights first, for tests that take them away).
// Entered, it is the working folder until then.
class TestFolder {
public:
    TestFolder() = default;
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() { Remove(); }

    // Makes <temp>/<prefix>XXXXXX, its path with links resolved; false, and a failure, when it
    // cannot.
    bool Make(const std::string& prefix)
    {
        Remove();
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot make the folder " << pattern;
            return false;
        }
        path = std::filesystem::canonical(pattern);
        return true;
    }

    // Makes the folder and works in it until it is removed.
    bool MakeAndEnter(const std::string& prefix)
    {
        if (!Make(prefix))
            return false;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
        return true;
    }

    // Back to the working folder it was entered from, and the folder gone.
    void Remove()
    {
        std::error_code ignored;
        if (!previous.empty())
            std::filesystem::current_path(previous, ignored);
        previous.clear();
        if (path.empty())
            return;
        namespace fs = std::filesystem;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, ignored))
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
        path.clear();
    }

    std::string operator/(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;

private:
    std::filesystem::path previous;
};

// The whole of a file; nothing when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes or replaces a file holding exactly these bytes; whether all were written.
inline bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

inline bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return bool(out);
}

// The names in a folder, not below it.
inline std::set<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Everything below a folder, as paths relative to it.
inline std::set<std::string> Listing(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

#ifdef MARIVOLE_GAME_DIR
// The build's game folder: the program, and its data in data/.
inline const std::filesystem::path GameFolder = MARIVOLE_GAME_DIR;

// Links the named files of the build's game data into the folder, made when missing.
inline void LinkGameData(const std::filesystem::path& data, std::initializer_list<const char*> names)
{
    std::filesystem::create_directories(data);
    for (const char* name : names)
        std::filesystem::create_symlink(GameFolder / "data" / name, data / name);
}
#endif

// The headless engine on an input script, in the game's 800 x 600 window (full screen unless
// another display mode is given), with nothing an earlier test of this process left: no key or button held or
// queued, no release latched, the program's own colours rather than the device's.
inline void StartHeadlessWindow(const std::string& script, int displayMode = vx::FullScreenMode)
{
    std::string error;
    ASSERT_TRUE(plat::StartHeadless(script, &error)) << error;
    vx::FlushKeys();
    vx::FlushMouse();
    vx::MouseReleased(1);
    vx::SetClearColor(0);
    vx::SetDrawColourARGB(0xFFFFFFFF);
    vx::SetGraphicMode(800, 600, 32, displayMode, vx::NoWindowBoxes);
}

// The same, its first frame step taken.
inline void StartHeadlessEngine(const std::string& script)
{
    ASSERT_NO_FATAL_FAILURE(StartHeadlessWindow(script));
    ASSERT_EQ(vx::FrameStep(), 1);
}

// Everything the engine made released, and the window's flags as a fresh process has them.
inline void StopHeadlessEngine()
{
    vx::ShutdownEngine();
    vx::DestroyDXWindow();
    vx::ActiveFlag() = 1;
    vx::RestoreFlag() = 0;
}
