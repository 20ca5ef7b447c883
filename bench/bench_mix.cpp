// The sound mix of a busy minute of play, measured from the headless backend's capture of the
// mixer's output: the peak, the share of samples in the mixer's soft bend (above 29500, where
// it stops passing the mix through unchanged), and the loudness of every second as its RMS level
// in dBFS over both channels.
//
// The busy minute: level 45 ("Rainbow reef", 272 bricks, put back whenever fewer than 60 are
// left) with all 16 balls in flight at speed 9, a dozen seagulls about, the cannon firing every
// quarter second, and whatever bonuses the broken bricks drop and the boat, following the lowest
// ball, happens to catch. Then, for comparison, a minute of the worst set-up of bench_play (510
// bricks, 16 balls at speed 16, 510 seagulls, every table busy), which no real level comes near.
// It measures; it never fails. The goal: peak at most -1 dBFS, under 0.1% of samples in the
// bend, a typical (median) second near -18 dBFS.
#include "engine/vantrex.h"
#include "engine/platform/headless_control.h"
#include "game/game_state.h"
#include "tests/play_setups.h"

#include "headless_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

constexpr int BusyLevel = 44;
constexpr int Frames = 60 * 60;
constexpr int Knee = 29500;

struct Busy {
    play_setups::Placer placer;
    Brick savedBricks[CellCount];
    int frame = 0;
};

void LaunchBall(int i)
{
    Ball& b = game.balls[i];
    b.x = 30.0f + 47.0f * float(i);
    b.y = float(game.brickAreaHeight) + 24.0f + float(i % 3) * 8.0f;
    b.angle = 140.0f + 5.0f * float(i);
    b.speed = 9.0f;
    b.active = true;
}

void ArmBusy(Busy& busy)
{
    game.levelNumber = BusyLevel;
    ResetGame();
    for (Seagull& s : game.seagulls) s.state = Absent;
    SetupLevel(BusyLevel);
    std::memcpy(busy.savedBricks, game.bricks[BusyLevel], sizeof busy.savedBricks);
    for (int i = 0; i < MaxBalls; i++) LaunchBall(i);
    game.ballsInPlay = MaxBalls;
    SyncProbes();
    game.framePhase = 0;
}

void KeepBusy(Busy& busy)
{
    busy.frame += 1;
    int left = 0;
    for (const Brick& b : game.bricks[BusyLevel]) left += b.kind != Empty && b.kind != Strong;
    if (left < 60) std::memcpy(game.bricks[BusyLevel], busy.savedBricks, sizeof busy.savedBricks);
    const Ball* lowest = nullptr;
    for (int i = 0; i < MaxBalls; i++) {
        Ball& b = game.balls[i];
        if (!b.active || b.y > game.paddleY - 20) LaunchBall(i);
        if (!lowest || b.y > lowest->y) lowest = &b;
    }
    game.ballsInPlay = MaxBalls;
    SyncProbes();
    game.lives = 3;
    game.paddleX = std::clamp(lowest->x, 64.0f, game.W - 64.0f);
    int flying = 0;
    for (const Seagull& s : game.seagulls) flying += s.state != Absent;
    for (Seagull& s : game.seagulls)
        if (flying < 12 && s.state == Absent) play_setups::PlaceSeagull(s, busy.placer), flying++;
    game.cannonOn = true;
    if (busy.frame % 15 == 0) plat::PostMessage({plat::WM_KEYDOWN, KeySpace, 1});
    if (busy.frame % 15 == 1) plat::PostMessage({plat::WM_KEYUP, KeySpace, 0xC0000001u});
}

struct Figures {
    int peak = 0;
    double peakSecond = 0;
    long long samples = 0, bent = 0;
    std::vector<double> seconds;    // RMS dBFS of each second
    double sum = 0;                 // of squares, for the second under way
    long long inSecond = 0;

    void Add(const std::vector<int16_t>& capture)
    {
        for (int16_t s : capture) {
            int size = std::abs(int(s));
            if (size > peak) peak = size, peakSecond = double(samples) / (2 * 44100.0);
            bent += size > Knee;
            samples++;
            sum += double(s) * double(s);
            if (++inSecond == 2 * 44100) {
                seconds.push_back(10 * std::log10(std::max(sum / double(inSecond), 1e-3) / (32768.0 * 32768.0)));
                sum = 0;
                inSecond = 0;
            }
        }
    }
};

double Db(int size)
{
    return size > 0 ? 20 * std::log10(size / 32768.0) : -999.0;
}

void Print(const char* what, const Figures& f)
{
    std::vector<double> sorted = f.seconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s: peak %.2f dBFS (at %.2f s), %.4f%% of samples in the soft bend, loudness per second "
                "(RMS dBFS) median %.1f, quietest %.1f, loudest %.1f\n",
                what, Db(f.peak), f.peakSecond, 100.0 * double(f.bent) / double(std::max(f.samples, 1LL)),
                sorted.empty() ? 0 : sorted[sorted.size() / 2], sorted.empty() ? 0 : sorted.front(),
                sorted.empty() ? 0 : sorted.back());
    for (size_t i = 0; i < f.seconds.size(); i++)
        std::printf("%6.1f%s", f.seconds[i], i % 10 == 9 || i + 1 == f.seconds.size() ? "\n" : "");
}

// A minute of play in one set-up; the capture is taken every ten seconds, within what the
// headless device keeps.
template <typename Keep>
Figures PlayMinute(Keep keep)
{
    Figures figures;
    plat::ClearHeadlessAudioCapture();
    for (int frame = 1; frame <= Frames; frame++) {
        keep();
        vx::FrameStep();
        PlayResult result;
        if (!PlayFrame(&result)) {
            std::fprintf(stderr, "the level ended at frame %d\n", frame);
            std::exit(1);
        }
        WaitFrame();
        if (frame % 600 == 0) {
            figures.Add(plat::HeadlessAudioCapture());
            plat::ClearHeadlessAudioCapture();
        }
    }
    return figures;
}

}  // namespace

// Another game folder may be named, to compare the mix of another build's data.
int main(int argc, char** argv)
{
    const std::filesystem::path folder =
        StartHeadlessGame(std::filesystem::absolute(argc > 1 ? argv[1] : MARIVOLE_GAME_DIR), "marivole_mix");
    Restart(game.seagullsSound);   // the seagulls' loop plays under every level, as in the game

    Busy busy;
    ArmBusy(busy);
    Figures busyMinute = PlayMinute([&] { KeepBusy(busy); });
    Print("busy minute", busyMinute);

    play_setups::Setups worst;
    play_setups::ArmWorst(worst);
    Figures worstMinute = PlayMinute([&] { play_setups::KeepWorstBusy(worst); });
    Print("worst set-up", worstMinute);

    StopHeadlessGame(folder);
    return 0;
}
