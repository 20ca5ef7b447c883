// The options screen: every setting of settings.ini on three pages (the game, clarity, the
// controls), usable with the mouse, the keyboard or a pad alone. Each change is handed to the
// engine and written at once. Opened from pause it cannot rebind the keys, and while a replay
// is watched it changes nothing of the viewer's: it only runs the recorded player's frames.
#include "game/options_screen.h"
#include "game/clarity.h"
#include "game/game_state.h"
#include "game/key_bindings.h"
#include "game/player_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace vx;

constexpr int KeyTab = 9;

//------------------------------------------------------------------------------------------------
// The look shared with the help page
//------------------------------------------------------------------------------------------------

ScreenScene EnterScreenScene()
{
    // The key and mouse queues are emptied so the press that opened this screen is not read again
    // as a choice on it; the water frame, frame phase and draw colour are returned so that
    // LeaveScreenScene can put them back.
    FlushKeys();
    FlushMouse();
    return {game.waterFrame, game.framePhase, DrawColourRed(), DrawColourGreen(), DrawColourBlue()};
}

// Restores what EnterScreenScene kept, because RunOptions advances framePhase every frame and the
// drawing here changes the colour and font. The queues are flushed again so the key that closed
// the screen, such as Escape, does not also reach the caller.
void LeaveScreenScene(const ScreenScene& kept)
{
    game.waterFrame = kept.waterFrame;
    game.framePhase = kept.framePhase;
    SetDrawColour(kept.red, kept.green, kept.blue, 255);
    SelectFont(game.gameFont);
    FlushKeys();
    FlushMouse();
}

void DrawScreenBackdrop(const char* title)
{
    // Darkened by a veil, not by the backdrop's tint: a paused level's evening tint stays its own.
    DrawBackdrop();
    // The veil covers the whole playfield at alpha 120, then the side bars get one of the same
    // strength.
    SetDrawColour(0, 0, 0, 120);
    DrawRectangle(0, 0, int(game.W), int(game.H), 1);
    DrawSideVeil(120);
    SelectFont(game.highscoreFont);
    SetDrawColour(255, 230, 150, 255);
    // The title is centred on the playfield, 2.5 % of its height from the top.
    DrawShadowText(game.halfW, game.H * 0.025f, title, true, false);
    SelectFont(game.gameFont);
    SetDrawColour(255, 255, 255, 255);
}

void DrawScreenWater()
{
    DrawWater();
    // DrawOptions calls this last, so the pointer is drawn over everything else on the screen.
    DrawImage(game.pointerImage, float(MouseX()), float(MouseY()), 0);
}

// A box is half-open: its left and top edges count as inside and its right and bottom edges do
// not, so two boxes that share an edge never both hold the same point.
struct TextBox {
    float x, y, w, h;
    bool Holds(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The box is right-aligned at right, with 10 px on each side of the text and 5 px above and below.
// For example, text 100 px wide at right 500 and y 300 gives x 390, y 295, w 120 and h LineHeight
// + 10.
static TextBox ButtonBox(float right, float y, const std::string& text)
{
    const float w = float(TextWidth(text.c_str()));
    return {right - w - 10, y - 5, w + 20, float(LineHeight()) + 10};
}

bool TextButtonUnder(float right, float y, const std::string& text, float px, float py)
{
    return ButtonBox(right, y, text).Holds(px, py);
}

void DrawTextButton(float right, float y, const std::string& text, bool lit)
{
    // The caller's draw colour is read first and put back at the end, so drawing a button leaves
    // the caller's pen unchanged.
    const TextBox box = ButtonBox(right, y, text);
    const int red = DrawColourRed(), green = DrawColourGreen(), blue = DrawColourBlue();
    SetDrawColour(0, 0, 0, 70);
    DrawRectangle(int(box.x), int(box.y), int(box.w), int(box.h), 1);
    if (lit) {
        SetDrawColour(255, 255, 255, 60);
        DrawRectangle(int(box.x), int(box.y), int(box.w), int(box.h), 1);
        SetDrawColour(255, 255, 255, 200);
        DrawRectangle(int(box.x), int(box.y), int(box.w), int(box.h), 0);
    }
    SetDrawColour(255, lit ? 255 : 235, lit ? 255 : 190, 255);
    DrawShadowText(box.x + 10, y, text.c_str(), false, false);
    SetDrawColour(red, green, blue, 255);
}

//------------------------------------------------------------------------------------------------
// Pages and rows
//------------------------------------------------------------------------------------------------

enum OptionsPage { GamePage, ClarityPage, ControlsPage, PageCount };
// Indexed by OptionsPage; PageCount sizes the table.
static const char* const pageTitles[PageCount] = {"Game and sound", "Clarity", "Controls"};

// On every page the first row is PageRow, which is the line of tabs, and the last is BackRow.
enum RowKind {
    PageRow, SpeedRow, SensitivityRow, EffectsRow, AmbienceRow, MusicRow, MuteRow, FullScreenRow,
    VsyncRow, SideBarsRow, ClarityRow, KeyRow, DefaultKeysRow, BackRow
};

struct Row {
    RowKind kind;
    // For ClarityRow this is the clarity option and for KeyRow the action; for every other kind it
    // is 0.
    int index;   // the clarity option or the action
};

static const char* const clarityTitles[ClarityOptionCount] = {
    "Bonus symbols", "Clouds behind the bricks", "Ball outline", "Reduced flashing", "Effect timers"};
static const char* const clarityLines[ClarityOptionCount] = {
    "Each bonus shows its own sign", "The clouds pass under the bricks",
    "A dark ring round every ball", "No flash more than 3 times a second",
    "The effects on, and how long they last"};

// selected indexes PageRows(o), where 0 is the tabs. keyboardChose decides whether a click
// activates the chosen row or the thing under the pointer. waiting is -1 while no key is being
// rebound, and leave ends RunOptions' loop.
struct OptionsState {
    bool inGame;
    PlayerSettings* s;   // the player's settings, or a copy while a replay is watched
    // False while a replay plays; s then points at a copy, and Changed neither applies nor saves
    // anything.
    bool writes;
    int page = GamePage;
    int selected = 0;
    bool keyboardChose = false;
    int waiting = -1;    // the action waiting for its new key
    std::string message;
    bool leave = false;
};

// The game page has 11 rows (tabs, 9 settings, Back) and the clarity page ClarityOptionCount + 2.
// The controls page has ActionCount + 2, plus one for Default keys outside a game, since keys
// cannot be rebound in play.
static std::vector<Row> PageRows(const OptionsState& o)
{
    std::vector<Row> rows = {{PageRow, 0}};
    if (o.page == GamePage) {
        for (RowKind k : {SpeedRow, SensitivityRow, EffectsRow, AmbienceRow, MusicRow, MuteRow,
                          FullScreenRow, VsyncRow, SideBarsRow})
            rows.push_back({k, 0});
    } else if (o.page == ClarityPage) {
        for (int i = 0; i < ClarityOptionCount; i++)
            rows.push_back({ClarityRow, i});
    } else {
        for (int i = 0; i < ActionCount; i++)
            rows.push_back({KeyRow, i});
        if (!o.inGame)
            rows.push_back({DefaultKeysRow, 0});
    }
    rows.push_back({BackRow, 0});
    return rows;
}

// The layout, from the playfield's size: a label column, a value column with its arrows, and on
// the clarity page a preview box at the right.
static float LabelX() { return game.halfW - 300; }
// The centre of the value text; its arrows are drawn, and clicked, 70 px to either side.
static float ValueX() { return game.halfW + 30; }
static float TabsY() { return game.H * 0.12f; }
static float RowsTop(int page)
{
    // The controls page has a line of column titles above its rows.
    return game.H * 0.2f + (page == ControlsPage ? 14.0f : 0.0f);
}
static float PreviewX() { return game.halfW + 140; }
constexpr float PreviewW = 220, PreviewH = 60;

// Clarity rows are the tallest because they hold a second line and a 60 px preview box.
static float RowStep(int page)
{
    return page == ClarityPage ? 74.0f : page == ControlsPage ? 30.0f : 34.0f;
}

// Page 1 is centred on the playfield and the others sit 180 px to either side; with halfW 400 the
// tabs are centred at 220, 400 and 580.
static float TabX(int page)
{
    return game.halfW + 180.0f * float(page - 1);
}

// Used both to draw the Back button and to hit-test it, so the two always agree.
static const std::string backText = "Back (Esc)";
static float BackRight() { return game.W - 24; }
static float BackY() { return game.H - 70; }

// Row i's band (i counts from the first row after the page row).
static TextBox RowBox(int page, int i)
{
    // The band runs from x 40 to 40 px short of the right edge, starting 6 px above the text's y
    // and leaving a 2 px gap before the next band. On the game page with H 600, row i = 2 starts
    // at 120 + 68 - 6 = 182 and is 32 px high.
    const float h = RowStep(page);
    return {40, RowsTop(page) + h * float(i) - 6, game.W - 80, h - 2};
}

static TextBox TabBox(int page)
{
    // 12 px of padding on each side of the title's width, centred on TabX.
    const float w = float(TextWidth(pageTitles[page])) + 24;
    return {TabX(page) - w / 2, TabsY() - 6, w, float(LineHeight()) + 12};
}

// The arrows at either end of the tabs.
static TextBox TabArrowBox(int side)
{
    // Each arrow sits 20 px beyond the outer edge of the outermost tab, in a 28 px wide box.
    const TextBox last = TabBox(PageCount - 1);
    const float x = side < 0 ? TabBox(0).x - 20 : last.x + last.w + 20;
    return {x - 14, TabsY() - 6, 28, float(LineHeight()) + 12};
}

static TextBox ArrowBox(int page, int i, int side)
{
    const TextBox row = RowBox(page, i);
    // Centred where DrawValue draws its "<" and ">". The height is capped at 32 px, so on the tall
    // clarity rows only the top of the row, where the arrow is, responds.
    return {ValueX() + 70.0f * float(side) - 14, row.y, 28, std::min(row.h, 32.0f)};
}

//------------------------------------------------------------------------------------------------
// Values
//------------------------------------------------------------------------------------------------

// The next value on a grid of step in the direction asked: a value the file held off the grid
// goes to its neighbour on it.
static int GridStep(int value, int step, int direction)
{
    // Up gives the next multiple strictly above and down the next strictly below. With step 10: 55
    // up is 60, 55 down is (64 / 10 - 1) * 10 = 50, and 60 down is also 50.
    if (direction > 0)
        return (value / step + 1) * step;
    return ((value + step - 1) / step - 1) * step;
}

// Hundredths: finer steps where a small change is felt.
static float NextSensitivity(float factor, int direction)
{
    // The step is chosen by the side of c being left, so 2.00 down uses 1.99's step of 0.10 and
    // gives 1.90, while 2.00 up uses 0.25 and gives 2.25. Likewise 5.00 down gives 4.75 and 5.00
    // up gives 5.50. The result stays between 0.10 and 10.00.
    int c = int(std::lround(factor * 100));
    int at = direction > 0 ? c : c - 1;
    int step = at < 200 ? 10 : at < 500 ? 25 : 50;
    c = std::clamp(GridStep(c, step, direction), 10, 1000);
    return float(c) / 100.0f;
}

static std::string SensitivityText(float factor)
{
    char text[32];
    // Two decimals, matching the hundredths that NextSensitivity steps on.
    snprintf(text, sizeof text, "%.2f", double(factor));
    return text;
}

static bool* ClarityField(PlayerSettings* s, int option)
{
    // Any option not listed, including the last, maps to effectTimers.
    switch (option) {
    case ClarityBonusGlyphs: return &s->bonusGlyphs;
    case ClarityCloudsBehindBricks: return &s->cloudsBehindBricks;
    case ClarityBallOutline: return &s->ballOutline;
    case ClarityReducedFlashing: return &s->reducedFlashing;
    default: return &s->effectTimers;
    }
}

static const KeyBindings& ShownKeys(const OptionsState& o)
{
    // A paused game reads the keys it started with, which may not be the player's now.
    return o.inGame ? activeKeys : o.s->keys;
}

// The setting is first handed to the engine and then written to the file; neither happens while a
// replay is watched.
static void Changed(const OptionsState& o)
{
    if (!o.writes)
        return;
    ApplyPlayerSettings();
    SavePlayerSettings();
}

static void ChangeValue(OptionsState& o, const Row& row, int direction)
{
    PlayerSettings* s = o.s;
    switch (row.kind) {
    case PageRow:
        // Adding PageCount keeps the sum from going negative, so left from the first page wraps to
        // the last: (0 - 1 + 3) % 3 = 2.
        o.page = (o.page + direction + PageCount) % PageCount;
        o.message.clear();
        return;
    case SpeedRow:
        // From 50 to 100 % in steps of 10.
        s->gameSpeed = std::clamp(GridStep(s->gameSpeed, 10, direction), 50, 100);
        break;
    case SensitivityRow:
        s->mouseSensitivity = NextSensitivity(s->mouseSensitivity, direction);
        break;
    case EffectsRow:
        s->effectsVolume = std::clamp(GridStep(s->effectsVolume, 10, direction), 0, 100);
        break;
    case AmbienceRow:
        s->ambienceVolume = std::clamp(GridStep(s->ambienceVolume, 10, direction), 0, 100);
        break;
    case MusicRow:
        // Off sits below 0: left from 0 turns the music off, right from off turns it on.
        if (!s->music)
            s->music = direction > 0;
        else if (s->musicVolume == 0 && direction < 0)
            s->music = false;
        else
            s->musicVolume = std::clamp(GridStep(s->musicVolume, 10, direction), 0, 100);
        break;
    // The toggles ignore the direction, so left and right both flip them.
    case MuteRow: s->mute = !s->mute; break;
    case FullScreenRow:
        // While a replay is watched only the copy flips, and the screen mode stays as it is.
        s->fullScreen = !s->fullScreen;
        // Switched now, as Alt+Enter would; the mode's message keeps the choice again.
        if (o.writes)
            SetFullScreen(s->fullScreen ? 1 : 0);
        break;
    case VsyncRow: s->vsync = !s->vsync; break;
    case SideBarsRow: s->seaInSideBars = !s->seaInSideBars; break;
    case ClarityRow: {
        bool* on = ClarityField(s, row.index);
        *on = !*on;
        break;
    }
    default:
        // Key, Default keys and Back have no values, so left or right on them changes and saves
        // nothing.
        return;
    }
    Changed(o);
}

// Enter, a click on the row, or a pad's A on the row the d-pad chose.
static void Activate(OptionsState& o, const Row& row)
{
    switch (row.kind) {
    case PageRow:
        ChangeValue(o, row, 1);
        break;
    // Enter turns the music on or off and keeps musicVolume as it was, where left and right step
    // through the levels.
    case MusicRow:
        o.s->music = !o.s->music;
        Changed(o);
        break;
    case MuteRow: case FullScreenRow: case VsyncRow: case SideBarsRow: case ClarityRow:
        ChangeValue(o, row, 1);
        break;
    case KeyRow:
        // In a game the keys only show. Otherwise the row waits for a key, and the queue is
        // flushed so the Enter that chose the row is not taken as the new key.
        if (o.inGame)
            break;
        o.waiting = row.index;
        o.message.clear();
        FlushKeys();
        break;
    case DefaultKeysRow:
        o.s->keys = KeyBindings();
        o.message = "The keys are the game's first ones again.";
        Changed(o);
        break;
    case BackRow:
        o.leave = true;
        break;
    default:
        break;
    }
}

// The key the player pressed for the action waiting, or Escape to keep the one it has.
static void TakeNewKey(OptionsState& o, int code)
{
    // The checks run in order: Escape cancels, then a key with no name, a reserved key and a key
    // bound to another action are each refused. A refusal keeps waiting set, so the next key
    // pressed is tried in turn.
    const int action = o.waiting;
    if (code == KeyEscape) {
        o.waiting = -1;
        o.message.clear();
        return;
    }
    const std::string name = KeyName(code);
    if (name.empty()) {
        o.message = "That key cannot be used for play: choose another.";
        return;
    }
    if (KeyReserved(code)) {
        o.message = name + " is kept by the menus and the sound keys: choose another.";
        return;
    }
    const int other = BindingConflict(o.s->keys, action, code);
    if (other >= 0) {
        o.message = name + " already does " + ActionTitle(other) + ": choose another, or change " +
                    ActionTitle(other) + " first.";
        return;
    }
    // Only a key that passed every check reaches here; it is bound, waiting ends, and the change
    // is saved.
    o.s->keys.key[action] = code;
    o.waiting = -1;
    o.message = std::string(ActionTitle(action)) + " is now " + name + ".";
    Changed(o);
}

//------------------------------------------------------------------------------------------------
// Input
//------------------------------------------------------------------------------------------------

static int RowUnder(const OptionsState& o, const std::vector<Row>& rows, float px, float py)
{
    // Returns the index into rows, 0 for the tabs or their arrows, or -1 for nothing. The rows are
    // tested before the tabs, and Back is hit-tested by its button at the bottom rather than by a
    // band.
    for (size_t i = 1; i < rows.size(); i++) {
        if (rows[i].kind == BackRow) {
            if (TextButtonUnder(BackRight(), BackY(), backText, px, py))
                return int(i);
        } else if (RowBox(o.page, int(i) - 1).Holds(px, py)) {
            return int(i);
        }
    }
    for (int page = 0; page < PageCount; page++)
        if (TabBox(page).Holds(px, py))
            return 0;
    if (TabArrowBox(-1).Holds(px, py) || TabArrowBox(1).Holds(px, py))
        return 0;
    return -1;
}

static void Click(OptionsState& o, const std::vector<Row>& rows, float px, float py)
{
    // The tab arrows step through the pages in turn, while a tab jumps straight to its page and
    // moves the choice back to the tabs.
    for (int side : {-1, 1}) {
        if (TabArrowBox(side).Holds(px, py)) {
            ChangeValue(o, {PageRow, 0}, side);
            return;
        }
    }
    for (int page = 0; page < PageCount; page++) {
        if (TabBox(page).Holds(px, py)) {
            o.page = page;
            o.selected = 0;
            o.message.clear();
            return;
        }
    }
    const int i = RowUnder(o, rows, px, py);
    // Nothing to do for -1; a click on the tabs at 0 was already handled above.
    if (i <= 0)
        return;
    const Row& row = rows[size_t(i)];
    // Only the rows that carry a value have arrows; a click anywhere else on a row activates it.
    const bool arrows = row.kind != KeyRow && row.kind != DefaultKeysRow && row.kind != BackRow;
    if (arrows && ArrowBox(o.page, i - 1, -1).Holds(px, py))
        ChangeValue(o, row, -1);
    else if (arrows && ArrowBox(o.page, i - 1, 1).Holds(px, py))
        ChangeValue(o, row, 1);
    else
        Activate(o, row);
}

static void OptionsInput(OptionsState& o, float px, float py, bool pointerMoved)
{
    // While waiting, every key in the queue is tried until one is taken or Escape cancels. Keys
    // left behind that one are flushed, so they do not also move the choice.
    if (o.waiting >= 0) {
        // A click or the pad's A or B gives up; a key pressed is the new key.
        if (MouseReleased(1)) {
            o.waiting = -1;
            o.message.clear();
            FlushKeys();
            return;
        }
        for (int code; (code = GetKeyCode()) != 0 && o.waiting >= 0;)
            TakeNewKey(o, code);
        // The key taken (or Escape) is not also a choice on the screen.
        if (o.waiting < 0)
            FlushKeys();
        return;
    }
    // When the pointer moves, the row under it becomes the choice and the mouse becomes the
    // chooser; when the pointer stays still, a keyboard choice holds.
    std::vector<Row> rows = PageRows(o);
    const int count = int(rows.size());
    if (pointerMoved) {
        o.keyboardChose = false;
        const int under = RowUnder(o, rows, px, py);
        if (under >= 0)
            o.selected = under;
    }
    // A pad's d-pad sends the arrow keys up and down and the steering keys left and right.
    const bool up = KeyHit(KeyUpArrow) != 0, down = KeyHit(KeyDownArrow) != 0;
    const bool left = (KeyHit(KeyLeft) | KeyHit(activeKeys.key[ActionLeft])) != 0;
    const bool right = (KeyHit(KeyRight) | KeyHit(activeKeys.key[ActionRight])) != 0;
    const bool enter = KeyHit(KeyEnter) != 0, tab = KeyHit(KeyTab) != 0;
    const bool escape = KeyHit(KeyEscape) != 0, clicked = MouseReleased(1) != 0;
    if (escape) {
        o.leave = true;
        return;
    }
    if (up || down) {
        // Up from the tabs wraps to Back. The clamp comes first because a page change may have
        // left selected past this page's end.
        o.selected = (std::clamp(o.selected, 0, count - 1) + (down ? 1 : -1) + count) % count;
        o.keyboardChose = true;
    }
    o.selected = std::clamp(o.selected, 0, count - 1);
    const Row row = rows[size_t(o.selected)];
    // On the tabs row, left and right change the page.
    if (left || right)
        ChangeValue(o, row, right ? 1 : -1);
    if (tab)
        ChangeValue(o, {PageRow, 0}, 1);
    // After a keyboard choice a click activates that row wherever the pointer is, since any
    // pointer movement would already have handed the choice back to the mouse.
    if (enter || (clicked && o.keyboardChose))
        Activate(o, row);
    else if (clicked)
        Click(o, rows, px, py);
    // A page of other rows: the choice stays within it.
    o.selected = std::clamp(o.selected, 0, int(PageRows(o).size()) - 1);
}

//------------------------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------------------------

static void Pen(int red, int green, int blue)
{
    // Always fully opaque.
    SetDrawColour(red, green, blue, 255);
}

// Both kinds of choice get the light wash; a keyboard choice also gets a gold rectangle over it.
// The pen is left white afterwards.
static void DrawBand(const TextBox& box, bool keyboard)
{
    SetDrawColour(255, 255, 255, 40);
    DrawRectangle(int(box.x), int(box.y), int(box.w), int(box.h), 1);
    if (keyboard) {
        SetDrawColour(255, 230, 150, 160);
        DrawRectangle(int(box.x), int(box.y), int(box.w), int(box.h), 0);
    }
    Pen(255, 255, 255);
}

static void DrawValue(float y, const std::string& value, bool arrows)
{
    Pen(255, 225, 130);
    DrawShadowText(ValueX(), y, value.c_str(), true, false);
    if (arrows) {
        Pen(200, 220, 255);
        DrawShadowText(ValueX() - 70, y, "<", true, false);
        DrawShadowText(ValueX() + 70, y, ">", true, false);
    }
    Pen(255, 255, 255);
}

static const char* OnOff(bool on)
{
    return on ? "On" : "Off";
}

// A music setting that is off shows "Off" rather than its kept volume. The const_cast only lets
// ClarityField be shared; the value is read here, never written.
static std::string ValueText(const OptionsState& o, const Row& row)
{
    const PlayerSettings& s = *o.s;
    switch (row.kind) {
    case SpeedRow: return std::to_string(s.gameSpeed) + " %";
    case SensitivityRow: return SensitivityText(s.mouseSensitivity);
    case EffectsRow: return std::to_string(s.effectsVolume);
    case AmbienceRow: return std::to_string(s.ambienceVolume);
    case MusicRow: return s.music ? std::to_string(s.musicVolume) : "Off";
    case MuteRow: return s.mute ? "Muted" : "Sound on";
    case FullScreenRow: return s.fullScreen ? "Full screen" : "Window";
    case VsyncRow: return OnOff(s.vsync);
    case SideBarsRow: return s.seaInSideBars ? "Sea" : "Black";
    case ClarityRow: return OnOff(*ClarityField(const_cast<PlayerSettings*>(&s), row.index));
    default: return "";
    }
}

// Tabs and Back return empty here; key rows take their titles from ActionTitle.
static const char* RowTitle(const Row& row)
{
    switch (row.kind) {
    case SpeedRow: return "Game speed";
    case SensitivityRow: return "Mouse sensitivity";
    case EffectsRow: return "Effects volume";
    case AmbienceRow: return "Ambience volume (sea and gulls)";
    case MusicRow: return "Music volume";
    case MuteRow: return "Sound";
    case FullScreenRow: return "Screen";
    case VsyncRow: return "Vsync (steady picture)";
    case SideBarsRow: return "Wide screen sides";
    case ClarityRow: return clarityTitles[row.index];
    case DefaultKeysRow: return "Default keys";
    default: return "";
    }
}

static void DrawTabs(const OptionsState& o, bool selected)
{
    // When the tabs are the choice, one band spans every tab together with both arrows.
    if (selected)
        DrawBand({TabBox(0).x - 30, TabsY() - 8, TabBox(PageCount - 1).x + TabBox(PageCount - 1).w -
                  TabBox(0).x + 60, float(LineHeight()) + 16}, o.keyboardChose);
    Pen(200, 220, 255);
    DrawShadowText(TabArrowBox(-1).x + 14, TabsY(), "<", true, false);
    DrawShadowText(TabArrowBox(1).x + 14, TabsY(), ">", true, false);
    for (int page = 0; page < PageCount; page++) {
        const TextBox box = TabBox(page);
        // The current page's tab gets a 2 px line along its bottom edge.
        if (page == o.page) {
            SetDrawColour(255, 230, 150, 220);
            DrawRectangle(int(box.x) + 6, int(box.y + box.h - 3), int(box.w - 12), 2, 1);
            Pen(255, 240, 190);
        } else {
            Pen(170, 170, 170);
        }
        DrawShadowText(TabX(page), TabsY(), pageTitles[page], true, false);
    }
    Pen(255, 255, 255);
}

// Lines under the rows, each on its own line, in a colour of its own.
static float DrawLines(float y, const std::vector<std::string>& lines, int red, int green, int blue)
{
    // Each line is 20 px below the one before, and the y under the last line is returned so that
    // callers can stack blocks.
    Pen(red, green, blue);
    for (const std::string& line : lines) {
        DrawShadowText(game.halfW, y, line.c_str(), true, false);
        y += 20;
    }
    Pen(255, 255, 255);
    return y;
}

static void DrawGamePage(const OptionsState& o, const std::vector<Row>& rows)
{
    // i runs from 1 to size - 2, which skips the tabs and Back; row i is drawn at the same place
    // RowBox puts its band.
    for (size_t i = 1; i + 1 < rows.size(); i++) {
        const float y = RowsTop(o.page) + RowStep(o.page) * float(i - 1);
        DrawShadowText(LabelX(), y, RowTitle(rows[i]), false, false);
        DrawValue(y, ValueText(o, rows[i]), true);
    }
    // rows.size() - 2 is one row step below the last row drawn, plus 10 px.
    float y = RowsTop(o.page) + RowStep(o.page) * float(rows.size() - 2) + 10;
    std::vector<std::string> notes = {
        "Under 100 % the game plays slower, and a game played so is marked in the table.",
        "Alt+Enter switches the screen at any time too. Vsync counts from the next start."};
    DrawLines(y, notes, 190, 210, 230);
}

static void DrawClarityPage(const OptionsState& o, const std::vector<Row>& rows)
{
    for (size_t i = 1; i + 1 < rows.size(); i++) {
        const float y = RowsTop(o.page) + RowStep(o.page) * float(i - 1);
        DrawShadowText(LabelX(), y, RowTitle(rows[i]), false, false);
        Pen(190, 210, 230);
        // The description sits 22 px under the title, inside the row's 74 px step.
        DrawShadowText(LabelX(), y + 22, clarityLines[rows[i].index], false, false);
        Pen(255, 255, 255);
        DrawValue(y, ValueText(o, rows[i]), true);
        // The preview box starts 4 px above the row's text and, at 60 px, fits within the row.
        const float boxY = y - 4;
        SetDrawColour(0, 0, 0, 90);
        DrawRectangle(int(PreviewX()), int(boxY), int(PreviewW), int(PreviewH), 1);
        SetDrawColour(255, 255, 255, 90);
        DrawRectangle(int(PreviewX()), int(boxY), int(PreviewW), int(PreviewH), 0);
        Pen(255, 255, 255);
        DrawClarityPreview(rows[i].index, PreviewX(), boxY, PreviewW, PreviewH);
        Pen(255, 255, 255);
    }
}

static void DrawControlsPage(const OptionsState& o, const std::vector<Row>& rows)
{
    const KeyBindings& keys = ShownKeys(o);
    const float padX = ValueX() + 110;
    Pen(170, 190, 210);
    // The column titles sit 24 px above the first row; RowsTop moves this page's rows 14 px lower
    // to make room for them.
    DrawShadowText(LabelX(), RowsTop(o.page) - 24, "Action", false, false);
    DrawShadowText(ValueX(), RowsTop(o.page) - 24, "Key", true, false);
    DrawShadowText(padX, RowsTop(o.page) - 24, "Pad", false, false);
    Pen(255, 255, 255);
    for (size_t i = 1; i + 1 < rows.size(); i++) {
        const float y = RowsTop(o.page) + RowStep(o.page) * float(i - 1);
        const Row& row = rows[i];
        if (row.kind == DefaultKeysRow) {
            DrawShadowText(LabelX(), y, RowTitle(row), false, false);
            continue;
        }
        const int action = row.index;
        if (o.inGame)
            Pen(190, 190, 190);
        DrawShadowText(LabelX(), y, ActionTitle(action), false, false);
        std::string key = o.waiting == action ? "?" : KeyName(keys.key[action]);
        // framePhase advances once a frame, so the "?" shows for 20 frames and is hidden for 20.
        if (o.waiting == action && game.framePhase % 40 < 20)
            key = "";
        DrawValue(y, key, false);
        Pen(190, 210, 230);
        DrawShadowText(padX, y, ActionPadButton(action), false, false);
        Pen(255, 255, 255);
    }
    // The same spacing as the game page, 12 px below the last row slot.
    float y = RowsTop(o.page) + RowStep(o.page) * float(rows.size() - 2) + 12;
    std::vector<std::string> lines;
    if (o.inGame) {
        lines = {"The keys can be changed from the menu:", "a game keeps the keys it started with."};
    } else if (o.waiting >= 0) {
        lines = {"Press a key for " + std::string(ActionTitle(o.waiting)) + " - Escape keeps " +
                 KeyName(keys.key[o.waiting])};
    } else {
        lines = {"Enter, A or a click on an action, then the new key."};
    }
    y = DrawLines(y, lines, 255, 240, 190);
    if (!o.message.empty())
        DrawLines(y + 4, {o.message}, 255, 190, 120);
}

static void DrawOptions(const OptionsState& o)
{
    DrawScreenBackdrop("OPTIONS");
    const std::vector<Row> rows = PageRows(o);
    // The tabs and Back have highlights of their own, so they get no band. selected is always a
    // valid index here, since OptionsInput clamps it before each draw.
    if (o.selected > 0 && rows[size_t(o.selected)].kind != BackRow)
        DrawBand(RowBox(o.page, o.selected - 1), o.keyboardChose);
    DrawTabs(o, o.selected == 0);
    if (o.page == GamePage)
        DrawGamePage(o, rows);
    else if (o.page == ClarityPage)
        DrawClarityPage(o, rows);
    else
        DrawControlsPage(o, rows);
    // What the settings file held that could not be used, until the player sets it here.
    if (!settingsNotes.empty()) {
        // At most three notes are shown, and the block is placed so that its last line ends above
        // the line of hints and the Back button.
        std::vector<std::string> notes = {"settings.ini held what could not be used:"};
        for (size_t i = 0; i < settingsNotes.size() && i < 3; i++)
            notes.push_back(settingsNotes[i]);
        DrawLines(game.H - 100 - 20 * float(notes.size()), notes, 255, 170, 110);
    }
    Pen(170, 190, 210);
    DrawShadowText(24, BackY(), "Up/Down choose   Left/Right change   Enter sets   Tab: next page",
                   false, false);
    Pen(255, 255, 255);
    // Back is lit only when it is the choice, whether made with the keyboard or the pointer.
    DrawTextButton(BackRight(), BackY(), backText, rows[size_t(o.selected)].kind == BackRow);
    DrawScreenWater();
}

//------------------------------------------------------------------------------------------------
// The screen
//------------------------------------------------------------------------------------------------

static void RunOptions(bool inGame)
{
    const ScreenScene kept = EnterScreenScene();
    // While a replay is watched the recorded player's changes go to a copy: the frames run the
    // same, and the viewer's settings, sound and file stay as they are.
    PlayerSettings watched = playerSettings;
    OptionsState o;
    o.inGame = inGame;
    // JournalPlaying is nonzero while a replay plays; writes is then false, and every change goes
    // to watched.
    o.writes = JournalPlaying() == 0;
    o.s = o.writes ? &playerSettings : &watched;
    // Starting from the pointer's own position, so the first frame does not count as a move that
    // would take over a keyboard choice.
    float lastX = float(MouseX()), lastY = float(MouseY());

    while (FrameStep()) {
        const float px = float(MouseX()), py = float(MouseY());
        const bool moved = px != lastX || py != lastY;
        lastX = px;
        lastY = py;
        OptionsInput(o, px, py, moved);
        // Leaving is checked before drawing, so the frame in which Escape or Back was used is
        // never drawn.
        if (o.leave)
            break;
        DrawOptions(o);
        Flip();
        WaitFrame();
        // 720 is a multiple of 40, so the key blink on the controls page goes on without a jump
        // when the phase wraps.
        game.framePhase = (game.framePhase + 1) % 720;
    }
    LeaveScreenScene(kept);
}

void OptionsScreen()
{
    // From the menus: keys can be rebound and restored to the defaults.
    RunOptions(false);
}

void OptionsScreenInGame()
{
    // From pause: the controls page shows the keys the game started with and rebinds nothing.
    RunOptions(true);
}
