// The level editor's files: opening a set (new, existing, damaged, the shipped one as a copy),
// saving it, the recovery file that keeps unsaved edits, and test-play that writes nothing.
#include "engine/platform/headless_control.h"
#include "game/editor/editor.h"
#include "game/game_data.h"
#include "game/level_sets.h"
#include "game/options.h"
#include "game/player_files.h"
#include "game_fixture.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

bool SameBricks(const SetBricks& a, const SetBricks& b)
{
    return std::memcmp(&a, &b, sizeof(SetBricks)) == 0;
}

std::vector<uint8_t> BytesOf(const SetBricks& set)
{
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&set[0][0]);
    return std::vector<uint8_t>(at, at + sizeof(SetBricks));
}

// Every file under a folder with its bytes, links and folders by name.
std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root)
{
    std::map<std::string, std::vector<uint8_t>> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_symlink())
            tree[name + " -> " + fs::read_symlink(entry.path()).string()];
        else if (entry.is_regular_file())
            tree[name] = ReadBytes(entry.path());
        else
            tree[name + "/"];
    }
    return tree;
}

class EditedSetTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Enter();
    }
    void TearDown() override
    {
        KeepEditsOnSuddenEnd(false);
        PlayLevelSet("");
        options.home.clear();
        GameTest::TearDown();
    }
    // The game's folder is the player's folder too, as a run from the game folder has it.
    void Enter()
    {
        options.home = folder.string();
        PlayLevelSet("");
    }
    void Restart(const std::string& script)
    {
        GameTest::TearDown();
        StartGame(script);
        Enter();
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // A level 0 of two bricks and the titles changed: the edits the tests save and recover.
    void Edit()
    {
        BeginGesture(editedSet.history);
        PaintCell(editedSet.bricks[0], 3, BrushFor('S'));
        PaintCell(editedSet.bricks[0], 40, BrushFor('a'));
        EndGesture(editedSet.history, editedSet.bricks);
        LevelSetInfo titles = editedSet.info;
        titles.title = "The Cove";
        titles.author = "Ann";
        titles.levelTitles[0] = "Two bricks";
        RetitleSet(editedSet.history, editedSet.info, titles);
    }
};

//------------------------------------------------------------------------------------------------
// Opening
//------------------------------------------------------------------------------------------------

TEST_F(EditedSetTest, OpensANewSetAnExistingOneAndRefusesWhatIsNotALevelFile)
{
    std::string error;
    ASSERT_TRUE(OpenEditedSet(Path("cove.mv"), &error)) << error;
    EXPECT_TRUE(editedSet.isNew);
    EXPECT_EQ(editedSet.levelFile, Path("cove.mv"));
    EXPECT_EQ(editedSet.info.title, "cove");
    for (int level : {0, 99})
        for (int cell : {0, 509}) {
            const Brick empty = EmptyCell(cell);
            EXPECT_EQ(std::memcmp(&editedSet.bricks[level][cell], &empty, sizeof(Brick)), 0);
        }
    EXPECT_FALSE(SetHasUnsavedChanges());
    EXPECT_FALSE(fs::exists(Path("cove.mv"))) << "opening wrote the file";

    // An existing set: its bytes as they are (the image field too), its titles from beside it.
    auto levels = ShippedLevels();
    PaintCell(levels->levels[5], 7, BrushFor('3'));
    levels->levels[5][7].image = 77;
    WriteBytes(Path("harbour.mv"), BytesOf(levels->levels));
    WriteText(Path("harbour.txt"), "title = The Harbour\nauthor = Ann\nlevel 6 = Six\ntide = high\n");
    ASSERT_TRUE(OpenEditedSet(Path("harbour.mv"), &error)) << error;
    EXPECT_FALSE(editedSet.isNew);
    EXPECT_TRUE(SameBricks(editedSet.bricks, levels->levels));
    EXPECT_TRUE(SameBricks(editedSet.savedBricks, levels->levels));
    EXPECT_EQ(editedSet.info.title, "The Harbour");
    EXPECT_EQ(editedSet.info.author, "Ann");
    EXPECT_EQ(editedSet.info.levelTitles[5], "Six");
    EXPECT_NE(editedSet.startNote.find("harbour.txt:4: unknown name 'tide'"), std::string::npos)
        << editedSet.startNote;
    EXPECT_FALSE(SetHasUnsavedChanges());

    struct Refused {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string said;
    };
    const Refused refused[] = {
        {"short.mv", [](const fs::path& p) { WriteText(p, "levels"); },
         " is not a level file (6 bytes, a level file has 1224000)"},
        {"long.mv", [](const fs::path& p) { WriteBytes(p, std::vector<uint8_t>(1224001)); },
         " is not a level file (1224001 bytes, a level file has 1224000)"},
        {"folder.mv", [](const fs::path& p) { fs::create_directory(p); }, " is a folder, not a level file"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        r.make(folder / r.name);
        EXPECT_FALSE(OpenEditedSet(Path(r.name), &error));
        EXPECT_EQ(error, Path(r.name) + r.said);
        // The set open before stays as it was.
        EXPECT_EQ(editedSet.levelFile, Path("harbour.mv"));
    }
}

// The game folder's set is never written: opened as the set played, it becomes a copy under a
// name no set has. A file of the same bytes elsewhere is the player's own, edited where it is.
TEST_F(EditedSetTest, TheShippedSetOpensAsACopyUnderAFreeName)
{
    auto shipped = ShippedLevels();
    std::string error;
    ASSERT_TRUE(OpenEditedSet("", &error)) << error;
    EXPECT_EQ(editedSet.levelFile, Path("levels/my-levels.mv"));
    EXPECT_EQ(editedSet.startNote,
              "The shipped levels are not changed: this is a copy, saved as levels/my-levels.mv");
    EXPECT_TRUE(editedSet.isNew);
    EXPECT_TRUE(SameBricks(editedSet.bricks, shipped->levels));
    EXPECT_EQ(editedSet.info.levelTitles[0], "Sunrise over the bay");
    ASSERT_TRUE(SaveEditedSet(&error)) << error;
    EXPECT_EQ(ReadBytes(Path("levels/my-levels.mv")), BytesOf(shipped->levels));

    // The copy saved unchanged is the player's set now: opened again, it is edited in place.
    ASSERT_TRUE(OpenEditedSet(Path("levels/my-levels.mv"), &error)) << error;
    EXPECT_EQ(editedSet.levelFile, Path("levels/my-levels.mv"));
    EXPECT_FALSE(editedSet.isNew);

    // A name taken by any of a set's files is not free.
    WriteText(Path("levels/my-levels-2.sav"), "x");
    ASSERT_TRUE(OpenEditedSet("", &error)) << error;
    EXPECT_EQ(editedSet.levelFile, Path("levels/my-levels-3.mv"));
    EXPECT_NE(editedSet.startNote.find("saved as levels/my-levels-3.mv"), std::string::npos);
    Edit();
    ASSERT_TRUE(SaveEditedSet(&error)) << error;
    EXPECT_EQ(ReadBytes(GameFolder / "data" / "levels.mv"), BytesOf(shipped->levels));
}

//------------------------------------------------------------------------------------------------
// Saving
//------------------------------------------------------------------------------------------------

TEST_F(EditedSetTest, ASaveWritesTheBricksAndTitlesAndTheGamePlaysThem)
{
    std::string error;
    ASSERT_TRUE(OpenEditedSet(Path("levels/cove.mv"), &error)) << error;
    Edit();
    EXPECT_TRUE(SetHasUnsavedChanges());
    ASSERT_TRUE(SaveEditedSet(&error)) << error;
    EXPECT_FALSE(SetHasUnsavedChanges());
    EXPECT_FALSE(editedSet.isNew);
    EXPECT_EQ(ReadBytes(Path("levels/cove.mv")), BytesOf(editedSet.bricks));
    const SetBricks& saved = editedSet.bricks;
    auto kept = std::make_unique<SetHolder>();
    std::memcpy(kept->levels, saved, sizeof(SetBricks));
    const LevelSetInfo titles = editedSet.info;

    ASSERT_TRUE(OpenEditedSet(Path("levels/cove.mv"), &error)) << error;
    EXPECT_TRUE(SameBricks(editedSet.bricks, kept->levels));
    EXPECT_EQ(editedSet.info.title, titles.title);
    EXPECT_EQ(editedSet.info.author, titles.author);
    EXPECT_EQ(editedSet.info.levelTitles, titles.levelTitles);
    EXPECT_EQ(editedSet.startNote, "");

    // Saving the set played now: the game reads it again, titles and all.
    PlayLevelSet(Path("levels/cove.mv"));
    ASSERT_TRUE(ReadLevels());
    PaintCell(editedSet.bricks[1], 100, BrushFor('b'));
    EndGesture(editedSet.history, editedSet.bricks);
    LevelSetInfo retitled = editedSet.info;
    retitled.title = "Cove at night";
    RetitleSet(editedSet.history, editedSet.info, retitled);
    ASSERT_TRUE(SaveEditedSet(&error)) << error;
    EXPECT_EQ(game.bricks[1][100].kind, Plain);
    EXPECT_EQ(game.bricks[1][100].image, game.brickImage);
    EXPECT_EQ(PlayedSet().info.title, "Cove at night");
}

TEST_F(EditedSetTest, AFailedSaveSaysSoAndKeepsTheChangesUnsaved)
{
    std::string error;
    for (const char* inTheWay : {"cove.mv", "cove.txt"}) {
        SCOPED_TRACE(inTheWay);
        ASSERT_TRUE(OpenEditedSet(Path("cove.mv"), &error)) << error;
        Edit();
        fs::create_directory(folder / inTheWay);
        EXPECT_FALSE(SaveEditedSet(&error));
        EXPECT_EQ(error, "Could not write " + Path(inTheWay) + " (a folder is in the way)");
        EXPECT_TRUE(SetHasUnsavedChanges());
        EXPECT_TRUE(editedSet.isNew);
        fs::remove(folder / inTheWay);
        fs::remove(folder / "cove.mv");
    }
}

//------------------------------------------------------------------------------------------------
// Recovery
//------------------------------------------------------------------------------------------------

std::vector<fs::path> RecoveryFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder / "levels" / "recovery"))
        for (const auto& entry : fs::directory_iterator(folder / "levels" / "recovery"))
            files.push_back(entry.path());
    return files;
}

// The window closed (a browser tab hidden) while editing: the edits come back at the next
// opening, as one step whose undo gives the set as it was saved.
TEST_F(EditedSetTest, EditsLeftByASuddenEndAreOfferedBackAsOneStep)
{
    Restart("3 hidden\n100000 end\n");
    auto levels = ShippedLevels();
    PaintCell(levels->levels[9], 9, BrushFor('b'));
    WriteBytes(Path("harbour.mv"), BytesOf(levels->levels));
    WriteText(Path("harbour.txt"), "title = The Harbour\n");
    std::string error, when;
    ASSERT_TRUE(OpenEditedSet(Path("harbour.mv"), &error)) << error;
    EXPECT_FALSE(RecoveryWaiting(&when));
    Edit();
    auto edited = std::make_unique<SetHolder>();
    std::memcpy(edited->levels, editedSet.bricks, sizeof(SetBricks));
    KeepEditsOnSuddenEnd(true);
    for (int frame = 0; frame < 10; frame++)
        vx::FrameStep();
    ASSERT_EQ(RecoveryFiles(folder).size(), 1u) << "the sudden end wrote no recovery file";

    ASSERT_TRUE(OpenEditedSet(Path("harbour.mv"), &error)) << error;
    EXPECT_TRUE(SameBricks(editedSet.bricks, levels->levels));
    ASSERT_TRUE(RecoveryWaiting(&when));
    EXPECT_EQ(when.substr(0, 11), "07 MAR 2005");
    ASSERT_TRUE(TakeRecovery());
    EXPECT_TRUE(SameBricks(editedSet.bricks, edited->levels));
    EXPECT_EQ(editedSet.info.title, "The Cove");
    EXPECT_EQ(editedSet.info.levelTitles[0], "Two bricks");
    EXPECT_TRUE(SetHasUnsavedChanges());
    ASSERT_TRUE(Undo(editedSet.history, editedSet.bricks, editedSet.info));
    EXPECT_TRUE(SameBricks(editedSet.bricks, levels->levels));
    EXPECT_EQ(editedSet.info.title, "The Harbour");
    EXPECT_FALSE(CanUndo(editedSet.history));
    ASSERT_TRUE(Redo(editedSet.history, editedSet.bricks, editedSet.info));
    EXPECT_EQ(editedSet.info.title, "The Cove");

    // Saved, the recovery file goes; another set's opening never sees it.
    ASSERT_TRUE(SaveEditedSet(&error)) << error;
    EXPECT_TRUE(RecoveryFiles(folder).empty());
    EXPECT_FALSE(RecoveryWaiting(&when));
}

TEST_F(EditedSetTest, TheRecoveryFileIsKeptFreshEveryFewSecondsWhileThereAreChanges)
{
    std::string error;
    ASSERT_TRUE(OpenEditedSet(Path("cove.mv"), &error)) << error;
    KeepRecoveryFresh();
    Edit();
    KeepRecoveryFresh();
    EXPECT_TRUE(RecoveryFiles(folder).empty()) << "written before five seconds had passed";
    vx::Delay(5001);
    KeepRecoveryFresh();
    ASSERT_EQ(RecoveryFiles(folder).size(), 1u);
    // Nothing new since: not written again.
    const fs::path file = RecoveryFiles(folder)[0];
    fs::remove(file);
    vx::Delay(5001);
    KeepRecoveryFresh();
    EXPECT_FALSE(fs::exists(file));
    // Every edit undone: nothing is left to offer.
    PaintCell(editedSet.bricks[2], 2, BrushFor('a'));
    vx::Delay(5001);
    KeepRecoveryFresh();
    ASSERT_TRUE(fs::exists(file));
    while (Undo(editedSet.history, editedSet.bricks, editedSet.info)) {
    }
    vx::Delay(5001);
    KeepRecoveryFresh();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(EditedSetTest, ADamagedRecoveryFileIsIgnoredWithANote)
{
    std::string error, when;
    ASSERT_TRUE(OpenEditedSet(Path("cove.mv"), &error)) << error;
    Edit();
    ASSERT_TRUE(WriteRecovery());
    ASSERT_EQ(RecoveryFiles(folder).size(), 1u);
    const fs::path file = RecoveryFiles(folder)[0];
    const std::vector<uint8_t> good = ReadBytes(file);
    struct Damage {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Damage damages[] = {
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"a byte of the levels changed", [](std::vector<uint8_t>& b) { b[b.size() - 100] ^= 1; }},
        {"a length changed", [](std::vector<uint8_t>& b) { b[8] += 1; }},
        {"only a header", [](std::vector<uint8_t>& b) { b.resize(40); }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bytes = good;
        d.damage(bytes);
        WriteBytes(file, bytes);
        ASSERT_TRUE(OpenEditedSet(Path("cove.mv"), &error)) << error;
        EXPECT_FALSE(RecoveryWaiting(&when));
        EXPECT_FALSE(TakeRecovery());
        EXPECT_NE(editedSet.startNote.find("was ignored"), std::string::npos) << editedSet.startNote;
        EXPECT_FALSE(SetHasUnsavedChanges());
    }
    // Another set's file under this set's name is not taken for it.
    ASSERT_TRUE(OpenEditedSet(Path("bay.mv"), &error)) << error;
    Edit();
    ASSERT_TRUE(WriteRecovery());
    fs::path bay;
    for (const fs::path& f : RecoveryFiles(folder))
        if (f != file)
            bay = f;
    fs::copy_file(bay, file, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(OpenEditedSet(Path("cove.mv"), &error)) << error;
    EXPECT_FALSE(RecoveryWaiting(&when));
    EXPECT_NE(editedSet.startNote.find("belongs to another set"), std::string::npos) << editedSet.startNote;
}

//------------------------------------------------------------------------------------------------
// Test-play
//------------------------------------------------------------------------------------------------

// Played with the boat sent away from every ball served (a served ball starts straight down), a
// level loses ball after ball: with unlimited lives it goes on until Escape, with three it ends
// in game over long before. Either way no file of the player's folder changes and the game's
// record is as it was, byte for byte.
TEST_F(EditedSetTest, TestPlayWritesNothingAndLeavesTheGameAsItWas)
{
    std::string script;
    int side = 3000;
    for (int frame = 20; frame < 2800; frame += 63, side = -side) {
        script += std::to_string(frame) + " button 1 down\n" + std::to_string(frame + 1) + " button 1 up\n";
        script += std::to_string(frame + 2) + " mouse " + std::to_string(side) + " 0\n";
    }
    // Twice: an Escape in a serve only ends the serve.
    script += "2900 key press 27\n2905 key press 27\n100000 end\n";
    for (bool unlimited : {true, false}) {
        SCOPED_TRACE(unlimited ? "unlimited lives" : "three lives");
        Restart(script);
        ASSERT_TRUE(ReadLevels());
        std::string error;
        ASSERT_TRUE(OpenEditedSet(Path("levels/cove.mv"), &error)) << error;
        DrawLevel(editedSet.bricks[4], {"", "", "....aaaaaaaa", "....bbbbbbbb"});
        EndGesture(editedSet.history, editedSet.bricks);
        auto before = std::make_unique<GameState>();
        std::memcpy(before.get(), &game, sizeof game);
        const auto files = Tree(folder);

        const int start = plat::HeadlessFramesPresented();
        EXPECT_TRUE(TestPlayLevel(4, unlimited));
        const int frames = plat::HeadlessFramesPresented() - start;
        if (unlimited)
            EXPECT_GE(frames, 2800) << "the level ended before Escape";
        else
            EXPECT_LT(frames, 1000) << "three lost balls did not end the level";
        EXPECT_EQ(Tree(folder), files) << "test-play wrote into the player's folder";
        EXPECT_EQ(std::memcmp(&game, before.get(), sizeof game), 0) << "the game's record changed";
        EXPECT_EQ(editedSet.bricks[4][2 * GridColumns + 4].kind, Plain);
    }
}

//------------------------------------------------------------------------------------------------
// The menu's way in
//------------------------------------------------------------------------------------------------

class EditorMenu : public EditedSetTest {
protected:
    // The menu run on the script, with the game folder's level file a folder when `noLevels`;
    // whether the editor was opened on a copy of the shipped set, and the last frame.
    bool Menu(const std::string& script, bool noLevels = false, std::vector<uint32_t>* frame = nullptr)
    {
        Restart(script);
        if (noLevels) {
            fs::remove(folder / "data" / "levels.mv");
            fs::create_directory(folder / "data" / "levels.mv");
        }
        editedSet.levelFile.clear();
        FrontEnd();
        if (frame) {
            int width = 0, height = 0;
            *frame = plat::HeadlessLastFrame(&width, &height);
        }
        return editedSet.levelFile == Path("levels/my-levels.mv");
    }
};

TEST_F(EditorMenu, EOrAClickOrTheArrowsOpenTheEditorOnThePlayedSet)
{
    EXPECT_TRUE(Menu("5 key press 69\n30 end\n"));
    // The button's middle, under Options and Help at the bottom right.
    const int x = 800 - 20 - vx::TextWidth("Editor (E)") / 2, y = 600 - 24 + vx::LineHeight() / 2;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    EXPECT_TRUE(Menu("5 pointer " + at + "\n6 button 0 down\n7 button 0 up\n30 end\n"));
    EXPECT_FALSE(Menu("5 pointer " + std::to_string(x) + " 560\n6 button 0 down\n7 button 0 up\n30 end\n"))
        << "a click on Help, above it, opened the editor";
    // Down from the last item goes through Options and Help to it.
    std::string downs = "5 pointer 400 492\n";
    for (int frame = 6; frame < 12; frame += 2)
        downs += std::to_string(frame) + " key press 40\n";
    EXPECT_TRUE(Menu(downs + "13 key press 13\n30 end\n"));

    // A played set that cannot be opened: a line under the version says why.
    std::vector<uint32_t> quiet, refused;
    EXPECT_FALSE(Menu("30 end\n", true, &quiet));
    EXPECT_FALSE(Menu("5 key press 69\n30 end\n", true, &refused));
    ASSERT_EQ(quiet.size(), refused.size());
    bool said = false;
    for (size_t i = 0; i < quiet.size(); i++)
        said = said || (quiet[i] != refused[i] && i % 800 < 300 && i / 800 > 450);
    EXPECT_TRUE(said) << "the menu did not say why the editor could not open";
}

}    // namespace
