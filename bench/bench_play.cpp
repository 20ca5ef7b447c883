// One frame of play, simulated and drawn headless with the real assets, in two set-ups: typical
// (level 1, one ball at speed 7) and worst (16 balls at speed 16 over a level of 510 bricks, all
// 510 seagulls flying, fog on, every effect table in use). The measured region is the frame step
// and one PlayFrame, what the level loop runs between two frame waits. Between frames, outside
// the measured region, the game's frame wait lets 1/60 s of virtual time pass (so sounds end as
// in play) and the set-up is topped up (tests/play_setups.h): the worst level gets its 510
// bricks back, its balls their speed of 16, its seagulls and effects their slots. Ends with each
// set-up's share of the 1/60 s frame budget. Each set-up runs at three output sizes (the
// window's 800 x 600, 1920 x 1080 and 2560 x 1440, the argument being the output's width): the
// engine draws the 800 x 600 world at the output's resolution.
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

struct OutputSize {
    int width, height;
};
const OutputSize outputSizes[] = {{800, 600}, {1920, 1080}, {2560, 1440}};

// Sets the headless output to the size named by the benchmark's argument (its width) and lets
// the engine follow it before the measured frames.
void UseOutputSize(benchmark::State& state)
{
    for (const OutputSize& size : outputSizes)
        if (size.width == state.range(0))
            plat::SetHeadlessOutputSize(size.width, size.height);
    vx::FrameStep();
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
    UseOutputSize(state);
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
    UseOutputSize(state);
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

BENCHMARK(BM_PlayFrame_Worst)->Arg(800)->Arg(1920)->Arg(2560)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrame_Typical)->Arg(800)->Arg(1920)->Arg(2560)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RateReporter reporter("frames/s");
    RunRepeatedBenchmarks(argc, argv, reporter);
    const char* names[2] = {"Worst", "Typical"};
    for (const OutputSize& size : outputSizes) {
        double shares[2] = {0, 0};
        for (int i = 0; i < 2; i++) {
            const double rate = reporter.Rate(std::string("BM_PlayFrame_") + names[i] + "/" +
                                              std::to_string(size.width));
            if (rate <= 0)
                continue;
            const double ms = 1000.0 / rate;
            shares[i] = 100.0 * ms / kFrameBudgetMs;
            std::printf("%4dx%-4d %-8s %7.3f ms per frame, %5.1f%% of the %.2f ms frame budget\n",
                        size.width, size.height, names[i], ms, shares[i], kFrameBudgetMs);
        }
        std::printf("%4dx%-4d frame budget used: worst %.1f%%, typical %.1f%%\n", size.width,
                    size.height, shares[0], shares[1]);
    }
    benchmark::Shutdown();
    delete started;
    return 0;
}
