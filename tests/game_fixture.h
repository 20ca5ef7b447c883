// The game on a headless engine: a private working folder holding the built game data, the
// game's graphic mode, the playfield and every asset loaded, and a fixed seed.
#pragma once

#include "game/game_state.h"
#include "graphics_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { StartGame("100000 end\n"); }
    void TearDown() override
    {
        StopHeadlessEngine();
        std::filesystem::current_path(oldFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Starts the engine with an input script in a fresh working folder. With `withData` the
    // folder gets the build's data/MV.VPF and data/levels.mv (as links) and the assets are
    // loaded; without it the folder is empty and nothing is loaded.
    void StartGame(const std::string& script, bool withData = true)
    {
        std::memset(static_cast<void*>(&game), 0, sizeof game);
        oldFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "marivole_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::current_path(folder);
        if (withData) {
            std::filesystem::create_directory(folder / "data");
            for (const char* name : {"MV.VPF", "levels.mv"})
                std::filesystem::create_symlink(std::filesystem::path(MARIVOLE_GAME_DIR) / "data" / name,
                                                folder / "data" / name);
        }
        ASSERT_NO_FATAL_FAILURE(StartHeadlessEngine(script));
        vx::SeedRnd(20050307);
        SetPlayfield();
        if (withData) {
            LoadAssets();
            vx::SelectFont(game.gameFont);
        }
    }

    std::filesystem::path folder;
    std::filesystem::path oldFolder;
};
