// The game's screens on the headless engine: the one-line editor, the highscore check and name
// entry, the menu's choices and its seagulls, the intro and the closing screen.
#include "game_fixture.h"
#include "engine/platform/headless_control.h"
#include "game/data_file_key.h"
#include "game/player_files.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The graphic mode's start-up handles the script's frame 1 and the fixture's frame step is frame
// 2, so a screen's first frame is frame 3.
constexpr int FirstScreenFrame = 3;

// Starts the game on a script of its own, with the key table, the key queue and the mouse
// release latch clean whatever an earlier test of this process left in them.
class ShellTest : public GameTest {
protected:
    void SetUp() override {}
    void Start(const std::string& script)
    {
        ASSERT_NO_FATAL_FAILURE(StartGame(script));
        vx::FlushKeys();
        vx::FlushMouse();
        vx::MouseReleased(1);
    }
};

// Row i holds "ROW<i>" with 1000 x (10 - i) points: 10000 down to 1000.
void FillTable()
{
    for (int i = 0; i < HighscoreRows; i++) {
        HighscoreRow& row = game.highscores[i];
        std::memset(row.name, 0, sizeof row.name);
        std::string name = "ROW" + std::to_string(i);
        std::memcpy(row.name, name.data(), name.size());
        row.score = uint32_t(1000 * (10 - i));
    }
}

std::string Name(const HighscoreRow& row)
{
    return std::string(row.name, strnlen(row.name, sizeof row.name));
}

// The table the highscore file holds, deciphered; and the table in memory, as the same bytes.
std::vector<uint8_t> StoredTable(const std::filesystem::path& folder)
{
    const std::vector<uint8_t> stored = ReadBytes(folder / "highscores.MV");
    const int plain = vx::DecryptData(stored.data(), int(stored.size()), DataFileKey);
    std::vector<uint8_t> bytes(vx::BufferData(plain), vx::BufferData(plain) + vx::BufferSize(plain));
    vx::BufferFree(plain);
    return bytes;
}

std::vector<uint8_t> TableBytes()
{
    const uint8_t* table = reinterpret_cast<const uint8_t*>(game.highscores);
    return std::vector<uint8_t>(table, table + sizeof game.highscores);
}

const std::vector<uint8_t> FreshSave = {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0xA8, 0x61, 0, 0};

//------------------------------------------------------------------------------------------------
// The one-line editor
//------------------------------------------------------------------------------------------------

using ShellInputLine = GameTest;

constexpr int Shift = KeyShift, ShiftUp = -KeyShift;

// Each key is one key-down message (ShiftUp lets Shift go) followed by one call of the editor,
// as one frame of the name entry would make it.
std::string Type(const std::vector<int>& keys)
{
    vx::FlushKeys();
    vx::VString text;
    InputLine(100, 100, text, 32, true);
    for (int key : keys) {
        vx::KeyMessage(key > 0, key > 0 ? key : -key);
        EXPECT_EQ(InputLine(100, 100, text, 32, false), -1);
    }
    return text.c_str();
}

TEST_F(ShellInputLine, KeysEditTheLine)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::string text;
    } cases[] = {
        {"letters are small without Shift", {65, 66, 67}, "abc"},
        {"capitals only while Shift is held", {Shift, 65, ShiftUp, 66}, "Ab"},
        {"Caps Lock changes nothing", {20, 65}, "a"},
        {"space is typed", {65, 32, 66}, "a b"},
        {"digits only without Shift", {49, 50, Shift, 51, 190, ShiftUp, 52}, "124"},  // Shift+190 is ':', 58
        {"keypad digits", {97, 105}, "19"},
        {"characters past 126 are not typed", {222, 192, 65}, "a"},
        {"% moves the cursor left", {65, 66, Shift, 53, ShiftUp, 67}, "acb"},
        {"arrows move the cursor", {65, 66, KeyLeft, KeyLeft, KeyRight, 67}, "acb"},
        {"Left stops at the start", {65, KeyLeft, KeyLeft, 66}, "ba"},
        {"Home and End", {65, 66, KeyHome, 67, KeyEnd, 68}, "cabd"},
        {". deletes the character at the cursor", {65, 66, 67, KeyHome, 190}, "bc"},
        {"Delete at the end does nothing", {65, KeyDelete}, "a"},
        {"backspace removes the character before the cursor", {65, 66, 67, KeyLeft, KeyBackspace}, "ac"},
        {"backspace at the start does nothing", {65, KeyHome, KeyBackspace}, "a"},
        {"32 characters at most", std::vector<int>(33, 81), std::string(32, 'q')},
        {"a full line still edits", [] {
             std::vector<int> keys(32, 81);
             keys.insert(keys.end(), {KeyHome, KeyDelete, 65});
             return keys;
         }(), "a" + std::string(31, 'q')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Type(c.keys), c.text) << c.what;
}

TEST_F(ShellInputLine, EscAndEnterEndTheLineAndDropWhatIsQueued)
{
    struct Case {
        int key;
        int result;
    } cases[] = {{KeyEscape, 0}, {KeyEnter, 1}};
    for (const Case& c : cases) {
        vx::FlushKeys();
        vx::VString text;
        InputLine(100, 100, text, 32, true);
        vx::KeyMessage(true, 65);
        EXPECT_EQ(InputLine(100, 100, text, 32, false), -1) << c.key;
        // The key and a letter typed in the same frame: the letter is dropped.
        vx::KeyMessage(true, c.key);
        vx::KeyMessage(true, 66);
        EXPECT_EQ(InputLine(100, 100, text, 32, false), c.result) << c.key;
        EXPECT_STREQ(text.c_str(), "a") << c.key;
        EXPECT_EQ(vx::GetChar(), 0) << c.key;
        EXPECT_EQ(vx::KeyDown(66), 0) << c.key;
    }
}

//------------------------------------------------------------------------------------------------
// The highscore check
//------------------------------------------------------------------------------------------------

using ShellHighscoreCheck = ShellTest;

TEST_F(ShellHighscoreCheck, ScoreEqualToTheLastRowDoesNotEnter)
{
    // A name entry, had one been opened, would name the row at once.
    ASSERT_NO_FATAL_FAILURE(Start("3 key down 27\n100000 end\n"));
    FillTable();
    HighscoreRow before[HighscoreRows];
    std::memcpy(before, game.highscores, sizeof before);
    game.score = 1000;
    int presented = plat::HeadlessFramesPresented();

    HighscoreCheck();

    EXPECT_EQ(std::memcmp(before, game.highscores, sizeof before), 0);
    EXPECT_EQ(plat::HeadlessFramesPresented(), presented) << "no name was asked for";
    EXPECT_EQ(ReadBytes(folder / "data" / "mv.sav"), FreshSave);
    EXPECT_EQ(StoredTable(folder), std::vector<uint8_t>(sizeof game.highscores, 0))
        << "the file still holds the empty table the start made: nothing new was written";
}

TEST_F(ShellHighscoreCheck, TopScorePushesEveryRowDownAndDropsTheLast)
{
    ASSERT_NO_FATAL_FAILURE(Start("3 key down 27\n100000 end\n"));
    FillTable();
    game.score = 20000;

    HighscoreCheck();

    EXPECT_EQ(Name(game.highscores[0]), "PLUMWICK");
    EXPECT_EQ(game.highscores[0].score, 20000u);
    for (int i = 1; i < HighscoreRows; i++) {
        EXPECT_EQ(Name(game.highscores[i]), "ROW" + std::to_string(i - 1)) << i;
        EXPECT_EQ(game.highscores[i].score, uint32_t(1000 * (11 - i))) << i;
    }
    EXPECT_EQ(ReadBytes(folder / "data" / "mv.sav"), FreshSave);
}

TEST_F(ShellHighscoreCheck, GameSavedOnQuitNeitherEntersNorLosesItsSave)
{
    ASSERT_NO_FATAL_FAILURE(Start("3 end\n"));
    FillTable();
    HighscoreRow before[HighscoreRows];
    std::memcpy(before, game.highscores, sizeof before);
    const std::vector<uint8_t> saved = {4, 0, 0, 0, 2, 0, 0, 0, 0xDC, 0x05, 0, 0, 0xA8, 0x61, 0, 0};
    ASSERT_TRUE(WriteBytes(folder / "data" / "mv.sav", saved));
    game.savedOnQuit = true;
    game.score = 20000;

    HighscoreCheck();

    EXPECT_EQ(std::memcmp(before, game.highscores, sizeof before), 0);
    EXPECT_EQ(ReadBytes(folder / "data" / "mv.sav"), saved);
}

//------------------------------------------------------------------------------------------------
// Name entry: a score of 5500 enters at rank 6 (row 5)
//------------------------------------------------------------------------------------------------

struct NameCase {
    const char* what;
    std::string script;
    std::string name;       // the 32 bytes of the field, zero-filled
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.what;
}

class ShellNameEntry : public ShellTest, public ::testing::WithParamInterface<NameCase> {};

std::string Field(const std::string& name)
{
    return name + std::string(32 - name.size(), '\0');
}

std::string Keys(int firstFrame, const std::vector<int>& codes)
{
    std::string script;
    for (size_t i = 0; i < codes.size(); i++)
        script += std::to_string(firstFrame + int(i)) + " key down " + std::to_string(codes[i]) + "\n";
    return script;
}

TEST_P(ShellNameEntry, FillsTheRowsNameField)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam().script));
    FillTable();
    game.score = 5500;

    HighscoreCheck();

    EXPECT_EQ(std::string(game.highscores[5].name, 32), Field(GetParam().name));
    EXPECT_EQ(game.highscores[5].score, 5500u);
    EXPECT_EQ(Name(game.highscores[6]), "ROW5");
    EXPECT_EQ(game.highscores[6].score, 5000u);
    // On disk as soon as the name is given, not only when the program ends.
    EXPECT_EQ(StoredTable(folder), TableBytes());
    EXPECT_EQ(ReadBytes(folder / "data" / "mv.sav"), FreshSave);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellNameEntry,
    ::testing::Values(
        NameCase{"Typed", "3 key down 16\n4 key down 65\n5 key up 16\n6 key down 78\n7 key down 78\n"
                          "8 key down 13\n100000 end\n", "Ann"},
        NameCase{"Escape", "3 key down 65\n4 key down 27\n100000 end\n", "PLUMWICK"},
        // A full field has no terminator; the score after it stays whole.
        NameCase{"ThirtyFourKeysKeepThirtyTwo", Keys(3, std::vector<int>(34, 77)) + "37 key down 13\n100000 end\n",
                 std::string(32, 'm')},
        // The window closed during the entry: what was typed so far, or the default name.
        NameCase{"ClosedKeepsWhatWasTyped", "3 key down 65\n5 close\n", "a"},
        NameCase{"ClosedBeforeTypingGivesTheDefault", "3 close\n", "PLUMWICK"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.what); });

//------------------------------------------------------------------------------------------------
// Name entry from the desktop's typed text (the keyboard layout's characters), as under SDL
//------------------------------------------------------------------------------------------------

class ShellTypedName : public ShellTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ShellTypedName, StoresTheCharactersTheLayoutTyped)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam().script));
    plat::SetHeadlessTextInput(true);
    FillTable();
    game.score = 5500;

    HighscoreCheck();

    EXPECT_EQ(std::string(game.highscores[5].name, 32), Field(GetParam().name));
    EXPECT_EQ(vx::GetTypedChar(), 0) << "text was left queued after the entry";
}

// Key downs come with the text as SDL sends them; only the editing keys act on them.
INSTANTIATE_TEST_SUITE_P(
    Shell, ShellTypedName,
    ::testing::Values(
        NameCase{"Apostrophe", "3 key down 16\n3 key down 79\n3 text O\n4 key up 16\n"
                               "5 text 'Neil-Ray\n6 key down 13\n100000 end\n", "O'Neil-Ray"},
        NameCase{"Diaeresis", "3 text Zo\n4 text \xC3\xAB\n5 key down 13\n100000 end\n", "Zo\xEB"},
        NameCase{"Ring", "3 text \xC3\x85SA\n4 key down 13\n100000 end\n", "\xC5SA"},
        // Shift+5 is '%' in the engine's table, the code of Left: typed as text it is only '%'.
        NameCase{"PercentIsNoArrow", "3 key down 16\n3 key down 53\n3 text %\n4 key up 16\n"
                                     "4 key down 65\n4 text a\n5 key down 37\n6 text b\n"
                                     "7 key down 8\n8 text c\n9 key down 36\n10 key down 46\n"
                                     "11 key down 35\n12 text d\n13 key down 13\n100000 end\n",
                 "cad"},
        NameCase{"LeftOut", "3 text a\xE2\x9C\x93" "b\xE2\x82\xAC\n4 key down 13\n100000 end\n", "ab\x80"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.what); });

// After Enter the table comes up with the new row picked out, then the menu by itself.
TEST_F(ShellTest, TheNamedRowIsShownInTheTable)
{
    ASSERT_NO_FATAL_FAILURE(Start("3 key down 65\n4 key down 13\n100000 end\n"));
    FillTable();
    game.score = 5500;
    const int before = plat::HeadlessFramesPresented();

    HighscoreCheck();

    const int shown = plat::HeadlessFramesPresented() - before;
    EXPECT_GE(shown, 8 * 60);
    EXPECT_LE(shown, 8 * 60 + 10);
    int width, height;
    const std::vector<uint32_t>& frame = plat::HeadlessLastFrame(&width, &height);
    // Warmth (red over blue) at the left end of each row's band, where no text is; the sunset
    // behind grows warmer downwards, so the new row is weighed against its two neighbours.
    auto warmth = [&](int row) {
        long sum = 0;
        for (int y = 50 * (row + 1); y < 50 * (row + 1) + 30; y++)
            for (int x = 2; x < 30; x++) {
                const uint32_t p = frame[size_t(y) * 800 + x];
                sum += long(p >> 16 & 255) - long(p & 255);
            }
        return sum / (30 * 28);
    };
    EXPECT_GT(2 * warmth(5) - warmth(4) - warmth(6), 2 * 15);
}

TEST_F(ShellTest, ANameGivenUpIsNotShownInTheTable)
{
    ASSERT_NO_FATAL_FAILURE(Start("3 key down 27\n100000 end\n"));
    FillTable();
    game.score = 5500;
    const int before = plat::HeadlessFramesPresented();
    HighscoreCheck();
    EXPECT_LE(plat::HeadlessFramesPresented() - before, 2);
}

//------------------------------------------------------------------------------------------------
// Screens that end on input: the frames each one presents
//------------------------------------------------------------------------------------------------

struct ScreenCase {
    const char* what;
    std::string script;
    int framesPresented;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.what;
}

std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& info)
{
    return info.param.what;
}

class ShellScreen : public ShellTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    int RunFrames(void (*screen)())
    {
        int before = plat::HeadlessFramesPresented();
        screen();
        return plat::HeadlessFramesPresented() - before;
    }
};

// Items are centred on x 400 at y 204 (new game), 300 (continue), 396 (highscores) and 492
// (quit), 256 x 64 each. The script ends at frame 40 unless the menu returns first.
class ShellMenu : public ShellScreen {};

TEST_P(ShellMenu, ChoosesOnTheLeftButtonsReleaseOverAnItem)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam().script + "40 end\n"));
    EXPECT_EQ(RunFrames(FrontEnd), GetParam().framesPresented);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellMenu,
    ::testing::Values(
        ScreenCase{"NoInput", "", 37},
        ScreenCase{"ReleaseOverQuit", "2 pointer 400 492\n3 button 0 down\n6 button 0 up\n", 3},
        ScreenCase{"PressedElsewhereReleasedOverQuit",
                   "2 pointer 100 100\n3 button 0 down\n5 pointer 400 492\n6 button 0 up\n", 3},
        ScreenCase{"HeldOverQuit", "2 pointer 400 492\n3 button 0 down\n", 37},
        ScreenCase{"ReleaseBetweenItems", "2 pointer 400 340\n3 button 0 down\n6 button 0 up\n", 37},
        ScreenCase{"RightButtonOverQuit", "2 pointer 400 492\n3 button 1 down\n6 button 1 up\n", 37},
        ScreenCase{"Escape", "4 key down 27\n", 1},
        // The table (frames 6 to 12) ignores the click over quit released at frame 9 and leaves
        // on Space; the menu finishes its frame 5 and takes the click released at frame 16.
        // Without the table the click at frame 9 would quit after 6 frames.
        ScreenCase{"HighscoresThenQuit",
                   "2 pointer 400 396\n3 button 0 down\n5 button 0 up\n6 pointer 400 492\n"
                   "7 button 0 down\n9 button 0 up\n12 key down 32\n14 button 0 down\n16 button 0 up\n",
                   2 + 7 + 1 + 3}),
    CaseName);

// The intro beats for 61 frames and fades for 60; a key skips the beat, a second the fade.
class ShellIntro : public ShellScreen {};

TEST_P(ShellIntro, LastsItsFramesUnlessSkipped)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam().script + "100000 end\n"));
    EXPECT_EQ(RunFrames(Intro), GetParam().framesPresented);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellIntro,
    ::testing::Values(
        ScreenCase{"NoInput", "", 121},
        ScreenCase{"EscapeSkipsTheBeat", "10 key down 27\n", 7 + 60},
        ScreenCase{"SpaceThenEnterSkipBoth", "10 key down 32\n20 key down 13\n", 7 + 9},
        ScreenCase{"MouseDoesNotSkip", "10 button 0 down\n12 button 0 up\n", 121}),
    CaseName);

// The closing screen lasts 720 frames; the left button ends it in the frame it goes down, the
// right one a frame later (the two tests share the engine's one release latch).
class ShellClosing : public ShellScreen {};

TEST_P(ShellClosing, LastsItsFramesUnlessEnded)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam().script + "100000 end\n"));
    EXPECT_EQ(RunFrames(ClosingScreen), GetParam().framesPresented);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellClosing,
    ::testing::Values(
        ScreenCase{"NoInput", "", 720},
        ScreenCase{"LeftButton", "10 button 0 down\n", 7},
        ScreenCase{"RightButton", "10 button 1 down\n", 8},
        ScreenCase{"Escape", "10 key down 27\n", 7},
        ScreenCase{"Enter", "10 key down 13\n", 7}),
    CaseName);

//------------------------------------------------------------------------------------------------
// The intro's logo and the table screen
//------------------------------------------------------------------------------------------------

using ShellIntroLogo = ShellTest;

// Columns and rows of the last frame that hold anything but black.
void LitBox(int* left, int* right, int* top, int* bottom)
{
    int width, height;
    const std::vector<uint32_t>& frame = plat::HeadlessLastFrame(&width, &height);
    *left = width, *right = -1, *top = height, *bottom = -1;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (frame[size_t(y) * width + x] & 0xFFFFFF) {
                *left = std::min(*left, x), *right = std::max(*right, x);
                *top = std::min(*top, y), *bottom = std::max(*bottom, y);
            }
}

TEST_F(ShellIntroLogo, BeatsFromHalfToFullSize)
{
    // Angle 0 is the beat's first frame; angle 90 its thirty-first.
    struct Case {
        int lastFrame;
        int scale;          // in halves of the logo's 512 x 128
    } cases[] = {{FirstScreenFrame, 1}, {FirstScreenFrame + 30, 2}};
    int widths[2], heights[2];
    for (int i = 0; i < 2; i++) {
        ASSERT_NO_FATAL_FAILURE(Start(std::to_string(cases[i].lastFrame + 1) + " end\n"));
        Intro();
        int left, right, top, bottom;
        LitBox(&left, &right, &top, &bottom);
        widths[i] = right - left + 1;
        heights[i] = bottom - top + 1;
        TearDown();
    }
    EXPECT_NEAR(widths[1], 2 * widths[0], 3);
    EXPECT_NEAR(heights[1], 2 * heights[0], 3);
    EXPECT_GT(widths[1], 400);
}

using ShellHighscoreTable = ShellTest;

TEST_F(ShellHighscoreTable, LeavesOnSpaceEnterOrEscapeWithTheColourRestored)
{
    ASSERT_NO_FATAL_FAILURE(Start("4 key down 32\n6 key down 13\n8 key down 27\n20 end\n"));
    FillTable();
    for (int ends : {4, 6, 8}) {
        vx::SetDrawColour(10, 20, 30, 255);
        int before = plat::HeadlessFramesPresented();
        HighscoreTable();
        EXPECT_EQ(plat::HeadlessFramesPresented() - before, 2) << ends;
        EXPECT_EQ(vx::DrawColourRed(), 10) << ends;
        EXPECT_EQ(vx::DrawColourGreen(), 20) << ends;
        EXPECT_EQ(vx::DrawColourBlue(), 30) << ends;
    }
}

//------------------------------------------------------------------------------------------------
// The menu's notes
//------------------------------------------------------------------------------------------------

// The menu's last frame, in a fresh folder of its own, while another program holds the save's
// lock or not.
class ShellMenuNote : public ShellTest {
protected:
    std::vector<uint32_t> MenuFrame(bool saveHeldElsewhere)
    {
        std::vector<uint32_t> frame;
        Start("12 end\n");
        if (HasFatalFailure())
            return frame;
        ReleaseSave();
        int ready[2];
        if (pipe(ready) != 0)
            return frame;
        pid_t other = saveHeldElsewhere ? fork() : -1;
        if (other == 0) {
            char held = vx::FileLock("save.lock", 0) > 0 ? 'y' : 'n';
            if (write(ready[1], &held, 1) == 1)
                pause();
            _exit(0);
        }
        char held = 'y';
        if (other > 0) {
            EXPECT_EQ(read(ready[0], &held, 1), 1);
        }
        EXPECT_EQ(held, 'y');
        FrontEnd();
        int width = 0, height = 0;
        frame = plat::HeadlessLastFrame(&width, &height);
        if (other > 0) {
            kill(other, SIGKILL);
            waitpid(other, nullptr, 0);
        }
        close(ready[0]);
        close(ready[1]);
        ReleaseSave();
        // The next frame comes from a fresh start, in a folder of its own.
        TearDown();
        return frame;
    }
};

// A game that finds the save held by another game on the same folder says so under the version
// line; the rest of the menu is the frame it would be.
TEST_F(ShellMenuNote, AnotherGameHoldingTheSaveIsSaidUnderTheVersion)
{
    const std::vector<uint32_t> alone = MenuFrame(false);
    const std::vector<uint32_t> second = MenuFrame(true);
    ASSERT_EQ(alone.size(), 800u * 600u);
    ASSERT_EQ(second.size(), alone.size());
    int firstRow = 600;
    for (size_t i = 0; i < alone.size(); i++)
        if (alone[i] != second[i])
            firstRow = std::min(firstRow, int(i / 800));
    EXPECT_LT(firstRow, 600) << "the menu says nothing";
    EXPECT_GE(firstRow, 600 - 2 * 18) << "the menu changed above its last two lines";
    // So that the fixture's own TearDown has a started engine and a folder to remove.
    Start("100000 end\n");
}

//------------------------------------------------------------------------------------------------
// Seagulls in the menu
//------------------------------------------------------------------------------------------------

using ShellMenuSeagulls = ShellTest;

TEST_F(ShellMenuSeagulls, PointerTouchingABirdSendsItAway)
{
    ASSERT_NO_FATAL_FAILURE(Start("3 pointer 200 300\n4 end\n"));
    // Slots past the ten the menu wakes; the pointer's tip is at (200, 300).
    auto place = [](int slot, int32_t state, float x, float y, float v) {
        game.seagulls[slot] = Seagull{game.seagullImage, 0, 1.0f, state, x, y, v, v};
    };
    place(20, Flying, 202, 303, 0.25f);     // touched: flees at its distance from the tip
    place(21, Flying, 200, 300, 0.25f);     // right under the tip: stops dead
    place(22, Absent, 200, 300, 0.25f);     // not in play
    place(23, Flying, 100, 200, 0.25f);     // out of reach

    FrontEnd();

    EXPECT_EQ(game.seagulls[20].vx, 2.0f);
    EXPECT_EQ(game.seagulls[20].vy, 3.0f);
    EXPECT_EQ(game.seagulls[21].vx, 0.0f);
    EXPECT_EQ(game.seagulls[21].vy, 0.0f);
    EXPECT_EQ(game.seagulls[22].vx, 0.25f);
    EXPECT_EQ(game.seagulls[23].vx, 0.25f);
    EXPECT_TRUE(vx::SoundIsPlaying(game.SeagullVoices[0]));
    EXPECT_TRUE(vx::SoundIsPlaying(game.SeagullVoices[1]));
}

}  // namespace
