// Level sets: the set's text file, its round trip through vxtool, the listing of sets and the
// files each set keeps.
#include "engine/platform/headless_control.h"
#include "game/game_data.h"
#include "game/level_sets.h"
#include "game/options.h"
#include "game/player_files.h"
#include "game/replays.h"
#include "game_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The game folder the build produces sits next to the vxtool program, and the tests read the
// shipped levels.mv and levels.txt from its data folder.
const fs::path BuildGame = fs::path(VXTOOL_PROGRAM).parent_path() / "game";

int Vxtool(const std::string& args, const fs::path& errors)
{
    // The arguments reach the shell unquoted, and standard error goes to the named file so a test
    // can search the warnings after the run.
    std::string command = std::string(VXTOOL_PROGRAM) + " " + args + " 2>" + errors.string();
    // std::system returns a wait status, and WEXITSTATUS takes the program's exit code out of it,
    // so 0 means vxtool succeeded.
    return WEXITSTATUS(std::system(command.c_str()));
}

TEST(LevelSetText, ReadsItsFieldsAndWarnsOfTheRest)
{
    LevelSetInfo info;
    std::vector<std::string> warnings;
    ParseLevelSetText("# a set\n\ntitle = Harbour  \nauthor=Ann\nlevel 2 = Two\r\nlevel 101 = x\n"
                      "colour = blue\njust words\nlevel 100 = Last\n",
                      "h.txt", &info, &warnings);
    EXPECT_EQ(info.title, "Harbour");
    EXPECT_EQ(info.author, "Ann");
    EXPECT_EQ(info.levelTitles[1], "Two");
    EXPECT_EQ(info.levelTitles[99], "Last");
    // A level with no line keeps an empty title.
    EXPECT_EQ(info.levelTitles[0], "");
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0], "h.txt:6: there is no level 101, skipped");
    EXPECT_EQ(warnings[1], "h.txt:7: unknown name 'colour', skipped");
    EXPECT_EQ(warnings[2], "h.txt:8: not a 'name = value' line, skipped");

    LevelSetInfo again;
    // The text written back from info must parse to the same fields. The warnings vector is reused
    // here, and its new entries are not checked.
    ParseLevelSetText(LevelSetText(info), "again", &again, &warnings);
    EXPECT_EQ(again.title, info.title);
    EXPECT_EQ(again.author, info.author);
    EXPECT_EQ(again.levelTitles, info.levelTitles);
}

// The build's set dumped and built back: the same level file, the same text file, and the level
// titles carried by the levels' own "# title:" lines.
TEST(LevelSetText, RoundTripsThroughVxtool)
{
    TestFolder scratch;
    // Entering the scratch folder makes the relative paths below ("dumped", "out", "errors") land
    // inside it.
    ASSERT_TRUE(scratch.MakeAndEnter("marivole_sets_"));
    const fs::path shipped = BuildGame / "data" / "levels.mv";
    const std::vector<uint8_t> shippedText = ReadBytes(BuildGame / "data" / "levels.txt");
    ASSERT_EQ(Vxtool("levels dump " + shipped.string() + " dumped", "errors"), 0) << ReadText("errors");
    EXPECT_EQ(ReadText("dumped/001.txt").rfind("# title: Sunrise over the bay\n", 0), 0u);
    EXPECT_NE(ReadText("dumped/set.txt").find("title = Marivole\n"), std::string::npos);

    // An unknown name in set.txt must only give a warning: the build below still exits with 0.
    WriteText("dumped/set.txt", ReadText("dumped/set.txt") + "tide = high\n");
    fs::create_directories("out");
    ASSERT_EQ(Vxtool("levels build dumped out/harbour.mv", "errors"), 0) << ReadText("errors");
    EXPECT_NE(ReadText("errors").find("unknown name 'tide'"), std::string::npos);
    EXPECT_EQ(ReadBytes("out/harbour.mv"), ReadBytes(shipped));
    // The build writes a text file next to the level file, with the same stem. The unknown "tide"
    // line is dropped, so the result equals the shipped levels.txt.
    EXPECT_EQ(ReadBytes("out/harbour.txt"), shippedText);

    // Without set.txt the title is the file's name.
    fs::remove("dumped/set.txt");
    // With no set.txt, the title comes from the output file's stem, "cove".
    ASSERT_EQ(Vxtool("levels build dumped out/cove.mv", "errors"), 0);
    EXPECT_NE(ReadText("out/cove.txt").find("title = cove\n"), std::string::npos);
    scratch.Remove();
}

TEST(LevelSetText, TheBuildKnowsTheShippedDigest)
{
    std::vector<uint8_t> shipped = ReadBytes(BuildGame / "data" / "levels.mv");
    // The seed value must be the same one passed to DigestBytes wherever this test file compares
    // level digests.
    EXPECT_EQ(DigestBytes(0xCBF29CE484222325ull, shipped.data(), shipped.size()), ShippedLevelDigest)
        << "levels/*.txt changed: ShippedLevelDigest in game/level_sets.cpp must follow";
}

class LevelSets : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The player's home and the game folder are both the fixture's folder, so sets written to
        // folder/levels are found. PlayLevelSet("") selects the shipped set.
        options.home = folder.string();
        PlayLevelSet("");
    }
    void TearDown() override
    {
        // Both values are reset so the next test starts with the shipped set and no home.
        PlayLevelSet("");
        options.home.clear();
        GameTest::TearDown();
    }
};

TEST_F(LevelSets, ListsTheShippedSetAndThePlayersOwn)
{
    std::vector<LevelSet> sets = ListLevelSets();
    // Without a levels folder, only the game folder's set is listed, and its key is empty.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].gameFolder);
    EXPECT_EQ(sets[0].key, "");
    EXPECT_EQ(sets[0].info.title, "Marivole");
    // The shipped set keeps these file names. A player's set gets names derived from its key, as
    // checked below.
    EXPECT_EQ(SetHighscoreFile(), "highscores.MV");
    EXPECT_EQ(SetSaveFile(), "Data\\mv.sav");
    EXPECT_EQ(SetTableIndex(), "table.txt");

    const std::vector<uint8_t> levels = ReadBytes(folder / "data" / "levels.mv");
    std::vector<uint8_t> other = levels;
    // Flipping one bit at offset 8 gives harbour.mv a digest of its own. bay.mv is a byte-for-byte
    // copy of the shipped file and is still listed.
    other[8] ^= 1;
    fs::create_directories(folder / "levels");
    WriteBytes(folder / "levels" / "harbour.mv", other);
    WriteText(folder / "levels" / "harbour.txt", "title = The Harbour\nauthor = Ann\n");
    WriteBytes(folder / "levels" / "bay.mv", levels);
    // notes.txt has no .mv partner, so it is not a set.
    WriteText(folder / "levels" / "notes.txt", "not a set\n");
    sets = ListLevelSets();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[1].key, "bay");
    // bay has no .txt, so its title is its key.
    EXPECT_EQ(sets[1].info.title, "bay");
    EXPECT_EQ(sets[2].key, "harbour");
    EXPECT_EQ(sets[2].info.title, "The Harbour");
    EXPECT_EQ(sets[2].info.author, "Ann");

    // After this call the set's files live under levels/ and are named by the key, and the table
    // index gains a "-harbour" suffix.
    PlayLevelSet(sets[2].levelFile);
    EXPECT_EQ(SetHighscoreFile(), "levels/harbour.highscores");
    EXPECT_EQ(SetSaveFile(), "levels/harbour.sav");
    EXPECT_EQ(SetTableIndex(), "table-harbour.txt");
    EXPECT_TRUE(ReadLevels());
    // After ReadLevels, the digest is that of the bytes just loaded, here the changed copy.
    EXPECT_EQ(LevelFileDigest(), DigestBytes(0xCBF29CE484222325ull, other.data(), other.size()));

    LevelSet found;
    ASSERT_TRUE(FindLevelSet(LevelFileDigest(), &found));
    EXPECT_EQ(found.key, "harbour");
    // A digest that matches no listed set gives false.
    EXPECT_FALSE(FindLevelSet(12345, &found));
}

// A level file in the game folder that is not the build's is a set of its own, by its digest.
TEST_F(LevelSets, AChangedGameFolderFileIsAnotherSet)
{
    std::vector<uint8_t> levels = ReadBytes(folder / "data" / "levels.mv");
    levels[8] ^= 1;
    fs::remove(folder / "data" / "levels.mv");
    WriteBytes(folder / "data" / "levels.mv", levels);
    EXPECT_TRUE(ReadLevels());
    // Room for "game-folder-" (12 characters), 16 hex digits and the NUL.
    char key[64];
    snprintf(key, sizeof key, "game-folder-%016llx",
             (unsigned long long)DigestBytes(0xCBF29CE484222325ull, levels.data(), levels.size()));
    // A changed shipped file gets the key "game-folder-" followed by the digest's 16 hex digits,
    // and its files move under levels/ like a player's set.
    EXPECT_EQ(PlayedSet().key, key);
    EXPECT_EQ(SetHighscoreFile(), "levels/" + std::string(key) + ".highscores");
    EXPECT_EQ(SetSaveFile(), "levels/" + std::string(key) + ".sav");
}

// The menu's frame after a few steps, in a fresh folder, with or without a set of the player's.
class LevelSetsMenu : public LevelSets {
protected:
    std::vector<uint32_t> MenuFrame(const char* levelsFile)
    {
        // TearDown ends the fixture's game before StartGame starts a fresh one with the "20 end"
        // script. TearDown also clears home and the set, so both are set again here.
        TearDown();
        StartGame("20 end\n");
        options.home = folder.string();
        PlayLevelSet("");
        // nullptr leaves no levels folder. Otherwise the shipped level file is copied there under
        // the given name before the menu runs.
        if (levelsFile) {
            fs::create_directories(folder / "levels");
            fs::copy_file(folder / "data" / "levels.mv", folder / "levels" / levelsFile);
        }
        FrontEnd();
        int width = 0, height = 0;
        // Only the pixels are returned; width and height are not used.
        return plat::HeadlessLastFrame(&width, &height);
    }
};

TEST_F(LevelSetsMenu, NamesTheSetOnlyWithSetsOfOnesOwn)
{
    const std::vector<uint32_t> plain = MenuFrame(nullptr);
    // A levels folder that holds no .mv file must leave the menu unchanged.
    const std::vector<uint32_t> notASet = MenuFrame("notes.txt");
    const std::vector<uint32_t> withSet = MenuFrame("harbour.mv");
    // The frame is 800 by 600, with one uint32 per pixel in row-major order, so index i is row i /
    // 800 and column i % 800.
    ASSERT_EQ(plain.size(), 800u * 600u);
    EXPECT_TRUE(plain == notASet) << "a levels/ folder without a set changed the menu";
    ASSERT_EQ(withSet.size(), plain.size());
    // top and left start past the frame. They become the smallest row and the smallest column
    // among the differing pixels, which may come from different pixels.
    int top = 600, left = 800;
    for (size_t i = 0; i < plain.size(); i++)
        if (plain[i] != withSet[i]) {
            top = std::min(top, int(i / 800));
            left = std::min(left, int(i % 800));
        }
    // A top still at 600 means no pixel differed.
    EXPECT_LT(top, 600) << "the menu does not name the set";
    // The line sits above the Options and Help buttons, right of the four items.
    const int itemsRight = int(game.halfW) - vx::ImageHotspotX(game.menuItemsImage) +
                           vx::ImageWidth(game.menuItemsImage);
    // The items image is drawn with its hotspot at halfW, so its right edge is halfW minus the
    // hotspot's x plus the image's width.
    EXPECT_GE(left, itemsRight) << "the set's line reached the menu items";
    // Row 400 is two thirds of the way down the 600-row frame.
    EXPECT_GE(top, 400) << "the set's line is not at the bottom";
}

}  // namespace
