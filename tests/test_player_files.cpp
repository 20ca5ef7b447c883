// Where the installed game keeps the player's files, the copy of an older highscore file, a player
// folder that cannot be written, and the command line's answers. Each case runs the built game
// headless in a scratch folder of its own, with the environment the case gives.
#include "engine/vantrex.h"
#include "game/data_file_key.h"
#include "tests/child_process.h"
#include "tests/shared_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A new game, served, steered, a screenshot (F11), Escape (which saves), then Quit.
const std::string ShortGame =
    "2 key down 32\n3 key up 32\n4 key down 32\n5 key up 32\n"
    "8 pointer 400 204\n9 button 0 down\n10 button 0 up\n20 button 1 down\n21 button 1 up\n"
    "30 mouse 40 0\n40 mouse -60 0\n100 mouse 30 0\n300 key down 122\n301 key up 122\n"
    "600 key down 27\n601 key up 27\n620 pointer 400 492\n621 button 0 down\n622 button 0 up\n"
    "623 button 1 down\n624 button 1 up\n";
// The intro skipped, then Quit from the menu.
const std::string QuitAtOnce =
    "2 key down 32\n3 key up 32\n4 key down 32\n5 key up 32\n"
    "8 pointer 400 492\n9 button 0 down\n10 button 0 up\n";

const char* const NotKept = "are not kept";

// A highscore file as the game writes it, of a table of made-up bytes.
Bytes HighscoreFile(uint8_t seed)
{
    Bytes table(360);
    for (size_t i = 0; i < table.size(); i++)
        table[i] = uint8_t(seed + i * 7);
    int buffer = vx::EncryptData(table.data(), int(table.size()), DataFileKey);
    const uint8_t* p = static_cast<const uint8_t*>(vx::BufferData(buffer));
    Bytes file(p, p + vx::BufferSize(buffer));
    vx::BufferFree(buffer);
    return file;
}

Bytes TableOf(const Bytes& file)
{
    int buffer = vx::DecryptData(file.data(), int(file.size()), DataFileKey);
    const uint8_t* p = static_cast<const uint8_t*>(vx::BufferData(buffer));
    Bytes table(p, p + vx::BufferSize(buffer));
    vx::BufferFree(buffer);
    return table;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

struct Result {
    int code;
    std::string output;
};

class PlayerFiles : public ::testing::Test {
protected:
    TestFolder scratchFolder;
    fs::path scratch, game;

    void SetUp() override
    {
        ASSERT_TRUE(scratchFolder.Make("marivole_player_"));
        scratch = scratchFolder.path;
        game = scratch / "game";
        LinkGameData(game / "data", {"MV.VPF", "MUSIC.VPF", "levels.mv", "demo.mvr"});
    }

    // "@" in an environment entry stands for the scratch folder. The game starts in game/, with
    // none of the player-folder variables but those given, and the case's own entries in place of
    // this process's.
    Result Run(std::vector<std::string> args, std::vector<std::string> env,
               const std::string& script = "", bool asNobody = false)
    {
        std::vector<std::string> replaced = {"MARIVOLE_HOME=", "XDG_DATA_HOME=", "HOME=",
                                             "XDG_CONFIG_HOME=", "VANTREX_HEADLESS="};
        for (const std::string& e : env)
            replaced.push_back(e.substr(0, e.find('=') + 1));
        std::vector<std::string> environment = EnvironmentWithout(replaced);
        environment.push_back("XDG_CONFIG_HOME=" + (scratch / "config").string());
        for (std::string& e : env) {
            size_t at = e.find('@');
            if (at != std::string::npos)
                e.replace(at, 1, scratch.string());
            environment.push_back(e);
        }
        fs::path scriptPath = scratch / "script.txt", outPath = scratch / "output.txt";
        if (!script.empty()) {
            WriteText(scriptPath, script);
            environment.push_back("VANTREX_HEADLESS=" + scriptPath.string());
        }
        args.insert(args.begin(), (GameFolder / "marivole").string());
        pid_t child = StartProgram(args, environment, game.string(), outPath.string(), asNobody);
        if (child < 0)
            return {-1, ""};
        int code = WaitForChild(child, HungAfter);
        if (code < 0)
            return {-1, ""};
        return {code, ReadText(outPath)};
    }

    // Whether user "nobody" can reach the scratch folder and run the build's program.
    bool NobodyCanRun()
    {
        fs::permissions(scratch, fs::perms(0755));
        return ::NobodyCanRun((GameFolder / "marivole").string(),
                              (GameFolder / "data" / "MV.VPF").string(), {game.string()});
    }
};

//------------------------------------------------------------------------------------------------
// The command line
//------------------------------------------------------------------------------------------------

struct CommandCase {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::vector<std::string> said;   // each must be in the output
};

class CommandLine : public PlayerFiles, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandLine, Answers)
{
    const CommandCase& c = GetParam();
    Result r = Run(c.args, {"HOME=@/home"});
    EXPECT_EQ(r.code, c.code) << r.output;
    for (const std::string& part : c.said)
        EXPECT_NE(r.output.find(part), std::string::npos) << "missing \"" << part << "\" in: " << r.output;
    EXPECT_FALSE(fs::exists(scratch / "home")) << "an answer alone makes no player folder";
}

INSTANTIATE_TEST_SUITE_P(
    PlayerFiles, CommandLine,
    ::testing::Values(
        CommandCase{"Version", {"--version"}, 0, {"Marivole 1.7\nVantrex engine 1.7\n"}},
        CommandCase{"Help", {"--help"}, 0,
                    {"--window", "--fullscreen", "--home DIR", "--replay FILE", "--verify",
                     "--version", "--help"}},
        CommandCase{"UnknownOption", {"--bogus"}, 2, {"unknown option '--bogus'", "usage: marivole"}},
        CommandCase{"HomeWithoutFolder", {"--home"}, 2, {"missing value after '--home'"}},
        CommandCase{"VerifyWithoutReplay", {"--verify"}, 2, {"--verify needs --replay FILE"}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.what); });

TEST_F(PlayerFiles, VersionIsExactlyTheGameAndTheEngine)
{
    Result r = Run({"--version"}, {});
    EXPECT_EQ(r.output, "Marivole 1.7\nVantrex engine 1.7\n");
}

// --help lists the controls with the keys of play as the settings file binds them now.
TEST_F(PlayerFiles, HelpListsTheKeysAsTheSettingsBindThem)
{
    Result plain = Run({"--help"}, {"HOME=@/home"});
    ASSERT_EQ(plain.code, 0);
    EXPECT_NE(plain.output.find("Left / Right "), std::string::npos) << plain.output;
    EXPECT_NE(plain.output.find("Space, left click "), std::string::npos) << plain.output;
    fs::create_directories(scratch / "config" / "marivole");
    WriteText(scratch / "config" / "marivole" / "settings.ini", "[keys]\nfire = f\nleft = A\nright = D\n");
    Result r = Run({"--help"}, {"HOME=@/home"});
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.output.find("A / D "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("F, left click "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Space"), std::string::npos) << r.output;
}

// --window chooses for one run: the settings file is neither made nor changed.
TEST_F(PlayerFiles, WindowOptionLeavesTheSettingsAlone)
{
    fs::create_directories(scratch / "config" / "marivole");
    const std::string settings = "[marivole]\nfull_screen = yes\n";
    WriteText(scratch / "config" / "marivole" / "settings.ini", settings);
    Result r = Run({"--window"}, {"HOME=@/home"}, QuitAtOnce);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(ReadText(scratch / "config" / "marivole" / "settings.ini"), settings);
}

//------------------------------------------------------------------------------------------------
// Where the files go
//------------------------------------------------------------------------------------------------

struct WhereCase {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> args;
    const char* folder;   // below the scratch folder
};

class PlayerFolderChoice : public PlayerFiles, public ::testing::WithParamInterface<WhereCase> {};

// Every file a game writes lands in the chosen player folder, made private, under the names and
// sizes it always had; beside the game's data nothing is added.
TEST_P(PlayerFolderChoice, GetsEveryFileAGameWrites)
{
    const WhereCase& c = GetParam();
    const std::set<std::string> before = Listing(game);
    Result r = Run(c.args, c.env, ShortGame);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find(NotKept), std::string::npos) << r.output;

    const fs::path folder = scratch / c.folder;
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(folder / "highscores.MV").size(), 377u);
    EXPECT_EQ(ReadBytes(folder / "data" / "mv.sav").size(), 16u);
    EXPECT_GT(ReadBytes(folder / "MVSHOT0000.JPG").size(), 1000u);
    EXPECT_FALSE(fs::is_empty(folder / "replays"));
    EXPECT_EQ(Listing(game), before) << "written beside the game";
}

INSTANTIATE_TEST_SUITE_P(
    PlayerFiles, PlayerFolderChoice,
    ::testing::Values(
        WhereCase{"XdgDataHome", {"XDG_DATA_HOME=@/xdg", "HOME=@/home"}, {}, "xdg/marivole"},
        WhereCase{"HomeWithoutXdg", {"HOME=@/home"}, {}, "home/.local/share/marivole"},
        WhereCase{"RelativeXdgIgnored", {"XDG_DATA_HOME=xdg", "HOME=@/home"}, {},
                  "home/.local/share/marivole"},
        WhereCase{"MarivoleHome", {"MARIVOLE_HOME=@/chosen", "XDG_DATA_HOME=@/xdg"}, {}, "chosen"},
        WhereCase{"HomeOptionRelative", {"MARIVOLE_HOME=@/other"}, {"--home", "../given"}, "given"}),
    [](const ::testing::TestParamInfo<WhereCase>& info) { return std::string(info.param.what); });

// A highscore file of the older layout, beside the game's data, is copied once into a player
// folder that has none, and stays where it was.
TEST_F(PlayerFiles, OldHighscoresAreCopiedOnce)
{
    const Bytes old = HighscoreFile(1);
    WriteBytes(game / "highscores.MV", old);
    Result first = Run({}, {"XDG_DATA_HOME=@/xdg"}, QuitAtOnce);
    ASSERT_EQ(first.code, 0) << first.output;
    const fs::path kept = scratch / "xdg" / "marivole" / "highscores.MV";
    EXPECT_EQ(TableOf(ReadBytes(kept)), TableOf(old));
    EXPECT_EQ(ReadBytes(game / "highscores.MV"), old) << "the old file is left as it was";
    const std::string log = ReadText(scratch / "xdg" / "marivole" / "debug.log");
    EXPECT_NE(log.find("highscores copied from"), std::string::npos)
        << "the log is in the player folder too";

    WriteBytes(game / "highscores.MV", HighscoreFile(2));
    Result second = Run({}, {"XDG_DATA_HOME=@/xdg"}, QuitAtOnce);
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_EQ(TableOf(ReadBytes(kept)), TableOf(old)) << "copied again over the player's table";
}

// A player folder that cannot be written: the game plays all the same, says once why nothing is
// kept, and what is there stays as it was. Root writes through any mode bits, so the game runs
// as "nobody" then.
TEST_F(PlayerFiles, ReadOnlyFolderKeepsWhatIsThere)
{
    const bool asNobody = geteuid() == 0;
    if (asNobody && !NobodyCanRun())
        GTEST_SKIP() << "user nobody cannot run the program in " << GameFolder;
    const fs::path folder = scratch / "readonly";
    fs::create_directories(folder / "data");
    const Bytes table = HighscoreFile(3);
    WriteBytes(folder / "highscores.MV", table);
    const std::set<std::string> before = Listing(folder), beside = Listing(game);
    fs::permissions(folder / "data", fs::perms(0555));
    fs::permissions(folder, fs::perms(0555));

    Result r = Run({}, {"MARIVOLE_HOME=@/readonly"}, ShortGame, asNobody);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Count(r.output, NotKept), 1u) << r.output;
    EXPECT_NE(r.output.find("cannot write in " + folder.string()), std::string::npos) << r.output;
    EXPECT_EQ(ReadBytes(folder / "highscores.MV"), table);
    EXPECT_EQ(Listing(folder), before);
    EXPECT_EQ(Listing(game), beside) << "written beside the game instead";
}

// A player folder that cannot even be made (a file stands in its path): the game plays in a
// throwaway folder and says so once; nothing lands beside the game, and the throwaway folder is
// gone with everything in it at the end.
TEST_F(PlayerFiles, FolderThatCannotBeMadeStillPlays)
{
    WriteText(scratch / "file", "in the way");
    fs::create_directory(scratch / "tmp");
    const std::set<std::string> beside = Listing(game);
    Result r = Run({}, {"MARIVOLE_HOME=@/file/marivole", "TMPDIR=@/tmp"}, ShortGame);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Count(r.output, NotKept), 1u) << r.output;
    EXPECT_NE(r.output.find((scratch / "file").string() + " is not a folder"), std::string::npos)
        << r.output;
    EXPECT_EQ(Listing(game), beside) << "written beside the game instead";
    EXPECT_EQ(Listing(scratch / "tmp"), std::set<std::string>()) << "left in the temporary folder";
}

}  // namespace
