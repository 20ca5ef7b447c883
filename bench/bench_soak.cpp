// bench_soak: a robot plays the whole game headless for a long time (100 000 frames by default,
// about 28 minutes of play) through the intro, the menu, many games, name entries, the table
// and saves left with Escape, and prints the resident memory every five seconds. A game that
// keeps nothing per game or per screen stays flat; one that leaks climbs.
//
//   bench_soak [--frames N]     (run in the game's folder; bench/bench_soak.sh does)
//
// The player's files go to a scratch folder, and so does settings.ini.
#include "engine/platform/headless_control.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/options.h"
#include "game/player_files.h"
#include "tools/replaybot/robot_hand.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vx;
using Clock = std::chrono::steady_clock;

static struct {
    int frames = 100000;
    int frame = 0;
    int games = 0;
    int menuVisits = 0;
    int escapes = 0;
    int gameFrames = 0;         // frames of the game being played
    bool playing = false;
    Clock::time_point start, lastPrint;
    double firstMiB = 0, lastMiB = 0, mostMiB = 0;
} soak;

static double ResidentMiB()
{
    FILE* f = fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

static void Report()
{
    double mib = ResidentMiB();
    double seconds = std::chrono::duration<double>(Clock::now() - soak.start).count();
    if (soak.firstMiB == 0 && soak.frame > 0)
        soak.firstMiB = mib;
    soak.lastMiB = mib;
    if (mib > soak.mostMiB)
        soak.mostMiB = mib;
    printf("%6.0f s  frame %7d  games %4d  menu visits %4d  resident %7.1f MiB\n", seconds,
           soak.frame, soak.games, soak.menuVisits, mib);
    fflush(stdout);
}

static void Post(uint32_t message, uint32_t w, uint32_t l)
{
    plat::PostMessage({message, w, l});
}

// A key goes down now and comes up at the next frame, so the frame between sees it held.
static int held[8], heldCount;

static void Tap(int code)
{
    Post(plat::WM_KEYDOWN, uint32_t(code), 0);
    if (heldCount < 8)
        held[heldCount++] = code;
}

static void ReleaseKeys()
{
    for (int i = 0; i < heldCount; i++)
        Post(plat::WM_KEYUP, uint32_t(held[i]), 0);
    heldCount = 0;
}

static void Point(int x, int y)
{
    Post(plat::WM_MOUSEMOVE, 0, uint32_t(x) | uint32_t(y) << 16);
}

// In a level: steer under the lowest falling ball, clicking to serve and fire. Odd games the
// robot steers away and loses its balls quickly, so that many games end; every fourth game it
// leaves with Escape after a while, which saves it for Continue.
static void Play()
{
    soak.gameFrames++;
    if (soak.games % 4 == 0 && soak.gameFrames == 3000) {
        Tap(KeyEscape);
        soak.escapes++;
    }
    float aim = RobotAim(soak.frame);
    if (soak.games % 2 == 1 || (soak.frame / 300) % 4 == 3)
        aim = game.W - aim;
    int dx = RobotStep(aim);
    plat::HeadlessMouseInput(dx, 0, soak.frame % 20 == 0 ? 1 : 0);
}

// Outside a level, one step every 30 frames: point at a menu item, type a name, Enter (which
// names a score, leaves the table or chooses the item), then Enter again. Mostly a new game;
// every third round Continue, every fifth the highscore table. Escape is never pressed here.
static void Menus()
{
    plat::HeadlessMouseInput(0, 0, 0);
    if (soak.frame % 30 != 0)
        return;
    int round = soak.frame / 120;
    int item = round % 5 == 0 ? 2 : round % 3 == 0 ? 1 : 0;
    switch ((soak.frame / 30) % 4) {
    case 0: Point(400, 204 + 96 * item); break;
    case 1: for (char c : std::string("SOAK")) Tap(c); break;
    case 2: Tap(KeyEnter); break;
    case 3: Point(400, 204 + 96 * item); Tap(KeyEnter); break;
    }
}

static void Robot()
{
    soak.frame++;
    ReleaseKeys();
    if (std::chrono::duration<double>(Clock::now() - soak.lastPrint).count() >= 5.0) {
        soak.lastPrint = Clock::now();
        Report();
    }
    if (soak.frame == soak.frames)
        Post(plat::WM_CLOSE, 0, 0);
    bool playing = JournalRecording() != 0;
    if (playing && !soak.playing) {
        soak.games++;
        soak.gameFrames = 0;
    }
    if (!playing && soak.playing)
        soak.menuVisits++;
    soak.playing = playing;
    if (soak.frame < 30 && soak.frame % 2 == 0)
        Tap(KeySpace);      // through the intro
    else if (playing)
        Play();
    else
        Menus();
}

static void SoakMain()
{
    RunHeadless();
    soak.start = soak.lastPrint = Clock::now();
    Report();
    SetFlipHook(Robot);
    GameMain();
    SetFlipHook(nullptr);
    Report();
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            soak.frames = atoi(argv[++i]);
        } else {
            fprintf(stderr, "usage: bench_soak [--frames N]   (run in the game's folder)\n");
            return 2;
        }
    }
    FindDataFolder();
    std::error_code error;
    std::string scratch = (std::filesystem::temp_directory_path(error) / "soak-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        perror("bench_soak: a scratch folder");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    options.home = scratch;
    EnterPlayerFolder();
    int code = RunProgram(argc, argv, SoakMain);

    int rows = 0;
    for (const HighscoreRow& row : game.highscores)
        rows += row.score > 0 ? 1 : 0;
    printf("%d frames: %d games (%d left with Escape), %d menu visits, %d rows in the table\n",
           soak.frame, soak.games, soak.escapes, soak.menuVisits, rows);
    printf("resident memory: %.1f MiB after the first seconds, %.1f at the end, %.1f at most\n",
           soak.firstMiB, soak.lastMiB, soak.mostMiB);
    std::filesystem::remove_all(scratch, error);
    return code;
}
