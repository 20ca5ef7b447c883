// The game as the benchmarks start it, as the tests' fixture does: a private working folder
// holding the game data of a build (linked, not copied), the headless engine, the 800 x 600
// mode, a fixed seed and every asset loaded. Any failure ends the benchmark.
#pragma once

#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "game/game_state.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Starts the game on the data in gameDir/data; returns the working folder made for it.
inline std::filesystem::path StartHeadlessGame(const std::filesystem::path& gameDir, const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    std::filesystem::path folder = pattern;
    std::filesystem::current_path(folder);
    std::filesystem::create_directory(folder / "data");
    for (const char* name : {"MV.VPF", "levels.mv"})
        std::filesystem::create_symlink(gameDir / "data" / name, folder / "data" / name);
    std::string error;
    if (!plat::StartHeadless("100000000 end\n", &error)) {
        std::fprintf(stderr, "headless engine: %s\n", error.c_str());
        std::exit(1);
    }
    vx::SetGraphicMode(800, 600, 32, vx::FullScreenMode, vx::NoWindowBoxes);
    vx::FrameStep();
    vx::SeedRnd(20050307);
    SetPlayfield();
    LoadAssets();
    vx::SelectFont(game.gameFont);
    return folder;
}

// Shuts the engine down and removes the folder StartHeadlessGame made.
inline void StopHeadlessGame(const std::filesystem::path& folder)
{
    vx::ShutdownEngine();
    std::error_code ignored;
    std::filesystem::current_path(folder.parent_path(), ignored);
    std::filesystem::remove_all(folder, ignored);
}
