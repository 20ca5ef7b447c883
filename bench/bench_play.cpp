// One frame of play, simulated and drawn headless with the real assets, in two set-ups: typical
// (level 1, one ball at speed 7) and worst (16 balls at speed 16 over a level of 510 bricks, all
// 510 seagulls flying, fog on, every effect table in use). The measured region is the frame step
// and one PlayFrame, what the level loop runs between two frame waits. Between frames, outside
// the measured region, the game's frame wait lets 1/60 s of virtual time pass (so sounds end as
// in play) and the set-up is topped up (tests/play_setups.h): the worst level gets its 510
// bricks back, its balls their speed of 16, its seagulls and effects their slots. Ends with each
// set-up's share of the 1/60 s frame budget.
#include "engine/vantrex.h"
#include "engine/platform/headless_control.h"
#include "game/game_state.h"
#include "tests/play_setups.h"

#include <benchmark/benchmark.h>

#include "headless_game.h"
#include "rate_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The game with the drawing colours the tests' fixture gives it.
struct Game {
    std::filesystem::path folder;
    Game() : folder(StartHeadlessGame(MARIVOLE_GAME_DIR, "marivole_bench"))
    {
        vx::SetClearColor(0);
        vx::SetDrawColourARGB(0xFFFFFFFF);
    }
    ~Game() { StopHeadlessGame(folder); }
};

// Started by the first benchmark that runs, shut down by main.
Game* started = nullptr;

void TheGame()
{
    if (!started)
        started = new Game;
}

// One measured frame; false, with the run marked failed, when the set-up let the level end.
bool PlayOneFrame(benchmark::State& state)
{
    PlayResult result = Cleared;
    vx::FrameStep();
    if (PlayFrame(&result))
        return true;
    state.SkipWithError("the level ended during the run");
    return false;
}

void BM_PlayFrame_Worst(benchmark::State& state)
{
    TheGame();
    play_setups::Setups setups;
    play_setups::ArmWorst(setups);
    for (auto _ : state) {
        state.PauseTiming();
        WaitFrame();
        play_setups::KeepWorstBusy(setups);
        state.ResumeTiming();
        if (!PlayOneFrame(state))
            break;
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlayFrame_Typical(benchmark::State& state)
{
    TheGame();
    play_setups::Setups setups;
    play_setups::ArmTypical(setups);
    for (auto _ : state) {
        state.PauseTiming();
        WaitFrame();
        play_setups::KeepTypicalGoing(setups);
        state.ResumeTiming();
        if (!PlayOneFrame(state))
            break;
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PlayFrame_Worst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrame_Typical)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RateReporter reporter("frames/s");
    RunRepeatedBenchmarks(argc, argv, reporter);
    double shares[2] = {0, 0};
    const char* names[2] = {"Worst", "Typical"};
    for (int i = 0; i < 2; i++) {
        const double rate = reporter.Rate(std::string("BM_PlayFrame_") + names[i]);
        if (rate <= 0)
            continue;
        const double ms = 1000.0 / rate;
        shares[i] = 100.0 * ms / kFrameBudgetMs;
        std::printf("%-8s %7.3f ms per frame, %5.1f%% of the %.2f ms frame budget\n", names[i], ms,
                    shares[i], kFrameBudgetMs);
    }
    std::printf("frame budget used: worst %.1f%%, typical %.1f%%\n", shares[0], shares[1]);
    benchmark::Shutdown();
    delete started;
    return 0;
}
