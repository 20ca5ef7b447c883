// Playing a recorded game again: in the window for the player to watch (from the command line,
// the highscore table or the menu's attract mode), or without a window to check that it ends as
// recorded. The game's own procedures play it; only their input comes from the recording.
#include "game/game_data.h"
#include "game/game_speed.h"
#include "game/game_state.h"
#include "game/level_sets.h"
#include "game/music.h"
#include "game/options.h"
#include "game/player_settings.h"
#include "game/replays.h"

#include <cinttypes>
#include <cstdio>

using namespace vx;

// Fast-forward shows one frame in this many.
constexpr int FastForwardStep = 4;

static struct {
    const Replay* replay;
    WatchMode mode;
    int firstDifference;        // frame of the first digest that differs, -1 while none
    bool fast;
    bool paused;
    int quietFrames;            // attract mode: frames before the player's input counts
} watch;

static void Caption()
{
    if (watch.mode == WatchVerify)
        return;
    int red = DrawColourRed(), green = DrawColourGreen(), blue = DrawColourBlue();
    SetDrawColour(255, 255, 255, 255);
    VString text = "replay";
    // The keys are told for the first seconds; after that the caption keeps out of the boat's way.
    if (watch.mode == WatchViewer && watch.fast)
        text = "replay  >> fast";
    else if (watch.mode == WatchViewer && JournalFrames() < 300)
        text = "replay   (hold F: fast, P: pause, Esc: leave)";
    DrawShadowText(8, game.H - 52, text, false, false);
    SetDrawColour(red, green, blue, 255);
}

// The viewer's pause: the frozen frame stays on screen until P, Escape or the window's close.
static void HoldPaused()
{
    PauseGameMusic(true);
    while (watch.paused) {
        int message;
        while ((message = PumpMessages()) == MessageHandled) {
        }
        if (message == QuitRequested || LiveKeyHit(KeyEscape)) {
            JournalCutShort();
            watch.paused = false;
        }
        if (LiveKeyHit(KeyP))
            watch.paused = false;
        Delay(15);
    }
    PauseGameMusic(false);
}

static void EachFrame()
{
    int frames = JournalFrames();
    if (watch.mode == WatchVerify && watch.firstDifference < 0 && frames > 0 &&
        frames % ReplayDigestInterval == 0) {
        size_t i = size_t(frames / ReplayDigestInterval) - 1;
        if (i < watch.replay->digests.size() && watch.replay->digests[i] != uint32_t(GameStateDigest()))
            watch.firstDifference = frames;
    }
    if (watch.mode == WatchAttract) {
        // The click or key that ended the menu's wait is not yet the one that ends the show.
        if (watch.quietFrames > 0)
            watch.quietFrames--;
        if (LiveInputSeen() && watch.quietFrames == 0)
            JournalCutShort();
        return;
    }
    if (watch.mode == WatchViewer) {
        if (LiveKeyHit(KeyEscape)) {
            JournalCutShort();
            return;
        }
        if (LiveKeyHit(KeyP)) {
            watch.paused = true;
            HoldPaused();
        }
        watch.fast = LiveKeyDown('F') != 0;
        frameWaitSkipped = watch.fast && frames % FastForwardStep != 0;
        SetDrawingSkipped(frameWaitSkipped ? 1 : 0);
    }
}

// The replay's levels are those of the set played, the game folder's or one of the player's in
// levels/, whichever has the digest it was recorded with.
static bool SameData(const Replay& r, LevelSet* set, std::string* error)
{
    if (!FindLevelSet(r.levelDigest, set)) {
        *error = "this replay was recorded with another level file (data/levels.mv); it cannot "
                 "be played with this one";
        return false;
    }
    if (r.packDigest != PackDigest()) {
        *error = "this replay was recorded with another pack (data/MV.VPF); it cannot be played "
                 "with this one";
        return false;
    }
    return true;
}

static bool firstVersionPlaying;

bool FirstVersionReplayPlaying()
{
    return firstVersionPlaying;
}

// Plays the game's levels from the replay's start; the live game is put back afterwards.
static bool PlayBack(const Replay& r, WatchMode mode)
{
    std::vector<uint8_t> live = SaveGameSnapshot();
    uint32_t liveSeed;
    uint64_t liveDraws;
    RndPosition(&liveSeed, &liveDraws);

    if (!LoadGameSnapshot(r.snapshot) || !JournalPlay(r.journal.data(), int(r.journal.size()))) {
        LoadGameSnapshot(live);
        return false;
    }
    SetRndPosition(r.seed, r.draws);
    // Play reads the recorded player's keys, and a showing goes at the speed it was played at.
    activeKeys = r.keys;
    firstVersionPlaying = r.fileVersion < 2;
    if (mode != WatchVerify)
        BeginReplayPace(r.gameSpeed);
    watch = {};
    watch.replay = &r;
    watch.mode = mode;
    watch.firstDifference = -1;
    watch.quietFrames = mode == WatchAttract ? 30 : 0;
    frameWaitSkipped = mode == WatchVerify;
    SetDrawingSkipped(mode == WatchVerify ? 1 : 0);
    SetFrameHook(EachFrame);
    SetFlipHook(Caption);

    PlayLevels();

    SetFrameHook(nullptr);
    SetFlipHook(nullptr);
    JournalStop();
    SetDrawingSkipped(0);
    frameWaitSkipped = false;
    if (mode != WatchVerify)
        EndGamePace();
    activeKeys = playerSettings.keys;
    firstVersionPlaying = false;

    if (mode != WatchVerify) {
        // The bricks this showing broke go back, read again but never written: a showing leaves
        // the files as they were. Then the game the player left comes back.
        ResetBalls();
        ReadLevels();
        LoadGameSnapshot(live);
        SetRndPosition(liveSeed, liveDraws);
    }
    return true;
}

// The replay's set is played for its length; the set the player chose comes back after it.
static std::string EnterReplaySet(const LevelSet& set)
{
    const std::string live = PlayedSet().gameFolder ? "" : PlayedSet().levelFile;
    if (set.levelFile != PlayedSet().levelFile) {
        PlayLevelSet(set.gameFolder ? "" : set.levelFile);
        ReadLevels();
    }
    return live;
}

static void LeaveReplaySet(const std::string& live)
{
    const std::string now = PlayedSet().gameFolder ? "" : PlayedSet().levelFile;
    if (now != live) {
        PlayLevelSet(live);
        ReadLevels();
    }
}

bool WatchReplay(const std::string& path, WatchMode mode, std::string* error)
{
    static Replay r;
    LevelSet set;
    if (!ReadReplayFile(path.c_str(), &r, error) || !SameData(r, &set, error))
        return false;
    DebugLog(Concat("replay: showing ", path.c_str()));
    const std::string live = EnterReplaySet(set);
    bool played = PlayBack(r, mode);
    LeaveReplaySet(live);
    if (!played) {
        *error = "damaged replay (its start does not fit this game)";
        return false;
    }
    DebugLog(Concat(Concat("replay: ended after ", Str(JournalFrames())), " frames"));
    return true;
}

//------------------------------------------------------------------------------------------------
// marivole --replay FILE [--verify]
//------------------------------------------------------------------------------------------------

static int exitCode;

static void PrintEnd(const char* what, int32_t level, int32_t lives, uint32_t score, uint64_t digest)
{
    printf("%s: level %d, lives %d, score %u, state %016" PRIx64 "\n", what, int(level) + 1,
           int(lives), unsigned(score), digest);
}

// Checking a game writes nothing anywhere: not the table, not the level file, not the log.
int VerifyReplay(const std::string& path)
{
    SetDebugLogSkipped(1);
    RunHeadless();
    SetGraphicMode(800, 600, 32, FullScreenMode, NoWindowBoxes);
    SetPlayfield();
    ReadAssets();
    SelectFont(game.gameFont);
    static Replay r;
    std::string error;
    LevelSet set;
    if (!ReadReplayFile(path.c_str(), &r, &error) || !SameData(r, &set, &error)) {
        fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    EnterReplaySet(set);
    if (!PlayBack(r, WatchVerify)) {
        fprintf(stderr, "%s: damaged replay (its start does not fit this game)\n", path.c_str());
        return 2;
    }
    uint64_t digest = GameStateDigest();
    bool same = watch.firstDifference < 0 && JournalFrames() == r.frames &&
                game.currentLevel == r.endLevel && game.lives == r.endLives &&
                game.score == r.endScore && digest == r.endDigest;
    PrintEnd("recorded", r.endLevel, r.endLives, r.endScore, r.endDigest);
    PrintEnd("replayed", game.currentLevel, game.lives, game.score, digest);
    printf("frames: %d recorded, %d replayed\n", int(r.frames), JournalFrames());
    if (same) {
        printf("the replay ends as recorded\n");
        return 0;
    }
    int frame = watch.firstDifference >= 0 ? watch.firstDifference : JournalFrames();
    printf("the replay differs: first at frame %d (it still matched at frame %d)\n", frame,
           frame - ReplayDigestInterval < 0 ? 0 : frame - ReplayDigestInterval);
    return 1;
}

static void VerifyMain()
{
    exitCode = VerifyReplay(options.replayPath);
}

// Watching, like checking, writes nothing.
static void ViewerMain()
{
    SetDebugLogSkipped(1);
    SetGraphicMode(800, 600, 32, options.fullScreen == 0 ? WindowedMode : FullScreenMode, NoWindowBoxes);
    SetPlayfield();
    SetWindowTitle(Concat("Marivole", GameVersion));
    SetWindowIcon(101);
    HidePointer();
    ReadAssets();
    SelectFont(game.gameFont);
    std::string error;
    if (!WatchReplay(options.replayPath, WatchViewer, &error)) {
        fprintf(stderr, "marivole: %s: %s\n", options.replayPath.c_str(), error.c_str());
        exitCode = 2;
    }
    ShowPointer();
}

int ReplayMain(int argc, char** argv)
{
    exitCode = 0;
    int code = RunProgram(argc, argv, options.verify ? VerifyMain : ViewerMain);
    return code ? code : exitCode;
}
