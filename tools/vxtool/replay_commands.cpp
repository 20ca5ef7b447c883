// vxtool replay: what a Marivole replay holds, and whether it still plays as recorded.
#include "commands.h"
#include "engine/vantrex.h"
#include "game/game_state.h"
#include "game/replays.h"

#include <unistd.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The help text goes to stdout when asked for and to stderr after wrong arguments.
static void Help(FILE* to)
{
    fputs("usage: vxtool replay info FILE\n"
          "       vxtool replay verify FILE [--game-dir DIR]\n\n"
          "info prints a replay's header: when it was recorded, its levels, score, lives, how it\n"
          "ended, how long it lasts, the game speed it was played at and its keys when they are\n"
          "not the defaults. verify plays it without a window as fast as the machine\n"
          "allows, with the game data under DIR (data/MV.VPF, data/levels.mv; default: the\n"
          "current folder), and prints how it ends: exit 0 when it ends as recorded, 1 when it\n"
          "does not (with the first frame that differs), 2 when it cannot be played. It writes\n"
          "nothing, in DIR or anywhere else.\n", to);
}

static int Info(const std::string& path)
{
    Replay r;
    std::string error;
    // On failure ReadReplayFile fills error, and the exit code is 2, the same as "cannot be
    // played" in verify.
    if (!ReadReplayFile(path.c_str(), &r, &error)) {
        fprintf(stderr, "vxtool: %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    // recordedAt is read as Unix seconds and printed in UTC with gmtime_r, so the date does not
    // depend on the local time zone.
    time_t at = time_t(r.recordedAt);
    struct tm utc;
    gmtime_r(&at, &utc);
    char date[32];
    strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    // The length assumes 60 frames a second. For example, 7530 frames give 125 seconds, printed as
    // 2:05.
    int seconds = r.frames / 60;
    printf("recorded:  %s\n", date);
    // The stored levels are printed one higher, so a stored 0 shows as level 1.
    printf("levels:    %d to %d\n", int(r.startLevel) + 1, int(r.endLevel) + 1);
    printf("score:     %u to %u\n", unsigned(r.startScore), unsigned(r.endScore));
    printf("lives:     %d to %d\n", int(r.startLives), int(r.endLives));
    printf("ending:    %s\n", ReplayEndingName(r.ending));
    printf("length:    %d:%02d (at 60 frames a second)\n", seconds / 60, seconds % 60);
    printf("frames:    %d\n", int(r.frames));
    printf("speed:     %d %%%s\n", int(r.gameSpeed), r.gameSpeed < 100 ? " (a slowed game)" : "");
    // Keys are printed only when they differ from a default KeyBindings. A key with no KeyName is
    // printed as its number.
    if (r.keys != KeyBindings()) {
        printf("keys:     ");
        for (int action = 0; action < ActionCount; action++)
            printf(" %s = %s%s", ActionSettingName(action),
                   KeyName(r.keys.key[action]).empty() ? std::to_string(r.keys.key[action]).c_str()
                                                       : KeyName(r.keys.key[action]).c_str(),
                   action + 1 < ActionCount ? "," : "\n");
    }
    printf("input:     %zu bytes\n", r.journal.size());
    // The three digests are printed as 16 hexadecimal digits each.
    printf("state:     %016" PRIx64 "\n", r.endDigest);
    printf("levels.mv: %016" PRIx64 "\n", r.levelDigest);
    printf("MV.VPF:    %016" PRIx64 "\n", r.packDigest);
    return 0;
}

int ReplayCommand(const Arguments& args)
{
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        Help(stdout);
        return 0;
    }
    if (args.size() == 2 && args[0] == "info")
        return Info(args[1]);
    // verify takes exactly FILE, or FILE --game-dir DIR. Any other shape falls through to the help
    // text on stderr.
    if (args.size() >= 2 && args[0] == "verify" &&
        (args.size() == 2 || (args.size() == 4 && args[2] == "--game-dir"))) {
        // The replay is named from where vxtool was started, the data from the game's folder.
        char* full = realpath(args[1].c_str(), nullptr);
        // The full path is taken before any chdir, so a relative FILE still names the same file
        // afterwards. If realpath fails, the path is kept as given.
        std::string path = full ? full : args[1];
        free(full);
        if (args.size() == 4 && chdir(args[3].c_str()) != 0) {
            fprintf(stderr, "vxtool: cannot enter the game folder %s\n", args[3].c_str());
            return 2;
        }
        int code = VerifyReplay(path);
        // Everything VerifyReplay printed is flushed to stdout before its exit code is returned.
        fflush(stdout);
        return code;
    }
    Help(stderr);
    return 2;
}
