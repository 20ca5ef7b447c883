// One frame of the level editor, input to flip, headless with the real assets, beside the play
// frame's budget of 1/60 s. Three set-ups: the canvas with a full level (510 bricks, every
// overlay on, the panel and its thumbnails), the same while a drag paints a cell every frame (so
// the level's checks and its thumbnail are worked out again each time), and the overview of all
// 100 levels. Ends with each set-up's share of the frame budget.
#include "engine/vantrex.h"
#include "engine/platform/headless_control.h"
#include "game/editor/editor.h"
#include "game/editor/editor_screen.h"
#include "game/game_state.h"

#include <benchmark/benchmark.h>

#include "headless_game.h"
#include "rate_reporter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

struct Editor {
    std::filesystem::path folder;
    Editor() : folder(StartHeadlessGame(MARIVOLE_GAME_DIR, "marivole_bench_editor"))
    {
        std::string error;
        if (!OpenEditedSet((folder / "bench.mv").string(), &error)) {
            std::fprintf(stderr, "bench_editor: %s\n", error.c_str());
            std::exit(1);
        }
        // Every level full, of every look and kind: the thumbnails and checks have the most to do.
        const int kinds[] = {Plain, Cracked, Triple, Strong, DecorKind};
        for (int level = 0; level < LevelCount; level++)
            for (int cell = 0; cell < CellCount; cell++)
                PaintCell(editedSet.bricks[level], cell,
                          {cell % 32, kinds[(cell / 7 + level) % 5], 1.0f});
        ResetHistory(editedSet.history, editedSet.bricks, editedSet.info);
        BeginEditorScreen();
    }
    ~Editor()
    {
        EndEditorScreen(false);
        StopHeadlessGame(folder);
    }
};

Editor* started = nullptr;

void TheEditor()
{
    if (!started)
        started = new Editor;
    editor.overview = false;
    editor.help = false;
}

void CountFrames(benchmark::State& state)
{
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

bool EditorFrameOnce(benchmark::State& state)
{
    vx::FrameStep();
    if (EditorFrame() == EditorFrameResult::Stay)
        return true;
    state.SkipWithError("the editor left during the run");
    return false;
}

void BM_EditorFrame_Canvas(benchmark::State& state)
{
    TheEditor();
    for (auto _ : state)
        if (!EditorFrameOnce(state))
            break;
    CountFrames(state);
}

void BM_EditorFrame_Painting(benchmark::State& state)
{
    TheEditor();
    int n = 0;
    for (auto _ : state) {
        // What a drag does between two frames: a cell changed, the caches stale.
        const int cell = n++ % CellCount;
        PaintCell(CurrentCells(), cell, {n % 32, (n & 1) ? Plain : Strong, 1.0f});
        NoteEdited();
        if (!EditorFrameOnce(state))
            break;
    }
    CountFrames(state);
}

void BM_EditorFrame_Overview(benchmark::State& state)
{
    TheEditor();
    editor.overview = true;
    for (auto _ : state)
        if (!EditorFrameOnce(state))
            break;
    CountFrames(state);
    editor.overview = false;
}

BENCHMARK(BM_EditorFrame_Canvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame_Painting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame_Overview)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5", minTime[] = "--benchmark_min_time=1";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, minTime, aggregates});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RateReporter reporter("frames/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"Canvas", "Painting", "Overview"}) {
        const double rate = reporter.Rate(std::string("BM_EditorFrame_") + name);
        if (rate <= 0)
            continue;
        const double ms = 1000.0 / rate;
        std::printf("%-9s %7.3f ms per frame, %5.1f%% of the %.2f ms frame budget\n", name, ms,
                    100.0 * ms / kFrameBudgetMs, kFrameBudgetMs);
    }
    benchmark::Shutdown();
    delete started;
    return 0;
}
