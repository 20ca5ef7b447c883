// The game on a headless engine: a private working folder holding the built game data, the
// game's graphic mode, the playfield and every asset loaded, and a fixed seed; and probes of the
// game's voice pools.
#pragma once

#include "game/game_state.h"
#include "graphics_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { StartGame("100000 end\n"); }
    void TearDown() override
    {
        StopHeadlessEngine();
        scratch.Remove();
    }

    // Starts the engine with an input script in a fresh working folder. With `withData` the
    // folder gets the build's data/MV.VPF, data/MUSIC.VPF and data/levels.mv (as links) and the assets are
    // loaded; without it the folder is empty and nothing is loaded.
    void StartGame(const std::string& script, bool withData = true)
    {
        std::memset(static_cast<void*>(&game), 0, sizeof game);
        ASSERT_TRUE(scratch.MakeAndEnter("marivole_test_"));
        folder = scratch.path;
        if (withData)
            LinkGameData(folder / "data", {"MV.VPF", "MUSIC.VPF", "levels.mv"});
        ASSERT_NO_FATAL_FAILURE(StartHeadlessEngine(script));
        vx::SeedRnd(20050307);
        SetPlayfield();
        if (withData) {
            LoadAssets();
            vx::SelectFont(game.gameFont);
        }
    }

    TestFolder scratch;
    std::filesystem::path folder;
};

// How many copies of a voice pool are playing, and all of them stopped.
inline int VoicesPlaying(const int* pool)
{
    int n = 0;
    for (int i = 0; i < VoiceCount; i++)
        n += vx::SoundIsPlaying(pool[i]) ? 1 : 0;
    return n;
}

inline void SilenceVoices(const int* pool)
{
    for (int i = 0; i < VoiceCount; i++)
        vx::SoundStop(pool[i]);
}
