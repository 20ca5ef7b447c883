// replaybot: a robot player that records Marivole games, for the demo replay the game shows in
// its menu and for the tests' replays. It plays headless and steers the boat under the lowest
// falling ball, clicking now and then to serve and fire; a clumsy robot also looks away at times
// and loses balls. Its games are recorded exactly as a player's are.
#include "engine/platform/headless_control.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"
#include "game/game_data.h"
#include "game/game_speed.h"
#include "game/game_state.h"
#include "game/options.h"
#include "game/player_settings.h"
#include "game/replays.h"
#include "tools/replaybot/robot_hand.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace vx;

static struct {
    std::string out;
    int frames = 3600;      // frames of play before the robot presses Escape
    uint32_t seed = 1;
    int level = 1;          // 1-based
    bool clumsy = false;
    int frame = 0;
    int code = 0;
} bot;

static void Key(bool down, int code)
{
    plat::PostMessage({down ? plat::WM_KEYDOWN : plat::WM_KEYUP, uint32_t(code), 0});
}

// After each frame is drawn: the input the next frame step will read.
static void Steer()
{
    int f = ++bot.frame;
    if (f == bot.frames)
        Key(true, KeyEscape);
    if (f == bot.frames + 1)
        Key(false, KeyEscape);

    float aim = RobotAim(f);
    // Now and then the clumsy robot steers for the wrong side for a while.
    if (bot.clumsy && (f / 240) % 3 == 2)
        aim = game.W - aim;
    int dx = RobotStep(aim);
    // Left button down for one frame in every twenty: serves and fires the cannon.
    plat::HeadlessMouseInput(dx, 0, f % 20 == 0 ? 1 : 0);
}

static void BotMain()
{
    RunHeadless();
    SetGraphicMode(800, 600, 32, FullScreenMode, NoWindowBoxes);
    SetPlayfield();
    LoadAssets();
    SelectFont(game.gameFont);
    SeedRnd(bot.seed);
    char folder[] = "/tmp/replaybot_XXXXXX";
    if (!mkdtemp(folder)) {
        fprintf(stderr, "replaybot: no scratch folder\n");
        bot.code = 1;
        return;
    }
    options.home = folder;
    if (bot.level > 1) {
        game.continueRequested = true;
        game.savedLevel = bot.level - 1;
        game.savedLives = 3;
        game.savedScore = 0;
        game.savedNextLife = ExtraLifeStep;
    }
    // Its Escape saves the game as a player's would; the game folder's own save stays as it was.
    const char* save = "data/mv.sav";
    bool hadSave = FileType(save) == 1;
    int saveFile = hadSave ? FileOpenRead(save) : 0;
    uint8_t saved[64] = {};
    int savedSize = saveFile ? FileReadBytes(saved, saveFile, 0, int(sizeof saved)) : 0;
    FileClose(saveFile);

    SetDrawingSkipped(1);
    SetFlipHook(Steer);
    PlayGame();
    SetFlipHook(nullptr);
    if (hadSave)
        FileReplace(save, saved, savedSize);
    else
        FileDelete(save);
    std::string made = ReplayFolder() + LastReplayName();
    std::string command;
    Replay r;
    std::string error;
    if (LastReplayName().empty() || !ReadReplayFile(made.c_str(), &r, &error)) {
        fprintf(stderr, "replaybot: no replay was recorded %s\n", error.c_str());
        bot.code = 1;
    } else {
        FileCopy(made.c_str(), bot.out.c_str());
        printf("%s: level %d to %d, score %u, lives %d, %d frames, %s\n", bot.out.c_str(),
               int(r.startLevel) + 1, int(r.endLevel) + 1, unsigned(r.endScore), int(r.endLives),
               int(r.frames), ReplayEndingName(r.ending));
    }
    FileDelete(made.c_str());
    FileDelete((ReplayFolder() + "table.txt").c_str());
    DeleteFolder(ReplayFolder().c_str());
    DeleteFolder(folder);
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) bot.frames = atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) bot.seed = uint32_t(strtoul(argv[++i], nullptr, 10));
        else if (a == "--level" && i + 1 < argc) bot.level = atoi(argv[++i]);
        else if (a == "--clumsy") bot.clumsy = true;
        else if (a == "--speed" && i + 1 < argc) playerSettings.gameSpeed = atoi(argv[++i]);
        else if (a[0] != '-' && bot.out.empty()) bot.out = a;
        else {
            fprintf(stderr, "usage: replaybot OUT.mvr [--frames N] [--seed S] [--level L] [--clumsy]\n"
                            "                [--speed 50..100]\n"
                            "  (run in the game's folder: it plays with data/MV.VPF and data/levels.mv)\n");
            return 2;
        }
    }
    if (bot.out.empty() || bot.frames < 1 || bot.level < 1 || bot.level > LevelCount ||
        !GameSpeedAllowed(playerSettings.gameSpeed)) {
        fprintf(stderr, "usage: replaybot OUT.mvr [--frames N] [--seed S] [--level L] [--clumsy]\n"
                        "                [--speed 50..100]\n");
        return 2;
    }
    // The output is named from where the robot was started.
    if (bot.out[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) bot.out = std::string(cwd) + "/" + bot.out;
    }
    // The robot's games write highscores and saves like a player's; they go to a folder of
    // their own, never beside the game (where a later start would take them for old scores).
    FindDataFolder();
    std::error_code error;
    std::string scratch = (std::filesystem::temp_directory_path(error) / "replaybot-XXXXXX").string();
    if (!mkdtemp(scratch.data()) || chdir(scratch.c_str()) != 0) {
        perror("replaybot: a scratch folder");
        return 1;
    }
    int code = RunProgram(argc, argv, BotMain);
    std::filesystem::remove_all(scratch, error);
    return code ? code : bot.code;
}
