// The game's command line. Without options it is the game as it always was; the options choose
// where the player's files go, window or full screen, and whether to show or check a recorded
// game, or the level editor, instead.
#include "game/game_state.h"
#include "game/options.h"
#include "game/player_settings.h"

#include <cstdio>
#include <cstring>

// Filled in by ParseCommandLine; any option not given on the command line keeps the value it
// already has.
Options options;

// Writes the usage text to `out`: stdout when --help asks for it, stderr after a bad command line.
static void PrintUsage(FILE* out)
{
    fprintf(out,
            "usage: marivole [--window | --fullscreen] [--home DIR] [--levels FILE]\n"
            "                [--replay FILE [--verify] | --edit [FILE]]\n"
            "  --window         play in a window this time (the settings are not changed)\n"
            "  --fullscreen     play full screen this time (the settings are not changed)\n"
            "  --home DIR       keep the player's files (highscores, saved game, screenshots,\n"
            "                   replays, debug log) in DIR\n"
            "                   (default: $MARIVOLE_HOME, else $XDG_DATA_HOME/marivole,\n"
            "                   else ~/.local/share/marivole)\n"
            "  --levels FILE    play the level set FILE (a level file, its titles in the .txt\n"
            "                   beside it), with its own highscores and saved game\n"
            "  --replay FILE    show a recorded game: hold F to fast-forward, P pauses,\n"
            "                   Escape leaves\n"
            "  --verify         with --replay: play it without a window as fast as possible\n"
            "                   and check that it ends as recorded (exit 0), or say the first\n"
            "                   frame where it differs (exit 1)\n"
            "  --edit [FILE]    open the level editor on the set FILE (made when it does not\n"
            "                   exist), or on the set played; the shipped levels are never\n"
            "                   changed: editing them starts a copy in levels/ of the\n"
            "                   player's folder\n"
            "  --version        the game's and the engine's versions\n"
            "  --help           this text\n");
}

// The controls, with the keys of play as the settings file binds them now.
static void PrintControls(FILE* out)
{
    // Keys are read from the settings file as it is now, so a player who rebound them sees their
    // own keys rather than the defaults.
    const KeyBindings keys = ReadSettingsFile(nullptr).keys;
    // Turns an action into the name of the key bound to it, for building the lines below.
    auto key = [&keys](int action) { return KeyName(keys.key[action]); };
    struct Line {
        std::string keys;
        const char* what;
    };
    const Line lines[] = {
        {key(ActionLeft) + " / " + key(ActionRight), "steer the boat (or move the mouse)"},
        {key(ActionFire) + ", left click", "serve the ball; fire the cannon once caught"},
        {key(ActionNudgeLeft) + " / " + key(ActionNudgeRight), "nudge the first ball's course"},
        {key(ActionPause) + " or F1", "pause"},
        {key(ActionScreenshot), "save a screenshot"},
        {"Escape", "leave the level; the game is saved"},
        {"M", "sound off and on"},
        {"+ / -", "volume up and down"},
        {"Alt+Enter", "full screen or a window"},
    };
    // The keys of play come from the settings file; the other lines are fixed text.
    fprintf(out, "\ncontrols (the keys of play are bound under [keys] in settings.ini):\n");
    // %-16s pads the key column to 16 characters so the descriptions line up; a longer key text
    // pushes its description to the right.
    for (const Line& line : lines)
        fprintf(out, "  %-16s %s\n", line.keys.c_str(), line.what);
    fprintf(out, "  with a gamepad: the left stick or the d-pad steers, A serves, fires and\n"
                 "  chooses, the shoulders nudge, Start pauses, B or Back is Escape\n");
}

// Reads the arguments left to right, so a later --window or --fullscreen overrides an earlier one.
// Returns 0 after printing help or the version, 2 on a bad command line, and -1 when the game
// should start.
int ParseCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // Options that need a value only match when one follows; if none does, they fall through
        // to the error branch.
        bool hasValue = i + 1 < argc;
        // --help stops at once, so arguments after it are never checked.
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            PrintUsage(stdout);
            PrintControls(stdout);
            return 0;
        } else if (strcmp(arg, "--version") == 0) {
            printf("Marivole %s\nVantrex engine %s\n", GameVersion, vx::EngineVersion());
            return 0;
        } else if (strcmp(arg, "--window") == 0) {
            options.fullScreen = 0;
        } else if (strcmp(arg, "--fullscreen") == 0) {
            options.fullScreen = 1;
        } else if (strcmp(arg, "--home") == 0 && hasValue) {
            // ++i consumes the value so it is not read as an option. Unlike --edit, a value that
            // starts with "--" is taken here as well.
            options.home = argv[++i];
        } else if (strcmp(arg, "--levels") == 0 && hasValue) {
            options.levelsPath = argv[++i];
        } else if (strcmp(arg, "--replay") == 0 && hasValue) {
            options.replayPath = argv[++i];
        } else if (strcmp(arg, "--verify") == 0) {
            options.verify = true;
        } else if (strcmp(arg, "--edit") == 0) {
            options.edit = true;
            // The file is optional: what follows is one unless it is the next option.
            if (hasValue && strncmp(argv[i + 1], "--", 2) != 0)
                options.editPath = argv[++i];
        } else {
            // An option that needs a value but came last gets "missing value after"; anything else
            // is reported as unknown.
            fprintf(stderr, "marivole: %s '%s'\n",
                    (strcmp(arg, "--home") == 0 || strcmp(arg, "--replay") == 0 || strcmp(arg, "--levels") == 0)
                        ? "missing value after" : "unknown option", arg);
            PrintUsage(stderr);
            return 2;
        }
    }
    // Checked after the loop, so --verify and --replay may come in either order.
    if (options.verify && options.replayPath.empty()) {
        fprintf(stderr, "marivole: --verify needs --replay FILE\n");
        return 2;
    }
    // Reached only when the --verify check passed, so a command line that breaks both rules
    // reports the --verify error.
    if (options.edit && !options.replayPath.empty()) {
        fprintf(stderr, "marivole: --edit and --replay cannot be used together\n");
        PrintUsage(stderr);
        return 2;
    }
    // -1 tells the caller to go on and start the game with `options` as set.
    return -1;
}
